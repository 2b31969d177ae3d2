#include <QTest>
class TestRecordView : public QObject { Q_OBJECT private slots: void none() {} };
QTEST_MAIN(TestRecordView)
#include "test_recordview.moc"
