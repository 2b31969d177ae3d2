// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers are told about our controls: each control's true role, and presses that
// act like the user's own.
class QAccessibleInterface;

namespace platform {

// The dynamic property that marks a widget as a notification (ScreenReader.h, Announce).
inline constexpr char kNoticeProperty[] = "pivraNotice";
// A widget with this property true is described by its accessible description alone, not by
// its tool tip: for a control whose name already says what the tool tip does.
inline constexpr char kNameSaysItAllProperty[] = "pivraNameSaysItAll";

// Installs the accessible interfaces of our controls (once; later calls do nothing):
// - push buttons, check boxes and radio buttons read by their caption, with their checked
//   state; the radio buttons as radio buttons, although they do not exclude each other on
//   their own (the toolkit calls such a button a check box);
// - a screen reader's "press" (or "toggle", or focus) is queued: the call returns at once, and
//   the click follows as soon as the program handles its waiting events, with no animation
//   delay; inside a paced display that is the display's next step, as for a click made then;
// - panels as panels, the group frame as a grouping, the main window as a window.
void InstallAccessibleInterfaces();

// True for the interfaces whose actions only queue what they do, to be done once the program
// handles its waiting events again.
bool QueuesItsActions(QAccessibleInterface* iface);

}  // namespace platform
