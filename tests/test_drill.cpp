// placeholder
#include <QTest>
class TestDrill : public QObject { Q_OBJECT };
QTEST_MAIN(TestDrill)
#include "test_drill.moc"
