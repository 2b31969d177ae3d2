#pragma once
// Enter and the space bar act once per stroke, in every window of the program.
#include <QObject>

namespace platform {

// From the moment Enter (either one) or the space bar goes down until it comes up, further
// presses of that key reach no control: the window system's auto-repeat never presses a
// button, dismisses a message box or runs the drill, whether or not the first press pressed
// anything. Repeats are told apart however the window system reports them: as presses with no
// release between (detectable auto-repeat), as presses marked auto-repeated, or as
// release/press pairs stamped with the same time. When the program loses the keyboard to
// another application the hold ends, since the release may go there.
class HeldKeys : public QObject {
  Q_OBJECT
 public:
  // Installs the one lock on the application; later calls do nothing.
  static void Install();
  // Presses swallowed as repeats since the lock was installed.
  static long Swallowed();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  using QObject::QObject;
  struct Key {
    bool down = false;
    bool released = false;  // a release has been seen; releasedAt is its time
    ulong releasedAt = 0;
  };
  Key& Slot(int key);
  Key return_, enter_, space_;
  long swallowed_ = 0;
};

}  // namespace platform
