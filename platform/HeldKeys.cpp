// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HeldKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <cstring>

namespace platform {

namespace {
QPointer<HeldKeys> g_lock;

bool Locked(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space; }

// The keycodes of these keys on X servers with the usual (evdev) keycodes, taken until the
// toolkit has named a key's keycode itself: a repeat may come before the first press has
// reached the toolkit, where a screen reader holds it.
constexpr int kUsualReturn = 36, kUsualKeypadEnter = 104, kUsualSpace = 65;
}  // namespace

void HeldKeys::Install() {
  if (g_lock || !QCoreApplication::instance()) return;
  g_lock = new HeldKeys(QCoreApplication::instance());
  g_lock->native_[kUsualReturn].locked = Qt::Key_Return;
  g_lock->native_[kUsualKeypadEnter].locked = Qt::Key_Enter;
  g_lock->native_[kUsualSpace].locked = Qt::Key_Space;
  QCoreApplication::instance()->installEventFilter(g_lock);
  QCoreApplication::instance()->installNativeEventFilter(g_lock);
}

long HeldKeys::Swallowed() { return g_lock ? g_lock->swallowed_ : 0; }

unsigned long HeldKeys::PressTime(const QKeyEvent* e) {
  if (e->timestamp() != 0 || !g_lock) return e->timestamp();
  const quint32 code = e->nativeScanCode();
  if (code < g_lock->native_.size() && g_lock->native_[code].seen) return g_lock->native_[code].strokeAt;
  return 0;
}

HeldKeys::Key& HeldKeys::Slot(int key) {
  return key == Qt::Key_Return ? return_ : key == Qt::Key_Enter ? enter_ : space_;
}

void HeldKeys::LetGo() {
  return_ = enter_ = space_ = Key{};
  // Whether X events come is learnt again from the next one.
  for (Native& n : native_) n = Native{n.locked};
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::ApplicationDeactivate ||
      (type == QEvent::ApplicationStateChange &&
       static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)) {
    // The key may come up in another application: this one would never see the release.
    LetGo();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // A key from the window system reaches the window first, then its controls: judged once,
  // there, so a key that a control passes on to its parent is not taken for a second press.
  if (!watched->isWindowType()) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const quint32 code = k->nativeScanCode();
  Native* n = code < native_.size() ? &native_[code] : nullptr;
  if (n && code != 0) {
    // The toolkit names the key behind the keycode: the X filter drops its repeats from now on.
    if (Locked(k->key()))
      n->locked = k->key();
    else if (n->locked)
      n->locked = 0;
  }
  if (!Locked(k->key())) return false;
  Key& s = Slot(k->key());
  if (type == QEvent::KeyPress) {
    // Where the X server reports the key, its repeats never get this far: the press is a new
    // stroke unless the toolkit itself marked it.
    const bool repeat = k->isAutoRepeat() || (!(n && n->seen) && s.down);
    s.down = true;
    if (!repeat) return false;
    ++swallowed_;
    return true;
  }
  // The release half of a repeated release/press pair: the key is still down.
  if (k->isAutoRepeat()) return true;
  s.down = false;
  return false;
}

bool HeldKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  // An X11 event as it came over the wire: the type in byte 0 (the top bit marks a sent
  // event), then for a key event its keycode in byte 1 and its time in bytes 4 to 7.
  const auto* bytes = static_cast<const unsigned char*>(message);
  const int kKeyPress = 2, kKeyRelease = 3;
  const int type = bytes[0] & 0x7f;
  if (type != kKeyPress && type != kKeyRelease) return false;
  quint32 time = 0;
  std::memcpy(&time, bytes + 4, sizeof time);
  Native& n = native_[bytes[1]];
  n.seen = true;
  if (type == kKeyRelease) {
    n.down = false;
    n.released = true;
    n.releasedAt = time;
    if (n.locked) Slot(n.locked).down = false;
    return false;  // the toolkit handles the event as ever
  }
  const bool repeat = n.down || (n.released && time == n.releasedAt);
  n.down = true;
  if (!repeat) {
    n.strokeAt = time;
    return false;
  }
  if (!n.locked) return false;  // other keys repeat as ever
  ++swallowed_;
  return true;  // dropped: neither the toolkit nor a screen reader sees it
}

}  // namespace platform
