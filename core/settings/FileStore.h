// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file on disk: read under a shared lock, and saved under an exclusive one so
// that two copies of the program never interleave their saves (the later one wins whole).
//
// A save replaces the file atomically where it can: the new text goes into a temporary file
// beside it, which is synced and renamed over the old one, so a crash leaves the old or the
// new file. Where the file must be rewritten in place (its folder cannot be written to, the
// folder is sticky and the file another user's, the file has more than one name), the space
// is reserved first and the new text is padded with blank lines to the old length before the
// file is cut to size, so a failure or a kill between steps leaves a file that reads as the
// old or the new one; only a power loss or a kill inside the one write call can mix them.
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/IniFile.h"

namespace ini {

enum class LoadResult { Loaded, Missing, NotRegular, Unreadable, TooLarge };

// No settings file is read beyond this size (a sparse or runaway file would otherwise take
// all memory); the program's own files are a few kilobytes.
inline constexpr uint64_t kMaxFileSize = uint64_t{256} << 20;

// Reads the whole file. A missing file, and a path that is not a regular file (a FIFO, a
// device, a directory: never opened, so never waited on), give an empty IniFile; so does one
// that cannot be read (no permission) or is larger than kMaxFileSize, with the reason.
LoadResult LoadFile(const std::string& path, IniFile* out, std::string* reason = nullptr);

// Reads the file as it stands under the save's lock, lets `edit` change it, and writes it
// back. A symbolic link is followed and kept. A file without any write permission bit is
// refused for every user (root too), as is one this process may not write, one that cannot
// be read, and one that is not a regular file; nothing changes then. A new file gets 0666 less
// the umask; a replaced one keeps its mode, its extended attributes (ACLs included) and,
// where this process may keep them, its owner and group. On failure returns false with the
// reason (the system's, or ours for a refusal made before any system call failed).
bool UpdateFile(const std::string& path, const std::function<void(IniFile*)>& edit, std::string* reason = nullptr);
// The same, with the file's new bytes given whole.
bool SaveFile(const std::string& path, const std::string& bytes, std::string* reason = nullptr);

// Makes every new settings file 0600 whatever the umask (for a file in the user's own folder,
// which nobody else is to read); else a new file gets 0666 less the umask.
void SetNewFilesPrivate(bool on);

// Removes the temporary files that copies of the program on this host left beside the file
// when they were killed while saving. Only names of the program's own exact form whose
// process is gone are removed.
void RemoveStaleTemporaries(const std::string& path);

// For tests of a save that stops between two of its steps: called with each step's name.
using SaveStepHook = void (*)(const char* step);
void SetSaveStepHook(SaveStepHook hook);

}  // namespace ini
