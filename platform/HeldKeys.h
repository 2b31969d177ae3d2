// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Enter and the space bar act once per stroke, in every window of the program.
#include <QAbstractNativeEventFilter>
#include <QObject>

namespace platform {

// From the moment Enter (either one) or the space bar goes down until it comes up, further
// presses of that key reach no control: the window system's auto-repeat never presses a
// button, dismisses a message box or runs the drill, whether or not the first press pressed
// anything. Repeats are told apart however the window system reports them: as presses with no
// release between (detectable auto-repeat), as presses marked auto-repeated, or as
// release/press pairs stamped with the same time. When the program loses the keyboard to
// another application the hold ends, since the release may go there. On X11 the release is also
// taken from the window system's own event, since the toolkit drops keys that reach a window
// behind a modal box (Enter pressed on a button that opens a box, released on the window).
class HeldKeys : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Installs the one lock on the application; later calls do nothing.
  static void Install();
  // Presses swallowed as repeats since the lock was installed.
  static long Swallowed();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  using QObject::QObject;
  struct Key {
    bool down = false;
    bool released = false;  // a release has been seen; releasedAt is its time
    ulong releasedAt = 0;
    quint32 scanCode = 0;  // the window system's code of the key while it is down
  };
  Key& Slot(int key);
  void Released(Key& s, ulong time);
  Key return_, enter_, space_;
  long swallowed_ = 0;
};

}  // namespace platform
