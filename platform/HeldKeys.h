// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Enter and the space bar act once per stroke, in every window of the program.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>

class QKeyEvent;

namespace platform {

// From the moment Enter (either one) or the space bar goes down until it comes up, further
// presses of that key reach no control: the window system's auto-repeat never presses a
// button, dismisses a message box or runs the drill, whether or not the first press pressed
// anything.
//
// On X11 a repeat is told from a new stroke by the X server's own events, read before the
// toolkit sees them: a press while the key is down (detectable auto-repeat), or a press stamped
// with the time of the release just before it (the server's release/press pairs). Those
// repeats are dropped there and reach nothing. This holds whatever becomes of the toolkit's key
// event afterwards: a screen reader's bridge holds each key and posts a copy later, stamped 0;
// the toolkit drops keys that reach a window behind a modal box, releases included.
//
// Elsewhere (no X events: other window systems, tests) a press while the key is held, or a
// press the toolkit marks as auto-repeated, is a repeat. When the program loses the keyboard
// to another application the hold ends, since the release may go there.
class HeldKeys : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Installs the one lock on the application; later calls do nothing.
  static void Install();
  // Presses swallowed as repeats since the lock was installed.
  static long Swallowed();
  // The window system's time of the stroke that this press began: the event's own time stamp,
  // or, where a bridge re-posted the event without one, the X server's time of the stroke's
  // first press. 0 when neither is known.
  static unsigned long PressTime(const QKeyEvent* e);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  using QObject::QObject;
  // A key as the toolkit reports it (by key code), where no X event is seen.
  struct Key {
    bool down = false;
  };
  // A key as the X server reports it (by its keycode).
  struct Native {
    int locked = 0;     // Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, or 0
    bool seen = false;  // X events come for this key: they alone decide
    bool down = false;
    bool released = false;  // a release has been seen; releasedAt is its time
    quint32 releasedAt = 0;
    quint32 strokeAt = 0;  // the time of the press that began the last stroke
  };
  Key& Slot(int key);
  void LetGo();
  Key return_, enter_, space_;
  std::array<Native, 256> native_{};
  long swallowed_ = 0;
};

}  // namespace platform
