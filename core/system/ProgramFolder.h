// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the running program lies, as the bytes the system gives: a folder name need not be
// valid UTF-8 (a zip made on a Japanese system unpacks its names in Shift-JIS), and a path
// that went through a lossy conversion would name another file, or none.
#include <QString>
#include <string>

namespace platform {

// Remembers argv[0] and resolves it against the working folder and PATH as the process starts,
// for a system without /proc. Call before anything changes the working folder.
void NoteProgramArgument(const char* argv0);

// The running program's file: /proc/self/exe, asked anew, else argv[0] as resolved at the
// start. Empty, with the reason, when neither gives an absolute path.
std::string ProgramFile(std::string* reason = nullptr);
// Its folder (no trailing slash but for "/"); empty, with the reason, as above.
std::string ProgramFolder(std::string* reason = nullptr);

// A path's bytes as text for the user, each name decoded as well as it can be: as UTF-8 where
// it is valid, else as Shift-JIS (code page 932) where every byte is, else as Latin-1.
QString ShownPath(const std::string& bytes);

// For tests: the file /proc/self/exe stands for (empty restores it), and no argument noted.
void SetProcSelfExeForTesting(const std::string& path);

}  // namespace platform
