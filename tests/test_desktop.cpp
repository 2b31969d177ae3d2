// placeholder, replaced by the real test
#include <QTest>
class Placeholder_desktop : public QObject { Q_OBJECT };
QTEST_MAIN(Placeholder_desktop)
#include "test_desktop.moc"
