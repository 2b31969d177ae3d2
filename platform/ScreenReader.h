// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A screen reader's requests while a paced display waits between two characters, and what the
// program tells a screen reader of its own accord.
#include <QStringList>

namespace platform {

// Puts a gate in front of the toolkit's AT-SPI bridge once a screen reader listens (later calls
// do nothing):
// - every request still reaches the bridge in the program's own thread, in the order it came;
// - while a display waits, requests that only read (every Get..., Is..., Contains, property
//   reads, introspection) are answered as they come: the wait wakes for them and sleeps on;
// - requests that act (an action, focus, a new value or selection) are held until the
//   display's next step, where it handles the waiting window events, as a click made then is;
// - a press of one of our controls is answered at once, since the control queues the click
//   itself (Accessible.h): it too takes effect at the next step.
void InstallScreenReaderGate();

// Passes on the requests held during a wait: called where a display handles waiting events.
void PassHeldScreenReaderRequests();

}  // namespace platform

class QWidget;

namespace platform {

// Says `text` to screen readers without moving the focus: a notification appears in `window`
// and reads `text` (screen readers present a notification when it appears, whatever holds the
// focus). Each call is a notification of its own, so one that a screen reader reads late is
// not overtaken by a later text.
void Announce(QWidget* window, const QString& text);
// What was announced in `window`, oldest first (the last few dozen).
QStringList Announcements(QWidget* window);

// The control's text changes are not reported to screen readers: a verse shown a character at a
// time would be spoken over and over as it grows, a line that repeats the focused control would
// be spoken twice. Its text is read as ever.
void SetQuietText(QWidget* w);

}  // namespace platform
