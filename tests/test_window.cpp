// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as laid out, its keyboard and focus rules, and its two views.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "support/ControlNames.h"
#include "support/Harness.h"

// Opens the real form through a Harness and compares it with fixed expectations: where its
// controls lie, how Tab, Enter and clicks move through it, what changes between the drill view and
// the settings view, and how its message boxes look. Each test makes its own Harness, so no window
// state passes from one to the next. Tests act through h.Press and h.Click, then read the form's
// controls, the focus widget or h.messages. Those with a _data partner run once per table row.
// Most tests rely on the state right after Open, with the start button focused and the settings
// panel hidden, which the layout table pins down.
class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the private slots as tests in this order and calls a slot named X_data before X
  // to fill its table, so both names of a pair must be changed together.
  void layout_data();
  void layout();
  void windowAndFonts();
  void settingsPanelOrder();
  void enterAtStartStartsTheDrill();
  void modifiedEnterEscapeAndHeldKeysPressNothing_data();
  void modifiedEnterEscapeAndHeldKeysPressNothing();
  void enterAfterClickingAnEditFieldDoesNothing();
  void tabVisitsOnlyEnabledDrillButtons();
  void settingsViewTabStops();
  void viewSwitchKeepsSize();
  void focusedButtonIsMarked_data();
  void focusedButtonIsMarked();
  void meaningPanelIsWhite();
  void aboutInBothViews();
  void messageBoxesFitTheirText_data();
  void messageBoxesFitTheirText();
  void quitButtonClosesLikeTheCloseButton();
};

namespace {
// What one control must look like right after Open. The word "form" as parent stands for the
// window itself, which Control() resolves.
struct Row {
  const char* name;
  const char* parent;
  // Relative to the parent, not to the window: CbUta1 at (8, 6) is measured inside PnlDivision,
  // which is itself placed inside PnlConfig.
  QRect geometry;
  QString text;
  QString hint;
  // The control's own shown or hidden flag, not whether it can be seen: BtnOK is true here
  // although its parent PnlConfig is hidden.
  bool visible;
  bool enabled;
  // Independent of enabled: BtnANSWER is disabled at the start and still counts as a tab stop,
  // while BtnSET is enabled and does not.
  bool tabStop;
};
}  // namespace
// Lets a whole Row travel through a test table column and QFETCH. The macro has to stand at global
// scope, so it follows the unnamed namespace instead of sitting in it.
Q_DECLARE_METATYPE(Row)

static QString Text(QWidget* w) {
  // Controls that are neither button, line edit nor label, such as the panels and the track bar,
  // fall through to a null QString. That compares equal to the "" in their rows, so layout() needs
  // no special case for them.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return QString();
}

// One row per control, so a wrong position in one does not stop the others from being checked.
void TestWindow::layout_data() {
  QTest::addColumn<Row>("row");
  const QString startHint =
      QStringLiteral("このボタンを押して始めます。下の句が分かったら、すぐエンターキーを押して下さい。");
  const Row rows[] = {
      {"Label2", "form", {256, 7, 30, 15}, "出題", "", true, true, false},
      {"Label3", "form", {368, 7, 30, 15}, "正解", "", true, true, false},
      {"LblYOMIBITO", "form", {16, 177, 4, 13}, "", "", true, true, false},
      {"ImgICON", "form", {510, 5, 32, 32}, "", "Pivra developers 2006-2026", true, true, false},
      {"LblPgTitle", "form", {126, 18, 260, 12}, "ピヴラ   Pivra120   ver.1.2    (2006/08/01)", "", false, true, false},
      {"LblCopyright", "form", {160, 46, 206, 12}, "(C) 2006-2026 Pivra developers", "", false, true, false},
      {"LblYomijun", "form", {488, 60, 4, 12}, "", "", true, true, false},
      {"LblOnInit", "form", {226, 120, 80, 12}, "初期化中．．．．", "", false, true, false},
      {"EdtKAMI", "form", {8, 50, 473, 29}, "[開始]を押してください。", "", true, true, false},
      {"EdtSHIMO", "form", {8, 90, 473, 29}, "", "", true, true, false},
      {"BtnQUIT", "form", {455, 213, 89, 25}, "終了", "終了します", true, true, false},
      {"BtnSTART", "form", {16, 4, 97, 33}, "開始", startHint, true, true, true},
      {"BtnANSWER", "form", {30, 207, 108, 32}, "下の句", "下の句を表示します。", true, false, true},
      {"EdtCOUNT", "form", {296, 4, 49, 23}, "0", "", true, true, false},
      {"BtnSUC", "form", {174, 207, 108, 32}, "正  解 ", "当たっていたらこのボタンを押します", true, false, true},
      {"EdtSUC", "form", {408, 4, 49, 23}, "0", "", true, true, false},
      {"BtnFAIL", "form", {318, 207, 108, 32}, "はずれ", "はずれていたらこのボタンを押します", true, false, true},
      {"EdtROUND", "form", {136, 4, 91, 23}, "", "", true, true, false},
      {"BtnSET", "form", {455, 181, 89, 25}, "設定", "いろいろな設定をします", true, true, false},
      {"PnlConfig", "form", {5, 248, 540, 140}, "", "", false, true, false},
      {"Pnlimi", "form", {8, 131, 537, 40}, "", "", true, true, false},
      {"Label1", "PnlConfig", {273, 13, 29, 12}, "ミリ秒", "ひと文字ずつ表示する間隔です", true, true, false},
      {"Label4", "PnlConfig", {16, 12, 45, 12}, "詠む速さ", "文字を表示するスピードを調節します", true, true, false},
      {"TrackBar1",
       "PnlConfig",
       {68, 8, 150, 22},
       "",
       "文字を表示するスピードを調節します。つまみを左右に動かしてください",
       true,
       true,
       false},
      {"EdtINTERVAL", "PnlConfig", {226, 9, 39, 21}, "150", "ひと文字ずつ表示する間隔です", true, true, false},
      {"PnlDivision", "PnlConfig", {334, 10, 95, 87}, "", "", true, true, false},
      {"CbUta1", "PnlDivision", {8, 6, 80, 14}, "1-25首", "1首から25首だけを出題します", true, true, false},
      {"CbUta2", "PnlDivision", {8, 26, 80, 14}, "26-50首", "26首から50首だけを出題します", true, true, false},
      {"CbUta3", "PnlDivision", {8, 46, 80, 14}, "51-75首", "51首から75首だけを出題します", true, true, false},
      {"CbUta4", "PnlDivision", {8, 66, 80, 14}, "76-100首", "76首から100首だけを出題します", true, true, false},
      {"BtnCLEAR",
       "PnlConfig",
       {30, 53, 90, 26},
       "初期化する",
       "全ての設定を一番最初の状態に戻します。（注意：キャンセル不可です）",
       true,
       true,
       false},
      {"CbSavePref",
       "PnlConfig",
       {150, 38, 153, 18},
       "正解結果を記録する",
       "正解・不正解を設定ファイルに保存します",
       true,
       true,
       false},
      {"BtnOK", "PnlConfig", {450, 38, 75, 26}, "OK", "設定を保存します", true, true, false},
      {"BtnCANCEL", "PnlConfig", {450, 76, 75, 26}, "Cancel", "設定を保存しません", true, true, false},
      {"CbDispImi", "PnlConfig", {150, 59, 153, 17}, "歌の意味を表示する", "歌の意味を表示します", true, true, false},
      {"CbDispAuthor",
       "PnlConfig",
       {150, 80, 153, 17},
       "作者を表示する",
       "作者（ピヴラ番号）、出典、「お姫様／坊主の別」を表示します",
       true,
       true,
       false},
      {"RadioGroup1", "PnlConfig", {60, 102, 370, 33}, "", "", true, true, false},
      {"RadioButton1",
       "PnlConfig",
       {75, 112, 118, 17},
       "上の句から読む",
       "通常の詠み方（上の句から下の句を当てます）",
       true,
       true,
       true},
      {"RadioButton2",
       "PnlConfig",
       {238, 112, 160, 17},
       "下の句から読む（逆順）",
       "逆の詠み方（下の句から上の句を当てます）",
       true,
       true,
       false},
      {"LblImi", "Pnlimi", {6, 6, 4, 12}, "", "", true, true, false},
      {"Lblimi2", "Pnlimi", {6, 22, 4, 12}, "", "", true, true, false},
  };
  // The control's name doubles as the row's tag, so a failure names the control, and passing
  // layout:BtnOK to the test program runs that row alone.
  for (const Row& r : rows) QTest::newRow(r.name) << r;
}

namespace {
// findChild searches descendants at any depth, so CbUta1 is found two panels down, but it never
// returns the window itself; hence the separate case for "form". An unknown name gives null.
QWidget* Control(TStudyFrm* f, const char* name) {
  if (qstrcmp(name, "form") == 0) return f;
  return f->findChild<QWidget*>(QLatin1String(name));
}
}  // namespace

void TestWindow::layout() {
  QFETCH(Row, row);
  Harness h;
  TStudyFrm* f = h.Open();
  QWidget* w = Control(f, row.name);
  // QVERIFY leaves the test when it fails, so the lines below can use w without a further check.
  QVERIFY(w);
  // Checked before the position, because the expected geometry means something only relative to
  // the right parent.
  QCOMPARE(w->parentWidget(), Control(f, row.parent));
  // Labels are the one kind allowed to differ in size from the table; other controls must match to
  // the pixel.
  if (auto* label = qobject_cast<platform::TLabel*>(w)) {
    // Labels keep their place and grow, never shrink, to fit their text in the stand-in fonts.
    QCOMPARE(w->pos(), row.geometry.topLeft());
    // Growth is bounded as well: Label2, 30 by 15 in the table, may measure up to 38 by 19.
    // Without the upper bound a label could spread over its neighbour unnoticed.
    QVERIFY(w->width() >= row.geometry.width() && w->height() >= row.geometry.height());
    QVERIFY(w->width() <= row.geometry.width() + 8 && w->height() <= row.geometry.height() + 4);
    const QFontMetrics fm(label->font());
    QVERIFY(fm.horizontalAdvance(label->text()) <= w->width() && fm.height() <= w->height());
  } else {
    QCOMPARE(w->geometry(), row.geometry);
  }
  QCOMPARE(Text(w), row.text);
  QCOMPARE(w->toolTip(), row.hint);
  // isHidden() reads the control's own flag. isVisible() would be false for everything inside the
  // hidden PnlConfig and could not tell those controls apart.
  QCOMPARE(!w->isHidden(), row.visible);
  QCOMPARE(w->isEnabled(), row.enabled);
  QCOMPARE(platform::IsTabStop(w), row.tabStop);
}

void TestWindow::windowAndFonts() {
  Harness h;
  TStudyFrm* f = h.Open();
  QCOMPARE(f->windowTitle(), QStringLiteral("ピヴラ   version 1.2"));
  QCOMPARE(f->size(), QSize(551, 245));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  QCOMPARE(f->minimumSize(), f->maximumSize());  // fixed
  QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(f->windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!f->windowIcon().isNull());
  QCOMPARE(f->ImgICON->pixmap().size(), QSize(32, 32));
  // Its controls, all children of the window.
  QStringList children;
  // The search is recursive and also returns widgets without a name, as empty strings, so an
  // unnamed helper widget added to the form makes the comparison fail. Both lists are sorted
  // because only membership matters here; order is the subject of settingsPanelOrder().
  for (QWidget* w : f->findChildren<QWidget*>()) children << w->objectName();
  children.sort();
  QStringList expected = ControlNames();
  expected.sort();
  QCOMPARE(children, expected);
  // Each entry holds a control, the face it asks for, the size in pixels and the family that must
  // actually be used for it.
  const std::tuple<QWidget*, QString, int, QString> fonts[] = {
      {f->Label2, "ＭＳ Ｐゴシック", 15, "IPAPGothic"},   {f->EdtROUND, "ＭＳ Ｐゴシック", 15, "IPAPGothic"},
      {f->BtnSTART, "ＭＳ Ｐゴシック", 13, "IPAPGothic"}, {f->EdtINTERVAL, "ＭＳ Ｐゴシック", 13, "IPAPGothic"},
      {f->EdtKAMI, "ＭＳ 明朝", 21, "IPAMincho"},         {f->LblYOMIBITO, "ＭＳ Ｐ明朝", 13, "IPAPMincho"},
      {f->CbUta1, "ＭＳ Ｐゴシック", 12, "IPAPGothic"},   {f->BtnOK, "ＭＳ Ｐゴシック", 12, "IPAPGothic"}};
  for (const auto& [w, face, px, real] : fonts) {
    QCOMPARE(w->font().family(), face);
    QCOMPARE(w->font().pixelSize(), px);
    // font() returns the face that was requested, while QFontInfo returns the one that was
    // matched. The test therefore needs the IPA fonts to be available and the requested faces to
    // resolve to them.
    QCOMPARE(QFontInfo(w->font()).family(), real);
  }
}

// The settings panel's controls lie in the layout's order (a later one above an earlier one, the
// labels beneath all), and the focus moves through the window's controls in the layout's tab order.
void TestWindow::settingsPanelOrder() {
  Harness h;
  TStudyFrm* f = h.Open();
  QStringList stacked;
  // Qt keeps child widgets in stacking order, the first at the bottom, so reading the list in
  // sequence gives the order in which they overlap. Children that are not widgets are skipped.
  for (QObject* o : f->PnlConfig->children())
    if (o->isWidgetType()) stacked << o->objectName();
  QCOMPARE(stacked, (QStringList{"Label1", "Label4", "TrackBar1", "EdtINTERVAL", "PnlDivision", "BtnCLEAR",
                                 "CbSavePref", "BtnOK", "BtnCANCEL", "CbDispImi", "CbDispAuthor", "RadioGroup1",
                                 "RadioButton1", "RadioButton2"}));
  QStringList chain;
  QWidget* w = f->BtnSTART;
  // The focus chain is a ring that also passes through the window and through widgets that take no
  // focus. The body must run once before the test, since the walk starts on the very button that
  // ends it.
  do {
    if (w->focusPolicy() != Qt::NoFocus && w != f) chain << w->objectName();
    w = w->nextInFocusChain();
  } while (w != f->BtnSTART);
  // The chain ignores enabled and visible states: BtnANSWER is listed while disabled, and the
  // settings controls while their panel is hidden. It also holds the edit fields, which take the
  // focus by click but are not tab stops.
  QCOMPARE(chain, (QStringList{"BtnSTART",  "BtnANSWER", "BtnSUC",       "BtnFAIL",      "EdtSHIMO",
                               "EdtKAMI",   "BtnQUIT",   "EdtCOUNT",     "EdtSUC",       "EdtROUND",
                               "BtnSET",    "TrackBar1", "EdtINTERVAL",  "CbUta1",       "CbUta2",
                               "CbUta3",    "CbUta4",    "BtnCLEAR",     "CbSavePref",   "BtnOK",
                               "BtnCANCEL", "CbDispImi", "CbDispAuthor", "RadioButton1", "RadioButton2"}));
}

// No click or Tab comes before the Enter, so the start button has to hold the focus as soon as the
// window opens. The count reads 1 once the first question has been put, before any answer is
// marked.
void TestWindow::enterAtStartStartsTheDrill() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
  QVERIFY(!f->BtnSTART->isEnabled());
}

// The held column becomes the event's auto-repeat flag, which is how Qt marks the key presses
// produced by a key kept down.
void TestWindow::modifiedEnterEscapeAndHeldKeysPressNothing_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::addColumn<bool>("held");
  QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
  QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
  QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
  // The keypad's Enter has its own key code and carries KeypadModifier, so code that looks for
  // modifiers must tell that flag from a real Ctrl, Shift or Alt.
  QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
  QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false;
  QTest::newRow("held Enter") << int(Qt::Key_Return) << 0 << true;
}

void TestWindow::modifiedEnterEscapeAndHeldKeysPressNothing() {
  QFETCH(int, key);
  QFETCH(int, mods);
  QFETCH(bool, held);
  Harness h;
  TStudyFrm* f = h.Open();
  // Built by hand because the auto-repeat flag has to be set on the event itself. Both halves are
  // sent, as a button may act on the release and not on the press.
  QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods), QString(), held);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(mods), QString(), held);
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  // The focus is looked up again, so if the press moved it, the release goes to the new holder, as
  // it would from a keyboard.
  QApplication::sendEvent(QApplication::focusWidget(), &release);
  // An untouched prompt, a start button still enabled and no message box together show that no
  // button was pressed.
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QVERIFY(f->BtnSTART->isEnabled());
  QVERIFY(h.messages.empty());
}

// With the focus in an edit field, Enter must not be passed on to the start button, nor Space.
// Either would begin a round and replace the prompt in EdtKAMI.
void TestWindow::enterAfterClickingAnEditFieldDoesNothing() {
  Harness h;
  TStudyFrm* f = h.Open();
  // The casts give both list elements one type, which a braced list in a range-based for requires.
  for (QWidget* field : {static_cast<QWidget*>(f->EdtKAMI), static_cast<QWidget*>(f->EdtCOUNT)}) {
    h.Click(field);
    QCOMPARE(QApplication::focusWidget(), field);
    h.Press(Qt::Key_Return);
    h.Press(Qt::Key_Space);
    QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  }
  // Tab brings the focus back to a push button, and Enter works again.
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
}

void TestWindow::tabVisitsOnlyEnabledDrillButtons() {
  Harness h;
  TStudyFrm* f = h.Open();
  // S0: the start button is the only enabled tab stop.
  for (int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
    // Qt reports Shift+Tab as Key_Backtab, so both directions are covered. With a single stop,
    // either one has to come back to the same button.
    h.Press(key);
    QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  }
  h.Press(Qt::Key_Return);  // the question is shown in full: answer, correct and wrong enabled
  QCOMPARE(QApplication::focusWidget(), f->BtnANSWER);
  // These two are enabled yet missing from the cycle below: being enabled is not enough, a control
  // must also be a tab stop.
  QVERIFY(f->BtnSET->isEnabled() && f->BtnQUIT->isEnabled());
  QList<QWidget*> forward, backward;
  // Six presses go twice round the three buttons and end on BtnANSWER. The backward walk starts
  // from there, which is why it reads はずれ, 正解, 下の句.
  for (int i = 0; i < 6; ++i) {
    h.Press(Qt::Key_Tab);
    forward << QApplication::focusWidget();
  }
  for (int i = 0; i < 3; ++i) {
    h.Press(Qt::Key_Tab, Qt::ShiftModifier);
    backward << QApplication::focusWidget();
  }
  const QList<QWidget*> cycle{f->BtnSUC, f->BtnFAIL, f->BtnANSWER, f->BtnSUC, f->BtnFAIL, f->BtnANSWER};
  QCOMPARE(forward, cycle);
  QCOMPARE(backward, (QList<QWidget*>{f->BtnFAIL, f->BtnSUC, f->BtnANSWER}));
}

void TestWindow::settingsViewTabStops() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  QCOMPARE(QApplication::focusWidget(), f->BtnOK);
  // RadioButton1 is a tab stop when the window opens, as its layout row says, but loses that on
  // the way into the settings view. That leaves OK and Cancel as the stops Tab alternates between.
  QVERIFY(!platform::IsTabStop(f->RadioButton1) && !platform::IsTabStop(f->RadioButton2));
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f->BtnCANCEL);
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f->BtnOK);
  // Choosing the other radio button makes it a tab stop again.
  h.Click(f->RadioButton2);
  QVERIFY(platform::IsTabStop(f->RadioButton2) && !platform::IsTabStop(f->RadioButton1));
  // RadioButton2 is last in the focus chain, so Tab wraps round to OK. Two more presses go by way
  // of Cancel back to the radio button, passing the check boxes between them, which are not stops.
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f->BtnOK);
  h.Press(Qt::Key_Tab);
  h.Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f->RadioButton2);
  // Enter on a check box does nothing.
  h.Click(f->CbDispImi);
  // The click has turned the box off. The Enter that follows must neither turn it on again nor
  // press OK, which would close the panel.
  QVERIFY(!f->CbDispImi->isChecked());
  h.Press(Qt::Key_Return);
  QVERIFY(!f->CbDispImi->isChecked());
  QVERIFY(f->PnlConfig->isVisible());
}

void TestWindow::viewSwitchKeepsSize() {
  Harness h;
  TStudyFrm* f = h.Open();
  const QSize size = f->size();
  // The controls that belong to the drill view alone. ImgICON is left out because it stays visible
  // in both views and is checked separately.
  const QList<QWidget*> drill{f->BtnSTART, f->EdtROUND, f->Label2,  f->Label3,      f->EdtCOUNT,  f->EdtSUC,
                              f->EdtKAMI,  f->EdtSHIMO, f->Pnlimi,  f->LblYOMIBITO, f->BtnANSWER, f->BtnSUC,
                              f->BtnFAIL,  f->BtnSET,   f->BtnQUIT, f->LblYomijun};
  h.Click(f->BtnSET);
  QCOMPARE(f->size(), size);
  for (QWidget* w : drill) QVERIFY(!w->isVisible());
  QVERIFY(f->PnlConfig->isVisible() && f->LblPgTitle->isVisible() && f->LblCopyright->isVisible());
  // The panel moves up from y 248 to 101. With its height of 140 its last row is 240, inside the
  // window's 245; at its parked position it would lie wholly outside, since the window does not
  // grow.
  QCOMPARE(f->PnlConfig->pos(), QPoint(5, 101));
  QVERIFY(f->ImgICON->isVisible());
  // The settings panel fits in the client area.
  QVERIFY(f->PnlConfig->geometry().bottom() < f->height());
  h.Click(f->BtnCANCEL);
  QCOMPARE(f->size(), size);
  for (QWidget* w : drill) QVERIFY(w->isVisible());
  QVERIFY(!f->PnlConfig->isVisible() && !f->LblPgTitle->isVisible() && !f->LblCopyright->isVisible());
  // Cancel has to put the panel back where the layout table has it, so that a second visit to the
  // settings starts from the same state.
  QCOMPARE(f->PnlConfig->pos(), QPoint(5, 248));
  // Cancel sets no focus and changes no enabled state.
  QCOMPARE(ButtonStates(f).remove('*'), QStringLiteral("START=on ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
}

void TestWindow::focusedButtonIsMarked_data() {
  QTest::addColumn<bool>("early");      // the answer asked for while the question is shown
  QTest::addColumn<int>("answers");     // Enter presses after the question: none, or the answer
  QTest::addColumn<QString>("marked");  // which of 正解 and はずれ holds the focus
  QTest::newRow("question shown: the answer button focused") << false << 0 << "";
  QTest::newRow("answer after the question: はずれ focused") << false << 1 << "FAIL";
  // The Enter that asks early is already the request for the answer, so no further press follows
  // the question.
  QTest::newRow("early answer: 正解 focused") << true << 0 << "SUC";
}

// Driven by Enter alone (no Tab, which would make any style show its focus frame), the button
// that Enter will press is told apart from the other: the focused one of 正解 and はずれ looks
// different from the other where their captions do not reach, and the two look alike while
// neither has the focus. No button becomes the window's default.
void TestWindow::focusedButtonIsMarked() {
  QFETCH(bool, early);
  QFETCH(int, answers);
  QFETCH(QString, marked);
  Harness h;
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  // Runs while the Press below is still showing the question, so the key is queued for the running
  // question to receive. The enabled check keeps it from being sent when no answer can be asked
  // for.
  kami.onChange = [&](const QString& t) {
    if (early && t.size() == 3 && f->BtnANSWER->isEnabled()) h.QueuePress(Qt::Key_Return);
  };
  h.Press(Qt::Key_Return);
  for (int i = 0; i < answers; ++i) h.Press(Qt::Key_Return);
  // Both must be enabled before their looks are compared; a greyed button would differ from the
  // other for a reason unrelated to the focus.
  QVERIFY(f->BtnSUC->isEnabled() && f->BtnFAIL->isEnabled());
  QWidget* focus = QApplication::focusWidget();
  QCOMPARE(focus == f->BtnSUC ? "SUC" : focus == f->BtnFAIL ? "FAIL" : "", marked);
  // The two must look alike exactly when neither is expected to hold the focus. Captions are left
  // out of the comparison because they differ in any case.
  QCOMPARE(SameOutsideCaptions(f->BtnSUC, f->BtnFAIL), marked.isEmpty());
  // A default button may be drawn with a frame of its own and can take an Enter meant for another
  // control, which would blur what the focus mark tells the user.
  for (auto* b : f->findChildren<QPushButton*>()) QVERIFY(!b->isDefault() && !b->autoDefault());
}

// The meaning panel and its two lines are white, read from the window as it is drawn.
void TestWindow::meaningPanelIsWhite() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(2));  // two meaning lines
  TStudyFrm* f = h.Open();
  // The first Enter shows the question and the second asks for the answer, after which the meaning
  // lines are filled.
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  // Without text the labels would be almost empty areas, and a white result would say little about
  // how the lines are drawn.
  QVERIFY(!f->LblImi->text().isEmpty() && !f->Lblimi2->text().isEmpty());
  const QImage shot = f->grab().toImage();
  const QRect inside = f->Pnlimi->geometry().adjusted(2, 2, -2, -2);  // within its bevel
  // The most common colour is taken so that the pixels of the text do not matter.
  QCOMPARE(MostCommonColour(shot, inside), QColor(Qt::white));
  // The labels are children of Pnlimi, so their positions are mapped to the window before the
  // screenshot is sampled.
  for (QWidget* l : {static_cast<QWidget*>(f->LblImi), static_cast<QWidget*>(f->Lblimi2)})
    QCOMPARE(MostCommonColour(shot, QRect(l->mapTo(f, QPoint(0, 0)), l->size())), QColor(Qt::white));
  // The window around it keeps the button face.
  QCOMPARE(MostCommonColour(shot, QRect(0, 0, 8, 245)), f->palette().color(QPalette::Button));
}

void TestWindow::aboutInBothViews() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->ImgICON);
  h.Click(f->BtnSET);
  // The second click comes with the settings view open. The Harness records the messages instead
  // of showing a box, so the clicks return and both can be compared afterwards.
  h.Click(f->ImgICON);
  QCOMPARE(h.messages.size(), size_t(2));
  for (const auto& m : h.messages) {
    QCOMPARE(m.text, QStringLiteral("ピヴラ   Pivra120   version 1.2      Copyright (C) 2006-2026 Pivra developers"));
    QCOMPARE(m.kind, platform::MessageKind::Plain);
    QCOMPARE(m.title, QStringLiteral("test_window"));
  }
  QVERIFY(f->PnlConfig->isVisible());  // the about box changes nothing
}

void TestWindow::messageBoxesFitTheirText_data() {
  QTest::addColumn<QString>("text");  // empty: the about box, opened by a click on the icon
  QTest::addColumn<bool>("error");
  QTest::addColumn<bool>("oneLine");
  QTest::newRow("about") << QString() << false << true;
  QTest::newRow("hundredth round") << "100回目が終わりました。やり直す時は設定を押して初期化してください" << false
                                   << true;
  // Padded on both sides with full-width spaces. The comparison with the label's text also shows
  // that this padding reaches the box unchanged.
  QTest::newRow("round over") << "　　　　　詠み終えました。　　　　　" << false << true;
  // A run of 300 letters without a space makes the path too long for one line, so this row expects
  // a wrapped text in a box that still fits on the screen.
  QTest::newRow("error with a very long path")
      << QStringLiteral("/home/user/%1/Pivra100.ini に書き込めません").arg(QString(300, u'x')) << true << false;
}

// The real modal box, as the user gets it: a text without a line break stays on one line,
// however long, unless it is wider than the screen; the box always fits on the screen.
void TestWindow::messageBoxesFitTheirText() {
  QFETCH(QString, text);
  QFETCH(bool, error);
  QFETCH(bool, oneLine);
  Harness h;
  TStudyFrm* f = h.Open();
  // Has to follow the creation of the Harness, as its hook would otherwise record the text and no
  // box would appear to measure.
  platform::SetMessageHook(nullptr);  // the real box
  QString seenText;
  bool wholeLine = false, onScreen = false, oneButton = false;
  QTimer look;
  look.setInterval(10);
  // A modal box runs its own event loop and holds up the call that opened it, so the measuring has
  // to happen from a timer that fires inside that loop.
  connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The first ticks may come before the box is on the screen; the timer simply tries again 10 ms
    // later.
    if (!box || !box->isVisible()) return;
    // Stopped only once a box has been found, so an inactive timer is the proof, checked after the
    // call returns, that the lambda saw one.
    look.stop();
    // The object name Qt itself gives to the label that holds a message box's main text.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    seenText = label->text();
    // The whole text has room on one line of the label.
    wholeLine = QFontMetrics(label->font(), label).horizontalAdvance(seenText) <= label->contentsRect().width() &&
                label->height() < 2 * QFontMetrics(label->font(), label).lineSpacing();
    // The frame is included, so the title bar and borders have to fit on the screen too, not just
    // the contents.
    onScreen = box->screen()->availableGeometry().contains(box->frameGeometry());
    oneButton = box->buttons().size() == 1;
    // Ends the box's event loop, which lets the click or the Show call below return.
    box->done(QMessageBox::Ok);
  });
  // Must be running before the box opens, because the next statement does not return until the box
  // is closed.
  look.start();
  if (text.isEmpty())
    h.Click(f->ImgICON);
  else if (error)
    platform::ShowError(text);
  else
    platform::ShowMessage(text);
  QVERIFY(!look.isActive());  // the box was there, and closed
  QCOMPARE(seenText, text.isEmpty() ? texts::AboutText() : text);
  QCOMPARE(wholeLine, oneLine);
  QVERIFY(onScreen);
  QVERIFY(oneButton);
}

void TestWindow::quitButtonClosesLikeTheCloseButton() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnQUIT);
  QVERIFY(f->IsClosed());
  QVERIFY(!f->isVisible());
  // No settings were written beforehand, so the text read here comes from the close that the
  // button caused: quitting must save just as closing the window does.
  QVERIFY(h.ReadIni().startsWith("[Pivra100]\r\nSavePref=1\r\n"));
}

// Supplies main() with a QApplication and runs the slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
