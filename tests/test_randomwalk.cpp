// placeholder, replaced by the real test
#include <QTest>
class Placeholder_randomwalk : public QObject { Q_OBJECT };
QTEST_MAIN(Placeholder_randomwalk)
#include "test_randomwalk.moc"
