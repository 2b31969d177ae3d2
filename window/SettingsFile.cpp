// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, saving and writing the defaults of the settings file.
#include "window/SettingsFile.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/log/ReviewLog.h"
#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/RecordFile.h"
#include "core/settings/ReviewSection.h"
#include "core/settings/StoredState.h"
#include "core/system/ProgramFolder.h"
#include "platform/Dialogs.h"
#include "window/StudyFrm.h"

namespace settings {

namespace {
QString g_testDir;
#ifdef PIVRA_XDG_CONFIG
bool g_perUser = true;
#else
bool g_perUser = false;
#endif

// The path named when HOME is unusable: it says where the file would be, and is never opened.
const char kNoHomePath[] = "~/.config/pivra/Pivra100.ini";

bool InUserFolder() { return g_perUser && g_testDir.isEmpty(); }
}  // namespace

std::string UserSettingsFolderBytes() {
  auto trimmed = [](QByteArray p) {
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    return p.toStdString();
  };
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  if (config.startsWith('/')) return trimmed(config) + (config == "/" ? "pivra" : "/pivra");
  const QByteArray home = qgetenv("HOME");
  if (home.startsWith('/')) return trimmed(home) + (home == "/" ? ".config/pivra" : "/.config/pivra");
  return std::string();
}

QString UserSettingsFolder() { return platform::ShownPath(UserSettingsFolderBytes()); }

bool MakeUserSettingsFolder(const std::string& folder, std::string* reason) {
  if (folder.empty()) {
    *reason = "HOME is not set to an absolute path";
    return false;
  }
  const std::string path = QDir::cleanPath(QString::fromLatin1(folder.data(), static_cast<qsizetype>(folder.size())))
                               .toLatin1()
                               .toStdString();  // Latin-1 both ways: every byte stays itself
  // Each folder from the root down: those that exist stay as they are.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), 0700) == 0) {
      ::chmod(part.c_str(), 0700);  // whatever the umask left
    } else if (errno != EEXIST) {
      *reason = std::strerror(errno);
      return false;
    } else {
      struct stat st {};
      const bool found = ::stat(part.c_str(), &st) == 0;
      if (!found || !S_ISDIR(st.st_mode)) {
        *reason = std::strerror(found ? ENOTDIR : errno);
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

std::string SettingsFileBytes(std::string* reason) {
  if (!InUserFolder()) {
    std::string dir =
        g_testDir.isEmpty() ? platform::ProgramFolder(reason) : QFile::encodeName(g_testDir).toStdString();
    // Never a relative path: that would be whatever file the working folder holds.
    if (dir.empty() || dir[0] != '/') return std::string();
    if (dir.back() != '/') dir += '/';
    return dir + "Pivra100.ini";
  }
  const std::string folder = UserSettingsFolderBytes();
  return folder.empty() ? std::string(kNoHomePath) : folder + "/Pivra100.ini";
}

QString SettingsFilePath() {
  const std::string path = SettingsFileBytes();
  return path.empty() ? QStringLiteral("Pivra100.ini") : platform::ShownPath(path);
}

std::string ReviewLogBytes() {
  const std::string settingsFile = SettingsFileBytes();
  if (settingsFile.empty() || settingsFile[0] != '/') return std::string();
  return settingsFile.substr(0, settingsFile.rfind('/') + 1) + reviewlog::kFileName;
}

bool PrepareSettingsFolder(std::string* reason) {
  return !InUserFolder() || MakeUserSettingsFolder(UserSettingsFolderBytes(), reason);
}

void SetSettingsDirectoryForTesting(const QString& dir) { g_testDir = dir; }
void SetPerUserFileForTesting(bool on) { g_perUser = on; }

}  // namespace settings

void TStudyFrm::ReadSettingsFile() {
  ini::IniFile file;
  std::string why;
  const std::string path = settings::SettingsFileBytes(&why);
  if (path.empty()) {
    // Without its own folder the program knows no file of its own: it reads none and writes none.
    settingsUnreadable_ = "the program's own folder could not be found: " + why;
    std::fprintf(stderr,
                 "Pivra120: cannot find the program's own folder: %s (starting with the defaults; no settings "
                 "file is read or written)\n",
                 why.c_str());
    std::fflush(stderr);
    platform::ShowError(
        QStringLiteral("プログラムのフォルダーが見つからないため、Pivra100.ini "
                       "を読み込めません。初期設定で起動し、設定ファイルには書き込みません。"));
  } else if (path[0] == '/') {  // without a usable HOME there is no file to read: every default
    ini::RemoveStaleTemporaries(path);
    std::string reason;
    const ini::LoadResult loaded = ini::LoadFile(path, &file, &reason);
    if (loaded == ini::LoadResult::Unreadable || loaded == ini::LoadResult::TooLarge) {
      // Writing our defaults over a file we could not read would lose whatever it holds.
      settingsUnreadable_ = reason;
      std::fprintf(stderr, "Pivra120: cannot read %s: %s (starting with the defaults; the file is left alone)\n",
                   path.c_str(), reason.c_str());
      std::fflush(stderr);
      platform::ShowError(platform::ShownPath(path) +
                          QStringLiteral(" を読み込めません。初期設定で起動し、このファイルには書き込みません。"));
    }
  }
  settings::ApplyStoredState(settings::ReadStoredState(file), &State);
  // Read whatever SavePref says: while recording is off the record is kept as it is, not shown.
  State.Record = settings::ReadRecord(file);
  State.Review = settings::ReadReviewSettings(file);
}

// Saves the current state (or the defaults), built into the file as it stands so that
// everything else in it is kept.
bool TStudyFrm::WriteSettings(bool defaults) {
  std::string why;
  const std::string path = settings::SettingsFileBytes(&why);
  if (path.empty()) {
    settings::ReportNotWritten("Pivra100.ini", "the program's own folder could not be found: " + why);
    return false;
  }
  if (!settingsUnreadable_.empty()) {
    settings::ReportNotWritten(path, "it could not be read at start-up (" + settingsUnreadable_ + ")");
    return false;
  }
  // Every key from the drill's variables, which only OK and the reset change: what the panel's
  // controls hold after a Cancel, or while the panel is still open, was never confirmed. A side
  // drill has a progress of its own and leaves them as they are.
  const settings::StoredState st = defaults ? settings::kDefaults : settings::StoredStateOf(State);
  // The 成績 sections go after the keys, in the same save. The reset is about the drill and
  // leaves them as they are; so does a save while recording is off, unless the learner erased
  // the record meanwhile. The review's settings are settings: written with recording off too,
  // the defaults by the reset.
  const auto writeRecord = [this, defaults](ini::IniFile* file) {
    if (!defaults && (State.SavePref == 1 || recordErased_)) settings::WriteRecord(State.Record, file);
    settings::WriteReviewSettings(defaults ? schedule::ReviewSettings() : State.Review, file);
  };
  // The user's own folder is made on the first save; failing to make it fails the save. The
  // file there is the user's alone, whatever the umask.
  std::string reason;
  const bool own = settings::InUserFolder();
  if (own && !settings::MakeUserSettingsFolder(settings::UserSettingsFolderBytes(), &reason)) {
    settings::ReportNotWritten(path, reason);
    return false;
  }
  ini::SetNewFilesPrivate(own);
  return settings::SaveStoredState(path, st, writeRecord);
}

void TStudyFrm::ReportWriteError() {
  platform::ShowError(settings::SettingsFilePath() + QStringLiteral(" に書き込めません"));
}
