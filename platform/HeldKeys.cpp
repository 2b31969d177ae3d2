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
}  // namespace

void HeldKeys::Install() {
  if (g_lock || !QCoreApplication::instance()) return;
  g_lock = new HeldKeys(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_lock);
  QCoreApplication::instance()->installNativeEventFilter(g_lock);
}

long HeldKeys::Swallowed() { return g_lock ? g_lock->swallowed_ : 0; }

HeldKeys::Key& HeldKeys::Slot(int key) {
  return key == Qt::Key_Return ? return_ : key == Qt::Key_Enter ? enter_ : space_;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::ApplicationDeactivate ||
      (type == QEvent::ApplicationStateChange &&
       static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)) {
    // The key may come up in another application: this one would never see the release.
    return_ = enter_ = space_ = Key{};
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // A key from the window system reaches the window first, then its controls: judged once,
  // there, so a key that a control passes on to its parent is not taken for a second press.
  if (!watched->isWindowType()) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (!Locked(k->key())) return false;
  Key& s = Slot(k->key());
  if (type == QEvent::KeyPress) {
    const bool repeat = s.down || k->isAutoRepeat() || (s.released && k->timestamp() == s.releasedAt);
    s.down = true;
    s.scanCode = k->nativeScanCode();
    if (!repeat) return false;
    ++swallowed_;
    return true;
  }
  // The release half of a repeated release/press pair: the key is still down.
  if (k->isAutoRepeat()) return true;
  Released(s, k->timestamp());
  return false;
}

void HeldKeys::Released(Key& s, ulong time) {
  s.down = false;
  s.released = true;
  s.releasedAt = time;
}

bool HeldKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  // An X11 event as it came over the wire: the type in byte 0 (the top bit marks a sent
  // event), then for a key event its keycode in byte 1 and its time in bytes 4 to 7.
  const auto* bytes = static_cast<const unsigned char*>(message);
  const int kKeyRelease = 3;
  if ((bytes[0] & 0x7f) != kKeyRelease) return false;
  quint32 time = 0;
  std::memcpy(&time, bytes + 4, sizeof time);
  for (Key* s : {&return_, &enter_, &space_})
    if (s->down && s->scanCode == bytes[1]) Released(*s, time);
  return false;  // the toolkit handles the event as ever
}

}  // namespace platform
