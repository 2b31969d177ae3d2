// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal message boxes and the system beep, each behind one replaceable hook so that tests
// can read them without blocking.
#include <QString>
#include <functional>

namespace platform {

// Question: the buttons はい and いいえ, いいえ the default (Enter and Esc answer いいえ).
enum class MessageKind { Plain, Error, Question };

struct MessageRequest {
  QString title;  // the application's title
  QString text;
  MessageKind kind;
  // A question's answer: true for はい. The box starts on いいえ; a hook answers by setting it.
  bool yes = false;
};

using MessageHook = std::function<void(MessageRequest&)>;
using BeepHook = std::function<void()>;

// nullptr restores the real modal box / the real beep.
void SetMessageHook(MessageHook hook);
void SetBeepHook(BeepHook hook);

// A modal box centred on the screen with the text, no icon and one "OK" button, titled with
// the application's title. Returns when the user has closed it.
void ShowMessage(const QString& text);
// The same with the error icon.
void ShowError(const QString& text);
// A modal box with the text, no icon and the buttons はい and いいえ, いいえ the default: true
// when the user chose はい. Closing the box any other way answers いいえ.
bool AskYesNo(const QString& text);
void Beep();

// The executable's file name without its extension, every letter after the first in lower case.
QString TitleFromExecutablePath(const QString& path);
QString ApplicationTitle();

// Closes every open message box (used when the program is told to end).
void CloseOpenMessageBoxes();

}  // namespace platform
