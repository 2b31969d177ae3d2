// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Harness.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/system/Random.h"
#include "platform/Fonts.h"
#include "window/SettingsFile.h"

// Drives the drill window from a test and reads back what it shows. A Harness swaps the program's
// clock, message boxes, beeps and settings folder for its own while it lives, so time moves only
// when code sleeps and a box is answered at once. Keys and clicks are sent directly or queued for
// the event loop, the queued ones landing while the program is inside a wait or a modal window.
// The free functions turn fields, buttons and pixels into comparable values and build settings
// files for the window to load.
void FakeClock::SleepUntil(uint32_t tick) {
  ++sleeps;
  // A tick already reached leaves the time alone, so the clock never runs backwards here; at 1000,
  // sleeping until 1250 sets it to 1250 at once.
  if (platform::TickDiff(tick, now) > 0) now = tick;
}

Harness::Harness() {
  platform::InstallFontSubstitutes();
  settings::SetSettingsDirectoryForTesting(dir_.path());
  platform::SetClock(&clock);
  platform::SetMessageHook([this](platform::MessageRequest& r) {
    // The answer goes in before the copy is stored, so the recorded request holds it too.
    if (r.kind == platform::MessageKind::Question) r.yes = answerYes;
    messages.push_back(r);
    if (onMessage) onMessage(r);
  });
  platform::SetBeepHook([this] { ++beeps; });
}

Harness::~Harness() {
  // The window goes first, while the clock and hooks it may still use are in place; the hooks
  // capture this object and must be cleared before it dies.
  form_.reset();
  platform::SetClock(nullptr);
  platform::SetMessageHook(nullptr);
  platform::SetBeepHook(nullptr);
  settings::SetSettingsDirectoryForTesting(QString());
}

QString Harness::IniPath() const { return settings::SettingsFilePath(); }

void Harness::WriteIni(const QByteArray& bytes) const {
  QFile f(IniPath());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the test file");
  f.write(bytes);
}

QByteArray Harness::ReadIni() const {
  QFile f(IniPath());
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

TStudyFrm* Harness::Open() {
  // The new window is built before an earlier one is destroyed; call Close first when the two must
  // not overlap.
  form_ = std::make_unique<TStudyFrm>();
  form_->show();
  form_->activateWindow();
  if (!QTest::qWaitForWindowActive(form_.get())) qWarning("window did not become active");
  return form_.get();
}

void Harness::Close() {
  if (form_) form_->close();
  form_.reset();
}

void Harness::Press(int key, Qt::KeyboardModifiers mods) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) return;  // no window takes keys any more (it has been closed)
  QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

void Harness::QueuePress(int key, Qt::KeyboardModifiers mods) {
  // The focus is looked up on delivery, not now, so the key goes to whatever holds it by then.
  QMetaObject::invokeMethod(
      qApp, [key, mods] { Press(key, mods); }, Qt::QueuedConnection);
}

void Harness::WindowKey(QWidget* window, QEvent::Type type, int key, ulong time) {
  QKeyEvent e(type, key, Qt::NoModifier);
  e.setTimestamp(time);
  QApplication::sendEvent(window->window()->windowHandle(), &e);
}

void Harness::Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

void Harness::QueueClick(QWidget* w) {
  // A user cannot click a control that has gone or been hidden by the time the click arrives.
  QMetaObject::invokeMethod(
      qApp,
      [w = QPointer<QWidget>(w)] {
        if (w && w->isVisible()) Click(w);
      },
      Qt::QueuedConnection);
}

QStringList Harness::MessageTexts() const {
  QStringList out;
  for (const auto& m : messages) out << m.text;
  return out;
}

// guard_ is the connection's context: destroying the recorder deletes it and disconnects the
// lambda, which captures this. The clock is held by reference and must outlive the recorder.
FieldRecorder::FieldRecorder(QWidget* field, const FakeClock& clock) : guard_(new QObject) {
  auto* edit = qobject_cast<QLineEdit*>(field);
  QObject::connect(edit, &QLineEdit::textChanged, guard_.get(), [this, &clock](const QString& t) {
    changes.push_back({clock.now, t});
    if (onChange) onChange(t);
  });
}

// Call this before opening the modal window, whose own event loop then runs the timer. Each miss
// schedules another try until tries reaches 0, and *ran is set only on success, so the caller must
// initialise it and keep it alive.
void WhileRecordOpen(const std::function<void(QWidget*)>& inside, bool* ran, int tries) {
  QTimer::singleShot(0, [inside, ran, tries] {
    QWidget* view = QApplication::activeModalWidget();
    if (!view) {
      if (tries > 0) WhileRecordOpen(inside, ran, tries - 1);  // not open yet
      return;
    }
    *ran = true;
    inside(view);
    QTest::keyClick(view, Qt::Key_Escape);
  });
}

QString DrillView(TStudyFrm* f) {
  return QStringList{f->EdtKAMI->text(),  f->EdtSHIMO->text(), f->EdtROUND->text(),
                     f->EdtCOUNT->text(), f->EdtSUC->text(),   ButtonStates(f)}
      .join(QLatin1Char('|'));
}

QByteArray Section(const QByteArray& file, const QByteArray& header) {
  const int at = file.indexOf(header);
  if (at < 0) return QByteArray();
  const int next = file.indexOf("\n[", at + 1);
  // The newline before the next header is included; the last section runs to the end of the file.
  return file.mid(at, next < 0 ? -1 : next + 1 - at);
}

QString ButtonStates(TStudyFrm* f) {
  QStringList parts;
  for (const char* name : {"START", "ANSWER", "SUC", "FAIL", "SET", "QUIT"}) {
    const QWidget* w = f->findChild<QWidget*>(QLatin1String("Btn") + QLatin1String(name));
    parts << QString::fromLatin1(name) + (w->isEnabled() ? "=on" : "=off") +
                 (QApplication::focusWidget() == w ? "*" : "");
  }
  return parts.join(' ');
}

bool SameOutsideCaptions(QPushButton* a, QPushButton* b) {
  const QImage ia = a->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage ib = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (ia.size() != ib.size() || a->size() != b->size()) return false;
  // Both captions, centred as the style centres them, with room for a pressed offset.
  QRect captions;
  for (QPushButton* w : {a, b}) {
    QRect r = QFontMetrics(w->font(), w).boundingRect(w->text());
    r.moveCenter(w->rect().center());
    captions |= r.adjusted(-3, -3, 3, 3);
  }
  // Image pixels are divided by the ratio because the caption area is in logical units: at ratio
  // 2, pixel 9 falls in logical column 4.
  const qreal dpr = ia.devicePixelRatio();
  for (int y = 0; y < ia.height(); ++y)
    for (int x = 0; x < ia.width(); ++x)
      if (!captions.contains(QPoint(int(x / dpr), int(y / dpr))) && ia.pixel(x, y) != ib.pixel(x, y)) return false;
  return true;
}

QColor MostCommonColour(const QImage& shot, const QRect& logical) {
  const qreal dpr = shot.devicePixelRatio();
  const QRect r(QPoint(qRound(logical.left() * dpr), qRound(logical.top() * dpr)),
                QSize(qRound(logical.width() * dpr), qRound(logical.height() * dpr)));
  std::map<QRgb, int> seen;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++seen[shot.pixel(x, y) | 0xff000000u];
  QRgb best = 0;
  int most = -1;
  // The map is in ascending order and only a larger count replaces the best, so a tie goes to the
  // lowest colour value.
  for (const auto& [rgb, n] : seen)
    if (n > most) {
      best = rgb;
      most = n;
    }
  return QColor::fromRgb(best);
}

QByteArray IniWith(const std::vector<std::pair<QString, QString>>& keys) {
  QByteArray out = "[Pivra100]\r\n";
  for (const auto& [k, v] : keys) out += (k + "=" + v + "\r\n").toUtf8();
  return out;
}

QByteArray IniWithOnlyPoem(int n, const std::vector<std::pair<QString, QString>>& extra) {
  // Ranges hold 25 poems: 25 gives range 1, 26 gives range 2. For n = 30, only Uta2 is 1, and A26
  // to A50 and B26 to B50 are 1 except A30 and B30.
  const int range = (n - 1) / 25 + 1;
  std::vector<std::pair<QString, QString>> keys;
  for (int r = 1; r <= 4; ++r) keys.emplace_back(QStringLiteral("Uta%1").arg(r), r == range ? "1" : "0");
  for (int p = (range - 1) * 25 + 1; p <= range * 25; ++p)
    for (const char* table : {"A", "B"})
      keys.emplace_back(QStringLiteral("%1%2").arg(QLatin1String(table)).arg(p), p == n ? "0" : "1");
  for (const auto& e : extra) keys.push_back(e);
  return IniWith(keys);
}
