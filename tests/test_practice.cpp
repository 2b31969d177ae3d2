// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 苦手を練習 in the real window: which poems it asks, how its rounds go, and that the drill's
// progress, counters and saved keys come out of it as they went in.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/log/ReviewLog.h"
#include "support/Harness.h"
#include "window/RecordView.h"

class TestPractice : public QObject {
  Q_OBJECT

 private slots:
  void asksTheWeakPoemsAndLeavesTheDrillAlone();
  void aMissComesBackInTheNextRound();
  void reverseOrderDrawsFromItsOwnRecord();
  void drawsFromTheSetChosenForTheReview();
  void practisesTheOrderTheWindowShows();
  void buttonOnlyWhileTheDrillWaits_data();
  void buttonOnlyWhileTheDrillWaits();
  void okAndResetEndThePractice_data();
  void okAndResetEndThePractice();
  void quitDuringThePracticeSavesTheDrill();
  void recordingOffRecordsNothing();
};

namespace {

const QString kPracticeDone = QStringLiteral("苦手の練習を終えました。");
const QString kRoundOver = QStringLiteral("　　　　　詠み終えました。　　　　　");
const QString kVerse23 = QStringLiteral("つきみれば ちぢにものこそ かなしけれ");
const QString kVerse25 = QStringLiteral("なにしおはば あふさかやまの さねかづら");

// Range 1 only, every poem of it done but 23; round 3. In the record: 23 missed twice, 25
// right once after its whole verse (18 kana), 1 right at its 決まり字 あきの, and 40, missed,
// outside the range.
const QByteArray kRecord = "[Pivra100.Record]\r\nA23=2,0\r\nA25=1,1,18,18\r\nA1=1,1,3,3\r\nA40=1,0\r\n";
QByteArray Prepared(const std::vector<std::pair<QString, QString>>& extra = {}) {
  std::vector<std::pair<QString, QString>> keys = {{"Round", "3"}};
  for (const auto& e : extra) keys.push_back(e);
  return IniWithOnlyPoem(23, keys) + kRecord;
}

// The program's section of a file written by a close of the window, untouched since it opened.
QByteArray SavedWithoutPractice(const QByteArray& ini) {
  Harness h;
  h.WriteIni(ini);
  h.Open();
  h.Close();
  return Section(h.ReadIni(), "[Pivra100]");
}

// Opens the 成績 window with F2 and runs `inside` on its 苦手を練習 button; Esc closes the
// window afterwards unless `inside` has closed it.
void WithPracticeButton(const std::function<void(QWidget* view, QPushButton* button)>& inside) {
  bool ran = false;
  std::function<void(int)> attempt;
  attempt = [&](int tries) {
    QWidget* view = QApplication::activeModalWidget();
    if (!view) {
      if (tries > 0) QTimer::singleShot(0, [&, tries] { attempt(tries - 1); });
      return;
    }
    ran = true;
    QPushButton* button = nullptr;
    for (QPushButton* b : view->findChildren<QPushButton*>())
      if (b->text().contains(QStringLiteral("練習"))) button = b;
    QVERIFY(button);
    inside(view, button);
    if (view->isVisible()) QTest::keyClick(view, Qt::Key_Escape);
  };
  QTimer::singleShot(0, [&] { attempt(100); });
  Harness::Press(Qt::Key_F2);
  QVERIFY(ran);
}

// Starts the practice from the 成績 window; the button must say the count.
void StartPractice(const QString& caption) {
  WithPracticeButton([&](QWidget*, QPushButton* b) {
    QCOMPARE(b->text(), caption);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// Answers the poem on screen after its whole question and judges it; returns the question.
QString AnswerAndJudge(Harness& h, TStudyFrm* f, bool correct) {
  const QString question = f->EdtKAMI->text();
  h.Press(Qt::Key_Return);  // 下の句
  h.Click(correct ? f->BtnSUC : f->BtnFAIL);
  return question;
}

}  // namespace

void TestPractice::asksTheWeakPoemsAndLeavesTheDrillAlone() {
  record::SetToday([] { return std::string("2026-12-16"); });
  const QByteArray untouched = SavedWithoutPractice(Prepared());
  QVERIFY(untouched.contains("Round=3\r\n"));
  Harness h;
  h.WriteIni(Prepared());
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  StartPractice(QStringLiteral("苦手 2首を練習"));
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("苦手 1"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  QCOMPARE(QApplication::focusWidget(), f->BtnANSWER);
  QStringList asked;
  asked << AnswerAndJudge(h, f, true);
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("2"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  QVERIFY(h.MessageTexts().isEmpty());
  asked << AnswerAndJudge(h, f, true);
  asked.sort();
  QCOMPARE(asked, QStringList({kVerse23, kVerse25}));
  // One message, without an icon and without the beep of a well-done round.
  QCOMPARE(h.MessageTexts(), QStringList{kPracticeDone});
  QCOMPARE(h.messages.back().kind, platform::MessageKind::Plain);
  QCOMPARE(h.beeps, 0);
  QCOMPARE(DrillView(f), before);
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  h.Close();
  record::SetToday(nullptr);
  const QByteArray file = h.ReadIni();
  QCOMPARE(Section(file, "[Pivra100]"), untouched);
  QCOMPARE(Section(file, "[Pivra100.Record]"),
           QByteArray("[Pivra100.Record]\r\nA23=3,1,17,17\r\nA25=2,2,18,18\r\nA1=1,1,3,3\r\nA40=1,0\r\n"));
  QCOMPARE(Section(file, "[Pivra100.History]"), QByteArray("[Pivra100.History]\r\n2026-12-16=2,2,0,0,0,0\r\n"));
}

void TestPractice::aMissComesBackInTheNextRound() {
  Harness h;
  h.WriteIni(Prepared());
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  StartPractice(QStringLiteral("苦手 2首を練習"));
  const QString missed = AnswerAndJudge(h, f, false);
  AnswerAndJudge(h, f, true);
  // The round is over as a drill's round is; the practice waits for 開始.
  QCOMPARE(h.MessageTexts(), QStringList{kRoundOver});
  QCOMPARE(h.beeps, 0);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("苦手 1"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  h.Press(Qt::Key_Return);  // 開始: the second round asks the miss alone
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("苦手 2"));
  QCOMPARE(f->EdtKAMI->text(), missed);
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("2"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList({kRoundOver, kPracticeDone}));
  QCOMPARE(DrillView(f), before);
  // Every answer of the practice is in the review log, as the practice's.
  const std::vector<reviewlog::Entry> rows =
      reviewlog::Log(QFile::encodeName(QDir(h.Dir()).filePath(QLatin1String(reviewlog::kFileName))).toStdString())
          .All();
  QCOMPARE(rows.size(), size_t{3});
  QString poems;
  for (const reviewlog::Entry& e : rows) {
    QCOMPARE(e.source, reviewlog::Source::Practice);
    poems += QString::number(e.poem) + (e.correct ? "+ " : "- ");
  }
  QVERIFY2(poems == "23- 25+ 23+ " || poems == "25- 23+ 25+ ", qPrintable(poems));
}

// With 桃 chosen for the review (復習の設定…), the practice asks the weak poems of 桃 whatever
// the ranges: 40 (桃, outside range 1), not 23 (緑) or 25 (橙).
void TestPractice::drawsFromTheSetChosenForTheReview() {
  Harness h;
  h.WriteIni(Prepared() + "[Pivra100.Review]\r\nSet=colour2\r\n");
  TStudyFrm* f = h.Open();
  StartPractice(QStringLiteral("苦手 1首を練習"));
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("しのぶれど いろにいでにけり わがこひは"));
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList{kPracticeDone});
}

void TestPractice::reverseOrderDrawsFromItsOwnRecord() {
  Harness h;
  // Lower verse first: B7 was missed; the A record's weak poems play no part.
  h.WriteIni(IniWithOnlyPoem(23, {{"Yomijun", "0"}}) + kRecord + "B7=1,0\r\n");
  TStudyFrm* f = h.Open();
  StartPractice(QStringLiteral("苦手 1首を練習"));
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("みかさのやまに いでしつきかも"));
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList{kPracticeDone});
  h.Close();
  QVERIFY(Section(h.ReadIni(), "[Pivra100.Record]").contains("\r\nB7=2,1,14,14\r\n"));
}

// From the page of the other order the practice asks that order: its verse first, the reading
// order's captions its own while it runs, and the drill's back at its end.
void TestPractice::practisesTheOrderTheWindowShows() {
  Harness h;
  h.WriteIni(Prepared() + "B7=1,0\r\n");
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  WithPracticeButton([&](QWidget* window, QPushButton* b) {
    QCOMPARE(b->text(), QStringLiteral("苦手 2首を練習"));
    for (QRadioButton* r : window->findChildren<QRadioButton*>())
      if (r->text().startsWith(QStringLiteral("下の句から"))) QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(b->text(), QStringLiteral("苦手 1首を練習（下の句から）"));
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
  });
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("苦手 1"));
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("みかさのやまに いでしつきかも"));
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("上の句"));
  QCOMPARE(f->LblYomijun->text(), QStringLiteral("下の句"));
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList{kPracticeDone});
  QCOMPARE(DrillView(f), before);
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  QCOMPARE(f->LblYomijun->text(), QString());
  h.Close();
  const QByteArray record = Section(h.ReadIni(), "[Pivra100.Record]");
  QVERIFY2(record.contains("\r\nB7=2,1,14,14\r\n"), record.constData());
  QVERIFY(record.contains("\r\nA23=2,0\r\n"));  // the drill's order was not asked
}

void TestPractice::buttonOnlyWhileTheDrillWaits_data() {
  QTest::addColumn<QString>("when");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("waiting for 開始") << "S0"
                                    << "苦手 2首を練習" << true;
  // The button practises the order shown, and names it: nothing of B is weak.
  QTest::newRow("the other order on display") << "other order"
                                              << "苦手 0首を練習（下の句から）" << false;
  QTest::newRow("a question shown") << "S2"
                                    << "苦手 2首を練習" << false;
  QTest::newRow("a practice running") << "practice"
                                      << "苦手 2首を練習" << false;
  QTest::newRow("nothing weak") << "none"
                                << "苦手 0首を練習" << false;
}

void TestPractice::buttonOnlyWhileTheDrillWaits() {
  QFETCH(QString, when);
  QFETCH(QString, caption);
  QFETCH(bool, enabled);
  Harness h;
  h.WriteIni(when == "none" ? IniWithOnlyPoem(23) : Prepared());
  TStudyFrm* f = h.Open();
  if (when == "S2") h.Press(Qt::Key_Return);
  if (when == "practice") StartPractice(QStringLiteral("苦手 2首を練習"));
  const QString view = DrillView(f);
  WithPracticeButton([&](QWidget* window, QPushButton* b) {
    if (when == "other order")
      for (QRadioButton* r : window->findChildren<QRadioButton*>())
        if (r->text().startsWith(QStringLiteral("下の句から"))) QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->accessibleName(), caption);
    QCOMPARE(b->isEnabled(), enabled);
    if (!enabled) return;
    // Reachable from the grid by Tab.
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QWidget* cell = qobject_cast<RecordView*>(window)->Cell(1);
    cell->setFocus();
    QCOMPARE(QApplication::focusWidget(), cell);
    for (int i = 0; i < 10 && QApplication::focusWidget() != b; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b);
  });
  // Closed without the button, the drill view is as it was, the focus back where it was.
  QTRY_COMPARE(DrillView(f), view);
}

void TestPractice::okAndResetEndThePractice_data() {
  QTest::addColumn<bool>("reset");
  QTest::newRow("OK") << false;
  QTest::newRow("reset") << true;
}

void TestPractice::okAndResetEndThePractice() {
  QFETCH(bool, reset);
  Harness h;
  h.WriteIni(Prepared());
  TStudyFrm* f = h.Open();
  StartPractice(QStringLiteral("苦手 2首を練習"));
  h.Press(Qt::Key_Return);  // 下の句: the settings button is on again
  h.Click(f->BtnSET);
  h.Click(reset ? f->BtnCLEAR : f->BtnOK);
  // The reset writes the drill's defaults at once and leaves the learner's record as it was.
  if (reset) QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), kRecord);
  QCOMPARE(St().Record.At(record::Order::A, 23).judged, 2);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  // The drill's round caption is back: none yet in this run (the reset clears it anyway).
  QCOMPARE(f->EdtROUND->text(), QString());
  if (!reset) {
    // Range 1 with 24 poems done: the drill's own counts, not the practice's.
    QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("24"));
    QCOMPARE(f->EdtSUC->text(), QStringLiteral("24"));
  }
  // No practice is left: 開始 starts the drill, at its round 4 (or 1 after the reset).
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), reset ? QStringLiteral("第一回") : QStringLiteral("第四回"));
  if (!reset) QCOMPARE(f->EdtKAMI->text(), kVerse23);
}

void TestPractice::quitDuringThePracticeSavesTheDrill() {
  const QByteArray untouched = SavedWithoutPractice(Prepared());
  Harness h;
  h.WriteIni(Prepared());
  TStudyFrm* f = h.Open();
  StartPractice(QStringLiteral("苦手 2首を練習"));
  AnswerAndJudge(h, f, true);
  h.Press(Qt::Key_Return);  // 下の句 of the second poem
  // F2 shows the record as it stands, with the drill's own state: 23 still to do, 1 done.
  WithPracticeButton([&](QWidget* window, QPushButton*) {
    const QString cell23 = qobject_cast<RecordView*>(window)->Cell(23)->accessibleName();
    QVERIFY2(cell23.contains(QStringLiteral("今の周回：未（まだ正解していません）")), qPrintable(cell23));
    const QString cell1 = qobject_cast<RecordView*>(window)->Cell(1)->accessibleName();
    QVERIFY2(cell1.contains(QStringLiteral("今の周回：済（正解済み）")), qPrintable(cell1));
  });
  QTRY_COMPARE(QApplication::focusWidget(), f->BtnFAIL);
  h.Click(f->BtnQUIT);
  QVERIFY(f->IsClosed());
  QCOMPARE(Section(h.ReadIni(), "[Pivra100]"), untouched);
  // The next start is the drill's, not the practice's.
  h.Close();
  f = h.Open();
  QCOMPARE(f->EdtROUND->text(), QString());
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第四回"));
}

void TestPractice::recordingOffRecordsNothing() {
  Harness h;
  h.WriteIni(Prepared({{"SavePref", "0"}}));
  TStudyFrm* f = h.Open();
  StartPractice(QStringLiteral("苦手 2首を練習"));
  AnswerAndJudge(h, f, true);
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList{kPracticeDone});
  // The record as it was loaded, in the window and in the file.
  WithPracticeButton([&](QWidget* window, QPushButton*) {
    const QString cell23 = qobject_cast<RecordView*>(window)->Cell(23)->accessibleName();
    QVERIFY2(cell23.contains(QStringLiteral("。通算の記録：判定 2回、正解 0回・")), qPrintable(cell23));
  });
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), kRecord);
}

QTEST_MAIN(TestPractice)
#include "test_practice.moc"
