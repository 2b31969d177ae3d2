// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drill on the real window: the paced display, the states of the buttons, early answers,
// overtaken displays, rounds and the lines about a poem.
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <map>

#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Cp932.h"
#include "support/Harness.h"

class TestDrill : public QObject {
  Q_OBJECT

 private slots:
  void schedule_data();
  void schedule();
  void states_data();
  void states();
  void roundEndsDuringResumedLaterQuestion_data();
  void roundEndsDuringResumedLaterQuestion();
  void viewSwitchKeepsTheKeyboard_data();
  void viewSwitchKeepsTheKeyboard();
  void earlyAnswer();
  void answerAfterCompleteQuestionFocusesWrong();
  void judgementDuringResumedQuestion();
  void settingsDuringResumedQuestion_data();
  void settingsDuringResumedQuestion();
  void closeDuringDisplay();
  void wholeRoundByEnterAsksEveryPoemOnce();
  void wrongPoemsComeBack();
  void countersWithEarlierResults();
  void wellDoneAndRestart();
  void roundLimit();
  void reverseOrder();
  void linesAboutThePoem_data();
  void linesAboutThePoem();
  void displayWaitsWithoutPolling();
};

namespace {

QString Verse(const ShortString<40>& s) { return platform::FromCp932(s.Str()); }

// The poem of every question, taken as its first character appears.
struct AskedPoems {
  AskedPoems(TStudyFrm* f, const FakeClock& clock) : kami(f->EdtKAMI, clock) {
    kami.onChange = [this](const QString& t) {
      if (t.size() == 1) poems << St().UtaNo;
    };
  }
  FieldRecorder kami;
  QList<int> poems;
};

// Starts a drill in which only poem n can be drawn.
TStudyFrm* OpenOnPoem(Harness& h, int n, const std::vector<std::pair<QString, QString>>& extra = {}) {
  h.WriteIni(IniWithOnlyPoem(n, extra));
  return h.Open();
}

}  // namespace

void TestDrill::schedule_data() {
  QTest::addColumn<int>("interval");
  QTest::newRow("150") << 150;
  QTest::newRow("50") << 50;
  QTest::newRow("0") << 0;
  QTest::newRow("600") << 600;
}

void TestDrill::schedule() {
  QFETCH(int, interval);
  Harness h;
  TStudyFrm* f = OpenOnPoem(h, 1, {{"Interval", QString::number(interval)}});
  FieldRecorder kami(f->EdtKAMI, h.clock);
  const uint32_t t0 = h.clock.now;
  h.Press(Qt::Key_Return);
  const QString verse = QStringLiteral("あきのたの かりほのいほの とまをあらみ");
  // The field is cleared, then grows by one whole character per change.
  QCOMPARE(kami.changes.front().text, QString());
  kami.changes.erase(kami.changes.begin());
  QCOMPARE(int(kami.changes.size()), int(verse.size()));
  const int64_t I = interval;
  int64_t expected = t0;
  for (int i = 0; i < verse.size(); ++i) {
    QCOMPARE(kami.changes[i].text, verse.left(i + 1));
    // One interval per character; the character after a phrase break waits four more.
    expected += I + 1 + ((i > 0 && verse[i - 1] == ' ') ? 3 * I : 0);
    QCOMPARE(int64_t(kami.changes[i].at), expected);
  }
  if (interval == 150) {
    QCOMPARE(kami.changes[0].at - t0, 151u);                  // first kana just over Interval
    QCOMPARE(kami.changes[5].at - kami.changes[4].at, 151u);  // the blank
    QCOMPARE(kami.changes[6].at - kami.changes[5].at, 601u);  // "か" after the pause
  }
  // The end steps come one interval after the last character, at the wait on its trail byte.
  QCOMPARE(int64_t(h.clock.now), expected + I + 1);
  QCOMPARE(f->EdtKAMI->text(), verse);
  QVERIFY(f->EdtSHIMO->text().isEmpty());
}

namespace {

// Drives the drill with keys to the named state, "S0" to "S6" or "S3 early" (the answer asked for
// while the question is still being shown), on the round's first poem or, with " later", on its
// second (the first answered, then judged wrong). Returns the snapshot taken there: buttons, then
// the question and answer fields' fill ("empty", "part", "full"). S0, S2, S4 and S6 are left
// standing when it returns.
QString Reach(Harness& h, const QString& state) {
  TStudyFrm* f = h.Open();
  const bool later = state.endsWith(QLatin1String(" later"));
  const QString s = later ? state.chopped(6) : state;
  QString snap;
  auto fill = [](const QString& text, const QString& verse) {
    if (text.isEmpty()) return "empty";
    if (text == verse) return "full";
    return verse.startsWith(text) ? "part" : "not the verse";
  };
  auto take = [&] {
    if (!snap.isEmpty()) return;
    const TKaruta& k = Karuta[St().UtaNo];
    snap = ButtonStates(f) + " | " + fill(f->EdtKAMI->text(), Verse(k.Kami)) + " " +
           fill(f->EdtSHIMO->text(), Verse(k.Shimo));
  };
  if (s == "S0") {
    take();
    return snap;
  }
  FieldRecorder kami(f->EdtKAMI, h.clock);
  FieldRecorder shimo(f->EdtSHIMO, h.clock);
  // The hooks act on the poem in question only.
  const QString count = later ? "2" : "1";
  kami.onChange = [&](const QString& t) {
    if (f->EdtCOUNT->text() != count) return;
    if (t.size() == 3 && s == "S1") take();
    if (t.size() == 3 && (s == "S3 early" || s == "S5" || s == "S6")) h.QueuePress(Qt::Key_Return);
    if (t.size() == 5 && s == "S5" && f->EdtSHIMO->text() == Verse(Karuta[St().UtaNo].Shimo)) take();
  };
  shimo.onChange = [&](const QString& t) {
    if (f->EdtCOUNT->text() == count && t.size() == 2 && s.startsWith("S3")) take();
  };
  h.Press(Qt::Key_Return);  // start
  if (later) {
    h.Press(Qt::Key_Return);  // the first poem's answer
    h.Press(Qt::Key_Return);  // wrong: the second poem
  }
  if (s == "S3" || s == "S4") h.Press(Qt::Key_Return);  // the answer after the complete question
  take();
  return snap;
}

// A settings file with range 1 only, in which only the given poems are still to ask.
QByteArray IniWithPoemsLeft(std::initializer_list<int> left) {
  std::vector<std::pair<QString, QString>> keys{{"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}};
  for (int n = 1; n <= 25; ++n)
    keys.emplace_back(QStringLiteral("A%1").arg(n), std::find(left.begin(), left.end(), n) == left.end() ? "1" : "0");
  return IniWith(keys);
}

const QString kWaiting = QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on");

}  // namespace

void TestDrill::states_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<QString>("expected");
  QTest::newRow("S1 first poem") << "S1"
                                 << "START=off ANSWER=on* SUC=off FAIL=off SET=off QUIT=on | part empty";
  QTest::newRow("S1 later poem") << "S1 later"
                                 << "START=off ANSWER=on* SUC=off FAIL=off SET=off QUIT=off | part empty";
  QTest::newRow("S2 question shown") << "S2"
                                     << "START=off ANSWER=on* SUC=on FAIL=on SET=on QUIT=on | full empty";
  QTest::newRow("S2 later poem") << "S2 later"
                                 << "START=off ANSWER=on* SUC=on FAIL=on SET=on QUIT=on | full empty";
  QTest::newRow("S3 after S2") << "S3"
                               << "START=off ANSWER=off SUC=off FAIL=off SET=off QUIT=on | full part";
  QTest::newRow("S3 after S2, later poem") << "S3 later"
                                           << "START=off ANSWER=off SUC=off FAIL=off SET=off QUIT=on | full part";
  QTest::newRow("S3 early answer") << "S3 early"
                                   << "START=off ANSWER=off SUC=off FAIL=off SET=off QUIT=on | part part";
  QTest::newRow("S3 early answer, later poem") << "S3 early later"
                                               << "START=off ANSWER=off SUC=off FAIL=off SET=off QUIT=off | part part";
  QTest::newRow("S4 answer shown") << "S4"
                                   << "START=off ANSWER=off SUC=on FAIL=on* SET=on QUIT=on | full full";
  QTest::newRow("S4 later poem") << "S4 later"
                                 << "START=off ANSWER=off SUC=on FAIL=on* SET=on QUIT=on | full full";
  // After an early answer 正解 holds the focus at once, while the question resumes.
  QTest::newRow("S5 question resuming") << "S5"
                                        << "START=off ANSWER=off SUC=on* FAIL=on SET=on QUIT=on | part full";
  QTest::newRow("S5 later poem") << "S5 later"
                                 << "START=off ANSWER=off SUC=on* FAIL=on SET=on QUIT=off | part full";
  QTest::newRow("S6 after early answer") << "S6"
                                         << "START=off ANSWER=off SUC=on* FAIL=on SET=on QUIT=on | full full";
  QTest::newRow("S6 later poem") << "S6 later"
                                 << "START=off ANSWER=off SUC=on* FAIL=on SET=on QUIT=on | full full";
}

void TestDrill::states() {
  QFETCH(QString, state);
  QFETCH(QString, expected);
  Harness h;
  QCOMPARE(Reach(h, state), expected);
}

// A round that ends while the question of its last poem, a later one, resumes after an early
// answer (S5) leaves the buttons as the round's end always does, and the next round's first
// question has the quit button as every first question has.
void TestDrill::roundEndsDuringResumedLaterQuestion_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("correct, by Enter") << "correct";
  QTest::newRow("wrong, clicked") << "wrong";
  QTest::newRow("settings OK") << "OK";
  QTest::newRow("settings reset") << "reset";
}

void TestDrill::roundEndsDuringResumedLaterQuestion() {
  QFETCH(QString, how);
  Harness h;
  h.WriteIni(IniWithPoemsLeft({2, 3}));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  bool acted = false;
  bool nextRound = false;
  QString nextFirstQuestion;
  kami.onChange = [&](const QString& t) {
    if (nextRound) {
      if (t.size() == 3 && nextFirstQuestion.isEmpty()) nextFirstQuestion = ButtonStates(f);
      return;
    }
    if (f->EdtCOUNT->text() != "25") return;                                       // the round's last poem
    if (t.size() == 2 && f->BtnANSWER->isEnabled()) h.QueuePress(Qt::Key_Return);  // early answer
    if (t.size() != 3 || acted || !f->BtnSUC->isEnabled()) return;
    acted = true;  // S5
    if (how == "correct") {
      h.QueuePress(Qt::Key_Return);  // 正解 holds the focus after the early answer
    } else if (how == "wrong") {
      h.QueueClick(f->BtnFAIL);
    } else {
      h.QueueClick(f->BtnSET);
      h.QueueClick(how == "OK" ? f->BtnOK : f->BtnCLEAR);
    }
  };
  h.Press(Qt::Key_Return);  // start: poem 2 or 3
  h.Press(Qt::Key_Return);  // its answer
  h.Press(Qt::Key_Return);  // wrong: the other one, the last of the round
  QVERIFY(acted);
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("[開始]を押してください。"));
  QVERIFY(f->EdtSHIMO->text().isEmpty());
  QCOMPARE(ButtonStates(f), kWaiting);
  nextRound = true;
  h.Press(Qt::Key_Return);
  QCOMPARE(nextFirstQuestion, QStringLiteral("START=off ANSWER=on* SUC=off FAIL=off SET=off QUIT=on"));
  QCOMPARE(ButtonStates(f), QStringLiteral("START=off ANSWER=on* SUC=on FAIL=on SET=on QUIT=on"));
}

// Leaving the settings view. Cancel gives the focus to no control: the buttons stay as they
// were, Enter and Space press nothing, and Tab and Shift+Tab reach the first and the last
// enabled drill button. OK and the reset end the round.
void TestDrill::viewSwitchKeepsTheKeyboard_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<QString>("leave");  // "cancel" clicked, "cancel keys" (Tab, Enter), "OK", "reset"
  QTest::addColumn<QString>("buttons");
  QTest::addColumn<QString>("tab");      // where Tab puts the focus, then
  QTest::addColumn<QString>("backtab");  // where Shift+Tab puts it, after leaving again
  const struct {
    const char* state;
    const char* buttons;
    const char* tab;
    const char* backtab;
  } idle[] = {
      {"S0", "START=on ANSWER=off SUC=off FAIL=off SET=on QUIT=on", "START", "START"},
      {"S2", "START=off ANSWER=on SUC=on FAIL=on SET=on QUIT=on", "ANSWER", "FAIL"},
      {"S4", "START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=on", "SUC", "FAIL"},
      {"S6", "START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=on", "SUC", "FAIL"},
      {"S2 later", "START=off ANSWER=on SUC=on FAIL=on SET=on QUIT=on", "ANSWER", "FAIL"},
      {"S4 later", "START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=on", "SUC", "FAIL"},
      {"S6 later", "START=off ANSWER=off SUC=on FAIL=on SET=on QUIT=on", "SUC", "FAIL"},
  };
  for (const auto& r : idle)
    for (const char* leave : {"cancel", "cancel keys"})
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(r.state, leave)))
          << r.state << leave << r.buttons << r.tab << r.backtab;
  for (const char* state : {"S0", "S2", "S4 later", "S6 later"})
    for (const char* leave : {"OK", "reset"})
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(state, leave))) << state << leave << kWaiting << "START"
                                                                            << "START";
}

void TestDrill::viewSwitchKeepsTheKeyboard() {
  QFETCH(QString, state);
  QFETCH(QString, leave);
  QFETCH(QString, buttons);
  QFETCH(QString, tab);
  QFETCH(QString, backtab);
  Harness h;
  Reach(h, state);
  TStudyFrm* f = h.form();
  const std::map<QString, QWidget*> named{
      {"START", f->BtnSTART}, {"ANSWER", f->BtnANSWER}, {"SUC", f->BtnSUC}, {"FAIL", f->BtnFAIL}};
  const QString kamiBefore = f->EdtKAMI->text();
  auto openAndLeave = [&] {
    h.Click(f->BtnSET);
    QCOMPARE(QApplication::focusWidget(), f->BtnOK);
    if (leave == "cancel keys") {
      h.Press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), f->BtnCANCEL);
      h.Press(Qt::Key_Return);
    } else {
      h.Click(leave == "OK" ? f->BtnOK : leave == "reset" ? f->BtnCLEAR : f->BtnCANCEL);
    }
    QVERIFY(f->EdtKAMI->isVisible() && !f->PnlConfig->isVisible());
    QCOMPARE(ButtonStates(f), buttons);
  };
  openAndLeave();
  if (QTest::currentTestFailed()) return;
  if (leave.startsWith("cancel")) {
    // No control holds the focus: the window itself has it, or nothing.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(!focus || focus == f, focus ? focus->metaObject()->className() : "");
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
      h.Press(key);
      QCOMPARE(ButtonStates(f), buttons);
      QCOMPARE(f->EdtKAMI->text(), kamiBefore);
      QVERIFY(f->EdtKAMI->isVisible());
    }
  }
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), named.at(tab));
  openAndLeave();
  if (QTest::currentTestFailed()) return;
  h.Press(Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), named.at(backtab));
  // And the keyboard drives the drill from there.
  const QString before = ButtonStates(f);
  h.Press(Qt::Key_Return);
  QVERIFY(ButtonStates(f) != before);
}

void TestDrill::earlyAnswer() {
  Harness h;
  TStudyFrm* f = OpenOnPoem(h, 2);
  FieldRecorder kami(f->EdtKAMI, h.clock);
  FieldRecorder shimo(f->EdtSHIMO, h.clock);
  uint32_t answeredAt = 0;
  kami.onChange = [&](const QString& t) {
    if (t.size() == 4) h.QueuePress(Qt::Key_Return);
  };
  shimo.onChange = [&](const QString& t) {
    if (t.size() == 1) answeredAt = h.clock.now;
  };
  h.Press(Qt::Key_Return);
  const QString upper = QStringLiteral("はるすぎて なつきにけらし しろたへの");
  const QString lower = QStringLiteral("ころもほすてふ あまのかぐやま");
  QVERIFY(answeredAt > 0);
  // The whole answer and its lines come between the question's 4th and 5th characters.
  uint32_t answerDone = shimo.changes.back().at;
  QCOMPARE(shimo.changes.back().text, lower);
  int before = 0;
  for (const auto& c : kami.changes) before += c.at <= answerDone ? 1 : 0;
  QCOMPARE(before, 5);  // cleared + 4 characters
  QCOMPARE(f->EdtKAMI->text(), upper);
  QCOMPARE(f->EdtSHIMO->text(), lower);
  QVERIFY(!f->LblImi->text().isEmpty());
  QVERIFY(f->LblYOMIBITO->text().startsWith(QStringLiteral("持統天皇")));
  // The question goes on at once after the answer's end steps, then at its pace.
  QCOMPARE(kami.changes[5].at, answerDone + 151);
  QCOMPARE(kami.changes[6].at, answerDone + 151 + 151);
  QCOMPARE(QApplication::focusWidget(), f->BtnSUC);
  QVERIFY(!f->BtnANSWER->isEnabled());
  QVERIFY(f->BtnSUC->isEnabled() && f->BtnFAIL->isEnabled() && f->BtnSET->isEnabled() && f->BtnQUIT->isEnabled());
}

void TestDrill::answerAfterCompleteQuestionFocusesWrong() {
  Harness h;
  TStudyFrm* f = OpenOnPoem(h, 2);
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  QCOMPARE(f->EdtSHIMO->text(), QStringLiteral("ころもほすてふ あまのかぐやま"));
  QVERIFY(!f->BtnANSWER->isEnabled());
}

void TestDrill::judgementDuringResumedQuestion() {
  Harness h;
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  int cards = 0;
  int first = 0;
  bool judged = false;
  kami.onChange = [&](const QString& t) {
    if (t.size() == 1) {
      ++cards;
      if (cards == 1) first = St().UtaNo;
    }
    if (cards == 1 && t.size() == 2) h.QueuePress(Qt::Key_Return);  // early answer
    // Resumed question (S5): the correct button is enabled; judge at once.
    if (cards == 1 && !judged && t.size() == 3 && f->BtnSUC->isEnabled()) {
      judged = true;
      h.QueueClick(f->BtnSUC);
    }
  };
  h.Press(Qt::Key_Return);
  QVERIFY(judged);
  QCOMPARE(cards, 2);
  QVERIFY(St().UtaNo != first);
  QCOMPARE(St().UtaStatusA[first].Correct, uint8_t(1));
  // The new question stands alone in its field and ended normally (S2).
  QCOMPARE(f->EdtKAMI->text(), Verse(Karuta[St().UtaNo].Kami));
  QVERIFY(f->EdtSHIMO->text().isEmpty());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=off ANSWER=on* SUC=on FAIL=on SET=on QUIT=on"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("2"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  // No character of the first verse was appended after the new question began.
  bool second = false;
  for (const auto& c : kami.changes) {
    if (second) QVERIFY(Verse(Karuta[St().UtaNo].Kami).startsWith(c.text));
    if (c.text.isEmpty() && !second && &c != &kami.changes.front()) second = true;
  }
}

void TestDrill::settingsDuringResumedQuestion_data() {
  QTest::addColumn<bool>("reset");
  QTest::newRow("OK") << false;
  QTest::newRow("reset") << true;
}

void TestDrill::settingsDuringResumedQuestion() {
  QFETCH(bool, reset);
  Harness h;
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  bool opened = false;
  kami.onChange = [&](const QString& t) {
    if (t.size() == 2 && f->BtnANSWER->isEnabled()) h.QueuePress(Qt::Key_Return);
    if (!opened && t.size() == 3 && f->BtnSET->isEnabled()) {
      opened = true;
      h.QueueClick(f->BtnSET);
      h.QueueClick(reset ? f->BtnCLEAR : f->BtnOK);
    }
  };
  h.Press(Qt::Key_Return);
  QVERIFY(opened);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QVERIFY(f->EdtSHIMO->text().isEmpty());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  QVERIFY(f->EdtKAMI->isVisible());
}

void TestDrill::closeDuringDisplay() {
  Harness h;
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  kami.onChange = [&](const QString& t) {
    if (t.size() != 3) return;
    // Two close requests and, between them, the saved file removed: the second must not save.
    QMetaObject::invokeMethod(
        f, [f] { f->close(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        f, [&h] { QFile::remove(h.IniPath()); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        f, [f] { f->close(); }, Qt::QueuedConnection);
  };
  const uint32_t before = h.clock.now;
  h.Press(Qt::Key_Return);
  QVERIFY(f->IsClosed());
  QVERIFY(!f->isVisible());
  QCOMPARE(f->EdtKAMI->text().size(), 3);  // the display stopped where the close came
  QVERIFY(h.clock.now - before < 3 * 151 + 152);
  QVERIFY(!QFile::exists(h.IniPath()));
}

void TestDrill::wholeRoundByEnterAsksEveryPoemOnce() {
  Harness h;
  TStudyFrm* f = h.Open();
  AskedPoems recorder(f, h.clock);
  QList<int>& asked = recorder.poems;
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  for (int i = 1; i <= 100; ++i) {
    QCOMPARE(f->EdtCOUNT->text(), QString::number(i));
    h.Press(Qt::Key_Return);  // answer
    QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
    h.Press(Qt::Key_Return);  // wrong
  }
  QCOMPARE(h.MessageTexts(), QStringList{QStringLiteral("　　　　　詠み終えました。　　　　　")});
  QCOMPARE(h.beeps, 0);
  QCOMPARE(asked.size(), 100);
  QCOMPARE(QSet<int>(asked.begin(), asked.end()).size(), 100);
  QList<int> sorted = asked;
  std::sort(sorted.begin(), sorted.end());
  QVERIFY(asked != sorted);  // drawn in random order
  // Back to waiting, all wrong: nothing counts.
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("0"));
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
}

void TestDrill::wrongPoemsComeBack() {
  Harness h;
  h.WriteIni(IniWith({{"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}}));
  TStudyFrm* f = h.Open();
  AskedPoems recorder(f, h.clock);
  QList<int>& asked = recorder.poems;
  h.Press(Qt::Key_Return);
  for (int i = 0; i < 25; ++i) {
    h.Press(Qt::Key_Return);  // answer
    if (St().UtaNo % 2)
      h.Click(f->BtnSUC);
    else
      h.Press(Qt::Key_Return);
  }
  QCOMPARE(asked.size(), 25);
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("13"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("13"));
  asked.clear();
  h.Press(Qt::Key_Return);  // round 2
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第二回"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("14"));
  for (int i = 0; i < 12; ++i) {
    QVERIFY2(St().UtaNo % 2 == 0, "a poem judged correct came back");
    h.Press(Qt::Key_Return);
    h.Press(Qt::Key_Return);
  }
  QCOMPARE(asked.size(), 12);
  QCOMPARE(QSet<int>(asked.begin(), asked.end()).size(), 12);
  // Correct poems stay done in the reading order they were judged in only.
  for (int n = 1; n <= 25; ++n) {
    QCOMPARE(St().UtaStatusA[n].Correct, uint8_t(n % 2));
    QCOMPARE(St().UtaStatusB[n].Correct, uint8_t(0));
    QCOMPARE(St().UtaStatusB[n].Asked, uint8_t(0));
  }
}

void TestDrill::countersWithEarlierResults() {
  Harness h;
  std::vector<std::pair<QString, QString>> keys;
  for (int n = 1; n <= 30; ++n) keys.emplace_back(QStringLiteral("A%1").arg(n), "1");
  h.WriteIni(IniWith(keys));
  TStudyFrm* f = h.Open();
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("0"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  QCOMPARE(St().SucCount, 30);
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("30"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("31"));
  QVERIFY(St().UtaNo > 30);
}

void TestDrill::wellDoneAndRestart() {
  Harness h;
  std::vector<std::pair<QString, QString>> keys{{"B5", "1"}, {"Round", "3"}};
  for (int n = 1; n <= 60; ++n) keys.emplace_back(QStringLiteral("A%1").arg(n), "1");
  h.WriteIni(IniWith(keys));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("60"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("61"));
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第四回"));
  for (int i = 0; i < 40; ++i) {
    QVERIFY(St().UtaNo > 60);
    h.Press(Qt::Key_Return);
    h.Click(f->BtnSUC);
  }
  QCOMPARE(h.beeps, 1);
  QCOMPARE(h.MessageTexts(), QStringList{QStringLiteral("　　　　　詠み終えました。よく出来ました。　　　　　")});
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("100"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("100"));
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第四回"));
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  h.messages.clear();
  h.Press(Qt::Key_Return);
  QCOMPARE(h.MessageTexts(), QStringList{QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　")});
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
  QCOMPARE(St().UtaStatusB[5].Correct, uint8_t(0));  // the other reading order is cleared too
  QCOMPARE(St().RoundNo, 1);
}

void TestDrill::roundLimit() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(7, {{"Round", "99"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第百回"));
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);  // wrong: round over
  QCOMPARE(St().RoundNo, 100);
  h.messages.clear();
  h.Press(Qt::Key_Return);
  QCOMPARE(h.MessageTexts(),
           QStringList{QStringLiteral("100回目が終わりました。やり直す時は設定を押して初期化してください")});
  QVERIFY(f->EdtKAMI->text().isEmpty());
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("24"));
  QCOMPARE(St().RoundNo, 100);
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  // The limit comes first even when every poem is done.
  h.Click(f->BtnSET);
  h.Click(f->BtnCANCEL);
  St().UtaStatusA[7].Correct = St().UtaStatusA[7].Asked = 1;
  h.messages.clear();
  h.Click(f->BtnSTART);
  QCOMPARE(h.messages.size(), size_t(1));
  QVERIFY(h.messages[0].text.startsWith(QStringLiteral("100回目")));
}

void TestDrill::reverseOrder() {
  Harness h;
  TStudyFrm* f = OpenOnPoem(h, 1, {{"Yomijun", "0"}});
  QCOMPARE(f->LblYomijun->text(), QStringLiteral("下の句"));
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("上の句"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("わがころもでは つゆにぬれつつ"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtSHIMO->text(), QStringLiteral("あきのたの かりほのいほの とまをあらみ"));
  h.Click(f->BtnSUC);
  QCOMPARE(St().UtaStatusB[1].Correct, uint8_t(1));
  QCOMPARE(St().UtaStatusA[1].Correct, uint8_t(0));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("25"));
  QCOMPARE(h.beeps, 1);
}

void TestDrill::linesAboutThePoem_data() {
  QTest::addColumn<int>("poem");
  QTest::addColumn<bool>("shown");  // the "Imi" and "Sakusha" settings
  QTest::addColumn<QString>("author");
  QTest::addColumn<QString>("meaning1");
  QTest::addColumn<QString>("meaning2");
  QTest::newRow("1") << 1 << true << "天智天皇  (1)   出典：後撰集・秋中"
                     << "秋の田のほとりに建てた仮小屋は、屋根の苫の編み目が粗いので、"
                     << "番をしている私の袖は、夜露にしっとりと濡れ続けている。";
  QTest::newRow("2 lady") << 2 << true << "持統天皇  (2)   出典：新古今集・夏   [姫様]"
                          << "春が過ぎて、いつの間にか夏がやって来たらしい。"
                          << "夏には白い衣を干すという天の香具山に、真っ白な衣が干してある。";
  QTest::newRow("8 monk")
      << 8 << true << "喜撰法師  (8)   出典：古今集・雑下   [坊主]"
      << "私の庵は都の東南にあって、このように心静かに暮らしている。"
      << "なのに人々は、世を憂しと思って逃れ住む宇治山だと噂しているらしい。（「うぢ」に「憂し」を掛ける）";
  QTest::newRow("3 one line") << 3 << true << "柿本人麻呂  (3)   出典：拾遺集・恋三"
                              << "山鳥の長く垂れた尾のように長い長い夜を、恋しい人にも会えず独りで寝るのだろうか。"
                              << "";
  QTest::newRow("34") << 34 << true << "藤原興風  (34)   出典：古今集・雑上"
                      << "年老いて昔の友を失った私は、いったい誰を気心の知れた友としたらよいのか。"
                      << "長寿で名高い高砂の松でさえ、昔からの友ではないのに。";
  QTest::newRow("74") << 74 << true << "源俊頼朝臣  (74)   出典：千載集・恋二"
                      << "私につれなかったあの人が振り向いてくれるよう、初瀬の観音様に祈りはしたが、"
                      << "初瀬の山おろしよ、おまえのようにいっそう冷たくなれとは祈らなかったのに。";
  QTest::newRow("99") << 99 << true << "後鳥羽院  (99)   出典：続後撰集・雑中"
                      << "人を愛おしくも思い、また恨めしくも思う。"
                      << "この世を思うにまかせず苦々しく感じるために、もの思いに沈む我が身には。";
  QTest::newRow("2, both off") << 2 << false << ""
                               << ""
                               << "";
}

void TestDrill::linesAboutThePoem() {
  QFETCH(int, poem);
  QFETCH(bool, shown);
  QFETCH(QString, author);
  QFETCH(QString, meaning1);
  QFETCH(QString, meaning2);
  Harness h;
  const QString flag = shown ? "1" : "0";
  TStudyFrm* f = OpenOnPoem(h, poem, {{"Imi", flag}, {"Sakusha", flag}});
  QCOMPARE(f->Pnlimi->isHidden(), !shown);
  QCOMPARE(f->LblYOMIBITO->isHidden(), !shown);
  h.Press(Qt::Key_Return);
  QVERIFY(f->LblYOMIBITO->text().isEmpty());  // nothing before the answer
  h.Press(Qt::Key_Return);
  QVERIFY(!f->EdtSHIMO->text().isEmpty());
  QCOMPARE(f->LblYOMIBITO->text(), author);
  QVERIFY(f->LblYOMIBITO->toolTip().isEmpty());
  QCOMPARE(f->LblImi->text(), meaning1);
  QCOMPARE(f->LblImi->toolTip(), meaning1);
  QCOMPARE(f->Lblimi2->text(), meaning2);
  QCOMPARE(f->Lblimi2->toolTip(), meaning2);
  QCOMPARE(f->Pnlimi->isHidden(), !shown);
  QCOMPARE(f->LblYOMIBITO->isHidden(), !shown);
}

void TestDrill::displayWaitsWithoutPolling() {
  // Each character's wait reads the tick counter a few times; one that polls it would read it
  // a thousand times per millisecond of the pace.
  Harness h;
  TStudyFrm* f = OpenOnPoem(h, 1);
  CountingClock clock;
  platform::SetClock(&clock);
  h.Press(Qt::Key_Return);
  platform::SetClock(&h.clock);
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("あきのたの かりほのいほの とまをあらみ"));
  const int bytes = 38;  // 18 characters, two of them the single-byte phrase breaks
  QVERIFY2(clock.reads <= 4 * bytes, qPrintable(QStringLiteral("%1 reads for %2 bytes").arg(clock.reads).arg(bytes)));
}

QTEST_MAIN(TestDrill)
#include "test_drill.moc"
