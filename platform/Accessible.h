#pragma once
// What screen readers are told about our controls: each control's true role, and presses that
// act like the user's own.
namespace platform {

// Installs the accessible interfaces of our controls (once; later calls do nothing):
// - push buttons, check boxes and radio buttons read by their caption, with their checked
//   state; the radio buttons as radio buttons, although they do not exclude each other on
//   their own (the toolkit calls such a button a check box);
// - a screen reader's "press" (or "toggle") clicks the control as a click of the mouse does,
//   at once and not after the toolkit's animation delay, so that inside a paced display it
//   takes effect at the display's next step, as a click made then does;
// - panels as panels, the group frame as a grouping, the main window as a window.
void InstallAccessibleInterfaces();

}  // namespace platform
