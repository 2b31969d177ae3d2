// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The control layer: keys on push buttons, radio buttons, the track bar, the tick counter and
// the code page 932 helpers.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/system/Clock.h"
#include "core/system/Cp932.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/HeldKeys.h"
#include "platform/Termination.h"
#include "support/Harness.h"

using namespace platform;

class TestPlatform : public QObject {
  Q_OBJECT

 private slots:
  void buttonKeys_data();
  void buttonKeys();
  void enterOnOtherControlsPressesNothing();
  void heldKeyPressesOnce_data();
  void heldKeyPressesOnce();
  void pressTimeComesFromTheXServer();
  void heldEnterLeavesAMessageBoxOpen_data();
  void heldEnterLeavesAMessageBoxOpen();
  void radioButtonsExcludeAndFollowTabStop();
  void radioButtonClickAndArrows();
  void trackBarClampsAndReportsOnlyChanges();
  void waitIsStrictlyLongerThanInterval_data();
  void waitIsStrictlyLongerThanInterval();
  void systemClockSleepsUntilTick();
  void waitSleepsInsteadOfPolling_data();
  void waitSleepsInsteadOfPolling();
  void systemClockWaitGivesTheProcessorAway();
  void leadBytesAndByteKinds();
  void cp932RoundTrip();
  void titleFromExecutable_data();
  void titleFromExecutable();
  void messageHookReceivesTitleAndKind();
  void ignoredHangupStaysIgnored();
};

namespace {
struct KeyCase {
  int key;
  Qt::KeyboardModifiers mods;
  bool autoRepeat;
  int clicks;
};
}  // namespace
Q_DECLARE_METATYPE(KeyCase)

void TestPlatform::buttonKeys_data() {
  QTest::addColumn<KeyCase>("c");
  QTest::newRow("Return") << KeyCase{Qt::Key_Return, Qt::NoModifier, false, 1};
  QTest::newRow("keypad Enter") << KeyCase{Qt::Key_Enter, Qt::KeypadModifier, false, 1};
  QTest::newRow("space") << KeyCase{Qt::Key_Space, Qt::NoModifier, false, 1};
  QTest::newRow("Shift+Return") << KeyCase{Qt::Key_Return, Qt::ShiftModifier, false, 0};
  QTest::newRow("Ctrl+Return") << KeyCase{Qt::Key_Return, Qt::ControlModifier, false, 0};
  QTest::newRow("Alt+Return") << KeyCase{Qt::Key_Return, Qt::AltModifier, false, 0};
  QTest::newRow("Escape") << KeyCase{Qt::Key_Escape, Qt::NoModifier, false, 0};
  QTest::newRow("held Return") << KeyCase{Qt::Key_Return, Qt::NoModifier, true, 0};
  QTest::newRow("held space") << KeyCase{Qt::Key_Space, Qt::NoModifier, true, 0};
  QTest::newRow("letter") << KeyCase{Qt::Key_A, Qt::NoModifier, false, 0};
}

void TestPlatform::buttonKeys() {
  QFETCH(KeyCase, c);
  QWidget window;
  auto* button = new TButton(QStringLiteral("b"), &window);
  window.show();
  button->setFocus();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QSignalSpy clicked(button, &QPushButton::clicked);
  QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString(), c.autoRepeat);
  QKeyEvent release(QEvent::KeyRelease, c.key, c.mods, QString(), c.autoRepeat);
  QApplication::sendEvent(button, &press);
  QApplication::sendEvent(button, &release);
  QCOMPARE(clicked.count(), c.clicks);
}

void TestPlatform::enterOnOtherControlsPressesNothing() {
  QWidget window;
  auto* button = new TButton(QStringLiteral("b"), &window);
  auto* edit = new TEdit(&window);
  auto* check = new TCheckBox(QStringLiteral("c"), &window);
  auto* track = new TTrackBar(0, 600, &window);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QSignalSpy clicked(button, &QPushButton::clicked);
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(check), static_cast<QWidget*>(track)}) {
    // A click gives these controls the focus although none is a tab stop.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(QApplication::focusWidget(), w);
    const bool checked = check->isChecked();
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(check->isChecked(), checked);
    QCOMPARE(QApplication::focusWidget(), w);
  }
  QCOMPARE(clicked.count(), 0);
}

namespace {
// One thing that happens to the keyboard, as the window system reports it to the window.
struct Stroke {
  // Copies: the toolkit's events held by a screen reader's bridge arrive now, stamped 0.
  enum Kind { Down, Up, Elsewhere, FocusButton, Copies } kind;
  int key = Qt::Key_Return;
  ulong time = 0;
  bool markedRepeat = false;
  // How the key reaches the program:
  // - Toolkit: the toolkit's event alone, with its time stamp (no X server);
  // - X: the X server's event, then the toolkit's with the same stamp unless the program
  //   dropped the X event;
  // - XOnly: the X server's event only (the toolkit drops a key that reaches a window behind
  //   a modal box);
  // - Reposted: the toolkit's event stamped 0 and no X event (a bridge's copy);
  // - XLater: the X server's event now, the toolkit's copy (stamped 0) at the next Copies.
  enum Via { Toolkit, X, XOnly, Reposted, XLater } via = Toolkit;
};
Stroke Dn(int key, ulong t, bool marked = false) { return {Stroke::Down, key, t, marked}; }
Stroke Up(int key, ulong t, bool marked = false) { return {Stroke::Up, key, t, marked}; }
Stroke Via(Stroke s, Stroke::Via via) {
  s.via = via;
  return s;
}
// Every key stroke of the list delivered the same way.
std::vector<Stroke> All(Stroke::Via via, std::vector<Stroke> strokes) {
  for (Stroke& s : strokes)
    if (s.kind == Stroke::Down || s.kind == Stroke::Up) s.via = via;
  return strokes;
}

// The keycodes of an X11 server with a PC keyboard.
quint32 X11Keycode(int key) { return key == Qt::Key_Return ? 36 : key == Qt::Key_Enter ? 104 : 65; }

// The key as X11 sends it (a key event over the wire: type 2 or 3, keycode, time), seen by the
// application's native event filters only. True when a filter dropped it.
bool SendX(const Stroke& s) {
  unsigned char wire[32] = {static_cast<unsigned char>(s.kind == Stroke::Down ? 2 : 3),
                            static_cast<unsigned char>(X11Keycode(s.key))};
  const quint32 time = static_cast<quint32>(s.time);
  std::memcpy(wire + 4, &time, sizeof time);
  qintptr result = 0;
  return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", wire, &result);
}

// Delivers a key the way the window system does: to the window, which hands it to its focus.
void SendToWindow(QWidget* window, const Stroke& s, ulong time) {
  const bool keypad = s.key == Qt::Key_Enter;
  QKeyEvent e(s.kind == Stroke::Down ? QEvent::KeyPress : QEvent::KeyRelease, s.key,
              keypad ? Qt::KeypadModifier : Qt::NoModifier, X11Keycode(s.key), 0, 0,
              s.key == Qt::Key_Space ? QStringLiteral(" ") : QString(), s.markedRepeat);
  e.setTimestamp(time);
  QApplication::sendEvent(window->windowHandle(), &e);
}
void SendToWindow(QWidget* window, const Stroke& s) { SendToWindow(window, s, s.time); }

// Another application takes the keyboard.
void LoseKeyboard() {
  QApplicationStateChangeEvent e(Qt::ApplicationInactive);
  QApplication::sendEvent(qApp, &e);
  QEvent d(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &d);
}

// Delivers the strokes to the window; the bridge's copies wait in `held` until a Copies stroke.
void Deliver(QWidget* window, const Stroke& s, std::vector<Stroke>& held) {
  switch (s.via) {
    case Stroke::Toolkit:
      SendToWindow(window, s);
      break;
    case Stroke::X:
      if (!SendX(s)) SendToWindow(window, s);
      break;
    case Stroke::XOnly:
      SendX(s);
      break;
    case Stroke::Reposted:
      SendToWindow(window, s, 0);
      break;
    case Stroke::XLater:
      if (!SendX(s)) held.push_back(s);
      break;
  }
}
}  // namespace
Q_DECLARE_METATYPE(std::vector<Stroke>)

void TestPlatform::heldKeyPressesOnce_data() {
  const int R = Qt::Key_Return, E = Qt::Key_Enter, S = Qt::Key_Space;
  const Stroke copies{Stroke::Copies};
  QTest::addColumn<std::vector<Stroke>>("strokes");
  QTest::addColumn<bool>("onButton");  // the first press finds the focus on the button
  QTest::addColumn<int>("clicks");
  // Detectable auto-repeat: presses with no release between them.
  QTest::newRow("Enter held, repeats as presses")
      << std::vector{Dn(R, 10), Dn(R, 260), Dn(R, 293), Up(R, 300)} << true << 1;
  // Release/press pairs that the toolkit recognised as auto-repeat.
  QTest::newRow("Enter held, marked pairs")
      << std::vector{Dn(R, 10), Up(R, 260, true), Dn(R, 260, true), Up(R, 293, true), Dn(R, 293, true), Up(R, 300)}
      << true << 1;
  // Pairs it did not recognise: the X server stamps the release and the next press alike.
  QTest::newRow("Enter held, unmarked pairs")
      << All(Stroke::X, {Dn(R, 10), Up(R, 260), Dn(R, 260), Up(R, 293), Dn(R, 293), Up(R, 300)}) << true << 1;
  QTest::newRow("keypad Enter held") << std::vector{Dn(E, 10), Dn(E, 260), Dn(E, 293), Up(E, 300)} << true << 1;
  QTest::newRow("keypad Enter held, X server")
      << All(Stroke::X, {Dn(E, 10), Dn(E, 260), Dn(E, 293), Up(E, 300)}) << true << 1;
  // The button clicks on the release of the space bar, once.
  QTest::newRow("space held, repeats as presses")
      << std::vector{Dn(S, 10), Dn(S, 260), Dn(S, 293), Up(S, 300)} << true << 1;
  QTest::newRow("space held, marked pairs")
      << std::vector{Dn(S, 10), Up(S, 260, true), Dn(S, 260, true), Up(S, 300)} << true << 1;
  QTest::newRow("space held, unmarked pairs")
      << All(Stroke::X, {Dn(S, 10), Up(S, 260), Dn(S, 260), Up(S, 293), Dn(S, 293), Up(S, 300)}) << true << 1;
  QTest::newRow("two strokes of Enter") << std::vector{Dn(R, 10), Up(R, 50), Dn(R, 100), Up(R, 140)} << true << 2;
  QTest::newRow("two strokes of Enter, X server")
      << All(Stroke::X, {Dn(R, 10), Up(R, 50), Dn(R, 100), Up(R, 140)}) << true << 2;
  QTest::newRow("Return and keypad Enter are two keys")
      << std::vector{Dn(R, 10), Dn(E, 20), Dn(R, 260), Dn(E, 270), Up(R, 300), Up(E, 310)} << true << 2;
  // The first press went to a field and pressed nothing; the focus then moves to the button
  // while the key is still held.
  QTest::newRow("held Enter that pressed nothing")
      << std::vector{Dn(R, 10), Stroke{Stroke::FocusButton}, Dn(R, 260), Dn(R, 293), Up(R, 300)} << false << 0;
  QTest::newRow("held Enter that pressed nothing, X server")
      << All(Stroke::X, {Dn(R, 10), Stroke{Stroke::FocusButton}, Dn(R, 260), Dn(R, 293), Up(R, 300)}) << false << 0;
  // The release went to another application: the next stroke here is a new one.
  QTest::newRow("release dropped by the toolkit")
      << std::vector{Dn(R, 10), Via(Up(R, 50), Stroke::XOnly), Dn(R, 900), Up(R, 950)} << true << 2;
  // Enter on a button that opens a box: the X server's release is read before the toolkit
  // delivers the press, and the toolkit then drops the release behind the box.
  QTest::newRow("release read before the press, dropped behind a box")
      << std::vector{Via(Dn(R, 10), Stroke::XLater), Via(Up(R, 50), Stroke::XOnly), copies, Via(Dn(R, 900), Stroke::X),
                     Via(Up(R, 950), Stroke::X)}
      << true << 2;
  QTest::newRow("keyboard lost while held")
      << std::vector{Dn(R, 10), Dn(R, 260), Stroke{Stroke::Elsewhere}, Dn(R, 2000), Up(R, 2040)} << true << 2;
  // A screen reader's bridge holds every key and posts a copy stamped 0, with no X event
  // (other window systems) or after the X server's events (X11).
  QTest::newRow("re-posted: two strokes of Enter")
      << All(Stroke::Reposted, {Dn(R, 10), Up(R, 50), Dn(R, 100), Up(R, 140)}) << true << 2;
  QTest::newRow("re-posted: three strokes of space")
      << All(Stroke::Reposted, {Dn(S, 10), Up(S, 50), Dn(S, 100), Up(S, 140), Dn(S, 200), Up(S, 240)}) << true << 3;
  QTest::newRow("re-posted: Enter held, repeats as presses")
      << All(Stroke::Reposted, {Dn(R, 10), Dn(R, 260), Dn(R, 293), Up(R, 300)}) << true << 1;
  QTest::newRow("re-posted: Enter held, marked pairs")
      << All(Stroke::Reposted, {Dn(R, 10), Up(R, 260, true), Dn(R, 260, true), Up(R, 300)}) << true << 1;
  QTest::newRow("re-posted late: two strokes of Enter")
      << All(Stroke::XLater, {Dn(R, 10), Up(R, 50), Dn(R, 100), Up(R, 140), copies}) << true << 2;
  QTest::newRow("re-posted late: Enter held, unmarked pairs")
      << All(Stroke::XLater, {Dn(R, 10), Up(R, 260), Dn(R, 260), Up(R, 293), Dn(R, 293), Up(R, 300), copies}) << true
      << 1;
  QTest::newRow("re-posted late: Enter held, then a new stroke")
      << All(Stroke::XLater, {Dn(R, 10), Dn(R, 260), Dn(R, 293), Up(R, 300), Dn(R, 400), Up(R, 450), copies}) << true
      << 2;
  QTest::newRow("re-posted late: space held, then a new stroke")
      << All(Stroke::XLater, {Dn(S, 10), Dn(S, 260), Up(S, 300), Dn(S, 400), Up(S, 450), copies}) << true << 2;
}

// Keys delivered to the window as the window system delivers them, repeats included.
void TestPlatform::heldKeyPressesOnce() {
  QFETCH(std::vector<Stroke>, strokes);
  QFETCH(bool, onButton);
  QFETCH(int, clicks);
  HeldKeys::Install();
  LoseKeyboard();  // nothing held from the row before
  QWidget window;
  auto* button = new TButton(QStringLiteral("b"), &window);
  auto* edit = new TEdit(&window);
  edit->move(0, 40);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  (onButton ? static_cast<QWidget*>(button) : edit)->setFocus();
  QSignalSpy clicked(button, &QPushButton::clicked);
  std::vector<Stroke> held;
  for (const Stroke& s : strokes) {
    if (s.kind == Stroke::Elsewhere) {
      LoseKeyboard();
    } else if (s.kind == Stroke::FocusButton) {
      button->setFocus();
    } else if (s.kind == Stroke::Copies) {
      for (const Stroke& c : held) SendToWindow(&window, c, 0);
      held.clear();
    } else {
      Deliver(&window, s, held);
    }
  }
  QCOMPARE(clicked.count(), clicks);
}

// The press time a button keeps for the record: the event's own stamp, or for a bridge's copy
// stamped 0 the X server's time of the stroke's first press.
void TestPlatform::pressTimeComesFromTheXServer() {
  HeldKeys::Install();
  LoseKeyboard();
  QWidget window;
  auto* button = new TButton(QStringLiteral("b"), &window);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  std::vector<Stroke> held;
  Deliver(&window, Via(Dn(Qt::Key_Return, 5000), Stroke::XLater), held);
  Deliver(&window, Via(Dn(Qt::Key_Return, 5250), Stroke::XLater), held);  // a repeat
  QCOMPARE(held.size(), size_t(1));
  SendToWindow(&window, held[0], 0);
  QCOMPARE(button->LastPressTime(), 5000ul);
  Deliver(&window, Via(Up(Qt::Key_Return, 5300), Stroke::X), held);
  SendToWindow(&window, Dn(Qt::Key_Return, 7000));
  QCOMPARE(button->LastPressTime(), 7000ul);
  SendToWindow(&window, Up(Qt::Key_Return, 7040));
}

void TestPlatform::heldEnterLeavesAMessageBoxOpen_data() {
  QTest::addColumn<bool>("pairs");
  QTest::newRow("repeats as presses") << false;
  // As the X server sends them: the release and the next press stamped alike.
  QTest::newRow("repeats as unmarked pairs") << true;
}

// Enter goes down on a button that opens a message box; the key's repeats reach the box and
// must not close it unseen. A new stroke then does.
void TestPlatform::heldEnterLeavesAMessageBoxOpen() {
  QFETCH(bool, pairs);
  HeldKeys::Install();
  LoseKeyboard();  // nothing held from the test before
  QWidget window;
  auto* button = new TButton(QStringLiteral("b"), &window);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok, &window);
  QObject::connect(button, &QPushButton::clicked, &box, [&box] {
    box.open();
    box.activateWindow();
  });
  SendToWindow(&window, Dn(Qt::Key_Return, 10));
  QVERIFY(box.isVisible());
  QVERIFY(QTest::qWaitForWindowActive(&box));
  std::vector<Stroke> held;
  for (ulong t = 260; t < 600; t += 33) {
    if (pairs) Deliver(&box, Via(Up(Qt::Key_Return, t), Stroke::X), held);
    Deliver(&box, Via(Dn(Qt::Key_Return, t), pairs ? Stroke::X : Stroke::Toolkit), held);
  }
  SendToWindow(&box, Up(Qt::Key_Return, 620));
  QVERIFY(box.isVisible());
  SendToWindow(&box, Dn(Qt::Key_Return, 900));
  QVERIFY(!box.isVisible());
  SendToWindow(&window, Up(Qt::Key_Return, 950));
}

void TestPlatform::radioButtonsExcludeAndFollowTabStop() {
  QWidget parent;
  auto* r1 = new TRadioButton(QStringLiteral("1"), &parent);
  auto* r2 = new TRadioButton(QStringLiteral("2"), &parent);
  QVERIFY(!IsTabStop(r1) && !IsTabStop(r2));
  r1->setChecked(true);
  QVERIFY(r1->isChecked() && !r2->isChecked());
  QVERIFY(IsTabStop(r1) && !IsTabStop(r2));
  r2->setChecked(true);
  QVERIFY(!r1->isChecked() && r2->isChecked());
  QVERIFY(!IsTabStop(r1) && IsTabStop(r2));
  // Unchecking by the program checks nothing.
  r2->setChecked(false);
  QVERIFY(!r1->isChecked() && !r2->isChecked());
  QVERIFY(!IsTabStop(r1) && !IsTabStop(r2));
}

void TestPlatform::radioButtonClickAndArrows() {
  QWidget window;
  auto* r1 = new TRadioButton(QStringLiteral("one"), &window);
  auto* r2 = new TRadioButton(QStringLiteral("two"), &window);
  r1->setGeometry(0, 0, 80, 20);
  r2->setGeometry(0, 30, 80, 20);
  r1->setChecked(true);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(r1, Qt::LeftButton, {}, QPoint(5, 10));
  QVERIFY(r1->isChecked());  // a click on the checked one keeps it checked
  QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(5, 10));
  QVERIFY(r2->isChecked() && !r1->isChecked());
  QTest::keyClick(r2, Qt::Key_Up);
  QVERIFY(r1->isChecked() && !r2->isChecked());
  QCOMPARE(QApplication::focusWidget(), r1);
}

void TestPlatform::trackBarClampsAndReportsOnlyChanges() {
  TTrackBar track(0, 600, nullptr);
  QCOMPARE(track.minimum(), 0);
  QCOMPARE(track.maximum(), 600);
  QCOMPARE(track.singleStep(), 1);
  QCOMPARE(track.pageStep(), 1);
  QCOMPARE(track.tickInterval(), 25);
  QCOMPARE(track.tickPosition(), QSlider::TicksBelow);
  track.SetPosition(150);
  QSignalSpy changed(&track, &TTrackBar::Changed);
  track.SetPosition(700);
  QCOMPARE(track.Position(), 600);
  QCOMPARE(changed.count(), 1);
  track.SetPosition(700);
  track.SetPosition(600);
  QCOMPARE(changed.count(), 1);
  track.SetPosition(-5);
  QCOMPARE(track.Position(), 0);
  QCOMPARE(changed.count(), 2);
  track.SetPosition(0);
  QCOMPARE(changed.count(), 2);
}

void TestPlatform::waitIsStrictlyLongerThanInterval_data() {
  QTest::addColumn<uint>("start");
  QTest::addColumn<int>("interval");
  QTest::newRow("150") << 1000u << 150;
  QTest::newRow("0 waits for the next tick") << 1000u << 0;
  QTest::newRow("across the 32-bit wrap") << 0xFFFFFFF0u << 150;
}

void TestPlatform::waitIsStrictlyLongerThanInterval() {
  QFETCH(uint, start);
  QFETCH(int, interval);
  FakeClock clock;
  clock.now = start;
  SetClock(&clock);
  WaitPast(start, interval);
  SetClock(nullptr);
  QCOMPARE(clock.now - start, static_cast<uint32_t>(interval) + 1u);
}

void TestPlatform::systemClockSleepsUntilTick() {
  SystemClock clock;
  const uint32_t t0 = clock.Tick();
  clock.SleepUntil(t0 + 20);
  QVERIFY(TickDiff(clock.Tick(), t0) >= 20);
  // A tick already passed returns at once.
  clock.SleepUntil(t0);
}

void TestPlatform::waitSleepsInsteadOfPolling_data() {
  QTest::addColumn<int>("interval");
  QTest::newRow("150") << 150;
  QTest::newRow("0") << 0;
  QTest::newRow("600") << 600;
}

void TestPlatform::waitSleepsInsteadOfPolling() {
  QFETCH(int, interval);
  CountingClock clock;
  SetClock(&clock);
  const uint32_t start = clock.Tick();
  clock.reads = 0;
  WaitPast(start, interval);
  SetClock(nullptr);
  QVERIFY(TickDiff(clock.now, start) > interval);
  // A polling wait would read the counter about a thousand times per millisecond.
  QVERIFY2(clock.reads <= 5, qPrintable(QStringLiteral("%1 reads").arg(clock.reads)));
}

namespace {
int64_t ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

void TestPlatform::systemClockWaitGivesTheProcessorAway() {
  // The processor time of this thread alone, over the wait alone: a sleeping wait spends
  // almost none of it, a spinning one most of what the scheduler gives it.
  SetClock(nullptr);
  Clock& clock = CurrentClock();
  const uint32_t start = clock.Tick();
  const int64_t cpu0 = ThreadCpuNs();
  WaitPast(start, 300);
  const int64_t cpu = ThreadCpuNs() - cpu0;
  QVERIFY(TickDiff(clock.Tick(), start) > 300);
  QVERIFY2(cpu < 30 * 1000000LL, qPrintable(QStringLiteral("%1 ms of processor time").arg(cpu / 1e6)));
}

void TestPlatform::leadBytesAndByteKinds() {
  for (int b = 0; b < 256; ++b) {
    const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    QCOMPARE(IsLeadByte(static_cast<unsigned char>(b)), expected);
  }
  // "あ" "ソ" (trail byte 0x5C looks like a backslash) blank "表" (trail 0x5C) "a"
  const std::string s = ToCp932(QStringLiteral("あソ 表a"));
  const int n = static_cast<int>(s.size());
  const ByteKind expected[] = {ByteKind::Lead,   ByteKind::Trail, ByteKind::Lead,  ByteKind::Trail,
                               ByteKind::Single, ByteKind::Lead,  ByteKind::Trail, ByteKind::Single};
  QCOMPARE(n, 8);
  for (int i = 0; i < n; ++i) QCOMPARE(ByteTypeAt(s.data(), n, i), expected[i]);
  // A trail byte that lies in the lead range is still a trail byte: "ー" is 81 5B, "院" 89 40,
  // "ぁ" 82 9F, and 0x9F is itself a lead byte value.
  const std::string t = ToCp932(QStringLiteral("ぁぁ"));
  QCOMPARE(static_cast<unsigned char>(t[1]), 0x9Fu);
  QCOMPARE(ByteTypeAt(t.data(), 4, 1), ByteKind::Trail);
  QCOMPARE(ByteTypeAt(t.data(), 4, 2), ByteKind::Lead);
  // A lead byte with nothing after it is not read past the end.
  QCOMPARE(ByteTypeAt(t.data(), 3, 2), ByteKind::Single);
}

void TestPlatform::cp932RoundTrip() {
  const QString text = QStringLiteral("あきのたの かりほのいほの 天智天皇 後撰集・秋中 （）「」：々ゐゑを");
  bool ok = false;
  const std::string bytes = ToCp932(text, &ok);
  QVERIFY(ok);
  QCOMPARE(FromCp932(bytes), text);
  QCOMPARE(ToCp932(QStringLiteral("あ")), std::string("\x82\xA0"));
  ToCp932(QStringLiteral("😀"), &ok);
  QVERIFY(!ok);
}

void TestPlatform::titleFromExecutable_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("program") << "/opt/pivra/Pivra120"
                           << "Pivra120";
  QTest::newRow("upper case with extension") << "C:/PIVRA/PIVRA120.EXE"
                                             << "Pivra120";
  QTest::newRow("two dots") << "/x/my.prog.bin"
                            << "my.prog";
}

void TestPlatform::titleFromExecutable() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(TitleFromExecutablePath(path), title);
}

void TestPlatform::messageHookReceivesTitleAndKind() {
  std::vector<MessageRequest> got;
  SetMessageHook([&](const MessageRequest& r) { got.push_back(r); });
  ShowMessage(QStringLiteral("plain"));
  ShowError(QStringLiteral("bad"));
  SetMessageHook(nullptr);
  QCOMPARE(got.size(), size_t(2));
  QCOMPARE(got[0].title, QStringLiteral("test_platform"));
  QCOMPARE(got[0].kind, MessageKind::Plain);
  QCOMPARE(got[1].text, QStringLiteral("bad"));
  QCOMPARE(got[1].kind, MessageKind::Error);
}

void TestPlatform::ignoredHangupStaysIgnored() {
  // Started under nohup: SIGHUP ignored before the handlers are installed (nothing else in
  // this program installs them).
  struct sigaction ignore {
  }, before{}, now{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  QVERIFY(sigaction(SIGHUP, &ignore, &before) == 0);
  int ends = 0;
  InstallTerminationHandler([&ends] { ++ends; });
  QVERIFY(sigaction(SIGHUP, nullptr, &now) == 0);
  QVERIFY(now.sa_handler == SIG_IGN);
  QVERIFY(::raise(SIGHUP) == 0);
  QTest::qWait(100);
  QCOMPARE(ends, 0);
  // The other signals do end the program.
  QVERIFY(sigaction(SIGTERM, nullptr, &now) == 0);
  QVERIFY(now.sa_handler != SIG_IGN && now.sa_handler != SIG_DFL);
  QVERIFY(::raise(SIGTERM) == 0);
  QTRY_COMPARE(ends, 1);
  InstallTerminationHandler(nullptr);
  sigaction(SIGHUP, &before, nullptr);
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
