// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <string>

namespace settings {
// "Pivra100.ini" in the directory of the running executable; built with PIVRA_XDG_CONFIG (as
// for a system-wide install, where that directory belongs to root), in the user's own folder
// UserSettingsFolder() instead. The path is the bytes the system gave, never converted; empty,
// with the reason, when the program's own folder cannot be found.
std::string SettingsFileBytes(std::string* reason = nullptr);
// The same for the user: decoded as well as it can be ("Pivra100.ini" alone when there is no
// folder to name).
QString SettingsFilePath();
// The review log's database, beside the settings file, as the system's bytes; empty when there
// is no folder for it (no usable HOME).
std::string ReviewLogBytes();
// Makes the folder the settings file lies in where the program makes it (the user's own
// folder, mode 0700); nothing elsewhere. False with the reason when that fails.
bool PrepareSettingsFolder(std::string* reason);

// $XDG_CONFIG_HOME/pivra, or $HOME/.config/pivra when XDG_CONFIG_HOME is unset, empty or not an
// absolute path (the XDG base directory rules), as the environment's bytes. Empty when HOME is
// no absolute path either.
std::string UserSettingsFolderBytes();
QString UserSettingsFolder();
// Makes the folder and any missing parent with mode 0700, so that nobody else can read the
// user's results; folders that exist are left as they are. On failure puts the system's reason
// into *reason.
bool MakeUserSettingsFolder(const std::string& folder, std::string* reason);
// For tests only: takes the file from the user's folder, as a PIVRA_XDG_CONFIG build does.
void SetPerUserFileForTesting(bool on);
// For tests only: puts the settings file into another folder (empty string restores the
// executable's directory). Nothing a user can set reaches this.
void SetSettingsDirectoryForTesting(const QString& dir);

}  // namespace settings
