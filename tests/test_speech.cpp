// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told without the focus moving (the round, each phrase, the answer,
// the state on request), and the window's menu that reaches every action by keyboard.
#include <QAccessible>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "platform/ScreenReader.h"
#include "support/ControlNames.h"
#include "support/Harness.h"

class TestSpeech : public QObject {
  Q_OBJECT

 private slots:
  void spokenDuringAQuestion_data();
  void spokenDuringAQuestion();
  void stateOnRequest();
  void menuKeysOpenTheWindowMenu_data();
  void menuKeysOpenTheWindowMenu();
  void menuFollowsTheButtons();
  void menuReachesEverySetting();
};

namespace {
const QString kRound = QStringLiteral("第二回。1首");
const QString kAnswer = QStringLiteral("ころもほすてふ あまのかぐやま");
const QString kPoet = QStringLiteral("持統天皇  (2)   出典：新古今集・夏   [姫様]");

// Records what is announced, with the button that holds the focus at that moment.
struct Listener : QObject {
  explicit Listener(QWidget* window) : window_(window) { window->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DynamicPropertyChange) {
      const QStringList all = platform::Announcements(window_);
      if (all.size() > seen_) {
        seen_ = all.size();
        said << all.back();
        QWidget* f = QApplication::focusWidget();
        focus << (f ? f->objectName() : QString());
      }
    }
    return false;
  }
  QStringList said, focus;

 private:
  QWidget* window_;
  qsizetype seen_ = 0;
};
}  // namespace

void TestSpeech::spokenDuringAQuestion_data() {
  QTest::addColumn<QStringList>("ini");  // key=value over a round of poem 2 alone
  QTest::addColumn<int>("earlyAt");      // the answer asked for once the question shows so many characters; 0: after it
  QTest::addColumn<QStringList>("said");     // everything announced, in order
  QTest::addColumn<QString>("answerFocus");  // the button with the focus when the answer is said
  const QString imi = QStringLiteral("Imi=0");
  QTest::newRow("whole question, then the answer")
      << QStringList{imi} << 0
      << QStringList{kRound, "はるすぎて", "なつきにけらし", "しろたへの", kAnswer + "。" + kPoet + "。はずれ"}
      << "BtnFAIL";
  QTest::newRow("early answer after the first phrase")
      << QStringList{imi} << 6 << QStringList{kRound, "はるすぎて", kAnswer + "。" + kPoet + "。正解"} << "BtnSUC";
  QTest::newRow("early answer inside the first phrase")
      << QStringList{imi} << 3 << QStringList{kRound, kAnswer + "。" + kPoet + "。正解"} << "BtnSUC";
  QTest::newRow("without the poet line") << QStringList{imi, "Sakusha=0"} << 0
                                         << QStringList{kRound, "はるすぎて", "なつきにけらし", "しろたへの",
                                                        kAnswer + "。はずれ"}
                                         << "BtnFAIL";
  QTest::newRow("reverse order") << QStringList{imi, "Sakusha=0", "Yomijun=0"} << 0
                                 << QStringList{kRound, "ころもほすてふ", "あまのかぐやま",
                                                "はるすぎて なつきにけらし しろたへの。はずれ"}
                                 << "BtnFAIL";
}

// A round of one poem driven by Enter: what is said, in order, and nothing a character at a time.
void TestSpeech::spokenDuringAQuestion() {
  QFETCH(QStringList, ini);
  QFETCH(int, earlyAt);
  QFETCH(QStringList, said);
  QFETCH(QString, answerFocus);
  Harness h;
  std::vector<std::pair<QString, QString>> extra{{"Round", "1"}};
  for (const QString& kv : ini) extra.emplace_back(kv.section('=', 0, 0), kv.section('=', 1));
  h.WriteIni(IniWithOnlyPoem(2, extra));
  TStudyFrm* f = h.Open();
  Listener listener(f);
  FieldRecorder kami(f->EdtKAMI, h.clock);
  if (earlyAt > 0)
    kami.onChange = [&](const QString& t) {
      if (t.size() == earlyAt) h.QueuePress(Qt::Key_Return);
    };
  h.Press(Qt::Key_Return);
  if (earlyAt == 0) h.Press(Qt::Key_Return);
  QCOMPARE(listener.said, said);
  QCOMPARE(listener.focus.back(), answerFocus);
}

// F4 says where the drill stands: the round, the counts, the verses so far.
void TestSpeech::stateOnRequest() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(2, {{"Round", "1"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_F4);
  QCOMPARE(platform::Announcements(f).back(), QStringLiteral("出題 0。正解 0。[開始]を押してください。"));
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_F4);
  QCOMPARE(platform::Announcements(f).back(),
           QStringLiteral("第二回。出題 25。正解 24。はるすぎて なつきにけらし しろたへの"));
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_F4);
  QCOMPARE(platform::Announcements(f).back(),
           "第二回。出題 25。正解 24。はるすぎて なつきにけらし しろたへの。" + kAnswer);
}

namespace {
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QStringList Entries(QMenu* menu, bool enabledOnly = false) {
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible() && (!enabledOnly || a->isEnabled())) texts << a->text();
  return texts;
}

// Chooses the entry by keyboard: Down until it is the active one, then Enter.
void Choose(QMenu* menu, const QString& text) {
  QVERIFY2(menu, qPrintable(text));
  for (int i = 0; i < 40 && !(menu->activeAction() && menu->activeAction()->text() == text); ++i)
    QTest::keyClick(menu, Qt::Key_Down);
  QVERIFY2(menu->activeAction() && menu->activeAction()->text() == text, qPrintable(text));
  QTest::keyClick(menu, Qt::Key_Return);
}

const QStringList& kDrillEntries = WindowMenuEntries();
}  // namespace

void TestSpeech::menuKeysOpenTheWindowMenu_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
  QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The Menu key and Shift+F10 open the window's menu on the button with the focus; a screen
// reader reads it as a menu of items; 設定 chosen by keyboard opens the settings view.
void TestSpeech::menuKeysOpenTheWindowMenu() {
  QFETCH(int, key);
  QFETCH(int, mods);
  Harness h;
  TStudyFrm* f = h.Open();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
  QMenu* menu = OpenMenu();
  QVERIFY(menu);
  QCOMPARE(Entries(menu), kDrillEntries);
  QCOMPARE(menu->activeAction()->text(), QStringLiteral("設定"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
  QCOMPARE(a->role(), QAccessible::PopupMenu);
  QStringList items;
  for (int i = 0; i < a->childCount(); ++i)
    if (a->child(i)->role() == QAccessible::MenuItem) items << a->child(i)->text(QAccessible::Name);
  QCOMPARE(items, kDrillEntries);
  Choose(menu, QStringLiteral("設定"));
  QVERIFY(f->PnlConfig->isVisible());
  QCOMPARE(QApplication::focusWidget(), f->BtnOK);
  // From a field, its own entries come first and the window's follow.
  f->EdtINTERVAL->setFocus();
  QTest::keyClick(f->EdtINTERVAL, Qt::Key(key), Qt::KeyboardModifiers(mods));
  menu = OpenMenu();
  QVERIFY(menu);
  QVERIFY(Entries(menu).contains(QStringLiteral("OK")));
  menu->close();
}

// Each entry is enabled exactly when its button is: at the start, during a question, after the
// answer.
void TestSpeech::menuFollowsTheButtons() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(2, {{"Round", "1"}}));
  TStudyFrm* f = h.Open();
  auto enabled = [&] {
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(1, 1), f->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(f, &ev);
    QMenu* menu = OpenMenu();
    const QStringList on = menu ? Entries(menu, true) : QStringList();
    if (menu) menu->close();
    return on;
  };
  QCOMPARE(enabled(), kDrillEntries);
  QStringList duringQuestion;
  FieldRecorder kami(f->EdtKAMI, h.clock);
  kami.onChange = [&](const QString& t) {
    if (t.size() == 3 && duringQuestion.isEmpty()) duringQuestion = enabled();
  };
  h.Press(Qt::Key_Return);
  // 設定 is off while the question runs; 終了 stays on for a round's first poem.
  // 今日の復習 too, being only for the drill waiting for 開始.
  QCOMPARE(duringQuestion,
           (QStringList{"成績…", "復習の設定…", "いまの状態を読み上げる", "終了", "ピヴラについて (version 1.2)"}));
  // After the question: everything but 今日の復習, the round being under way.
  QStringList afterQuestion = kDrillEntries;
  afterQuestion.removeAll(QStringLiteral("今日の復習 10首"));
  QCOMPARE(enabled(), afterQuestion);
  QVERIFY(f->BtnSET->isEnabled() && f->BtnQUIT->isEnabled());
}

// In the settings view the menu reaches every control of the panel, each with its value, and
// sets it as the control would.
void TestSpeech::menuReachesEverySetting() {
  Harness h;
  h.WriteIni(IniWith({{"Uta2", "0"}, {"Interval", "151"}}));
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  auto open = [&] {
    f->activateWindow();
    // Only lets activation settle: the key below goes to whatever holds the focus, or the window.
    (void)QTest::qWaitForWindowActive(f);
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : f, Qt::Key_Menu);
    return OpenMenu();
  };
  QMenu* menu = open();
  QVERIFY(menu);
  const QStringList settings{"詠む速さ: 151 ミリ秒…",
                             "1-25首",
                             "26-50首",
                             "51-75首",
                             "76-100首",
                             "上の句から読む",
                             "下の句から読む（逆順）",
                             "正解結果を記録する",
                             "歌の意味を表示する",
                             "作者を表示する",
                             "初期化する",
                             "OK",
                             "Cancel"};
  // 今日の復習 is off here and says no count.
  QCOMPARE(Entries(menu), settings + QStringList({"設定", "成績…", "今日の復習", "復習の設定…",
                                                  "いまの状態を読み上げる", "終了", "ピヴラについて (version 1.2)"}));
  // 設定 and 終了 are hidden in the settings view, and so off.
  QCOMPARE(Entries(menu, true),
           settings + QStringList({"成績…", "復習の設定…", "いまの状態を読み上げる", "ピヴラについて (version 1.2)"}));
  QStringList checked;
  for (QAction* a : menu->actions())
    if (a->isChecked()) checked << a->text();
  QCOMPARE(checked, (QStringList{"1-25首", "51-75首", "76-100首", "上の句から読む", "正解結果を記録する",
                                 "歌の意味を表示する", "作者を表示する"}));
  // A chosen setting holds the focus, so that a screen reader reads the control itself.
  Choose(menu, QStringLiteral("26-50首"));
  QVERIFY(f->CbUta2->isChecked());
  QCOMPARE(QApplication::focusWidget(), f->CbUta2);
  Choose(open(), QStringLiteral("下の句から読む（逆順）"));
  QVERIFY(f->RadioButton2->isChecked() && !f->RadioButton1->isChecked());
  QCOMPARE(QApplication::focusWidget(), f->RadioButton2);
  Choose(open(), QStringLiteral("作者を表示する"));
  QVERIFY(!f->CbDispAuthor->isChecked());
  QCOMPARE(QApplication::focusWidget(), f->CbDispAuthor);
  // The pace: a small input over the track bar's range, so a value beyond it is clamped.
  bool asked = false;
  QTimer::singleShot(0, [&] {
    auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!input) return;
    auto* spin = input->findChild<QSpinBox*>();
    asked = spin && spin->value() == 151;
    if (spin) spin->setValue(700);
    input->accept();
  });
  Choose(open(), QStringLiteral("詠む速さ: 151 ミリ秒…"));
  QVERIFY(asked);
  QCOMPARE(f->focusWidget(), f->TrackBar1);
  QCOMPARE(f->TrackBar1->Position(), 600);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("600"));
  Choose(open(), QStringLiteral("OK"));
  QVERIFY(!f->PnlConfig->isVisible());
  QCOMPARE(St().Interval, 600);
  QCOMPARE(St().UtaRange[2], 1);
  QCOMPARE(St().Yomijun, 0);
  QCOMPARE(St().DispSakusha, 0);
}

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"
