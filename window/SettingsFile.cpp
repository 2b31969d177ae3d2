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

QString UserSettingsFolder() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (QDir::isAbsolutePath(config)) return QDir(config).filePath(QStringLiteral("pivra"));
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return QDir(home).filePath(QStringLiteral(".config/pivra"));
  return QString();
}

bool MakeUserSettingsFolder(const QString& folder, std::string* reason) {
  if (folder.isEmpty()) {
    *reason = "HOME is not set to an absolute path";
    return false;
  }
  const std::string path = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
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

QString SettingsFilePath() {
  if (!InUserFolder()) {
    const QString dir = g_testDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_testDir;
    return QDir(dir).filePath(QStringLiteral("Pivra100.ini"));
  }
  const QString folder = UserSettingsFolder();
  return folder.isEmpty() ? QString::fromLatin1(kNoHomePath) : QDir(folder).filePath(QStringLiteral("Pivra100.ini"));
}

QString ReviewLogPath() {
  return QFileInfo(SettingsFilePath()).dir().filePath(QString::fromLatin1(reviewlog::kFileName));
}

bool PrepareSettingsFolder(std::string* reason) {
  return !InUserFolder() || MakeUserSettingsFolder(UserSettingsFolder(), reason);
}

void SetSettingsDirectoryForTesting(const QString& dir) { g_testDir = dir; }
void SetPerUserFileForTesting(bool on) { g_perUser = on; }

}  // namespace settings

void TStudyFrm::ReadSettingsFile() {
  ini::IniFile file;
  const QString named = settings::SettingsFilePath();
  // Without a usable HOME there is no file to read: every default.
  if (QDir::isAbsolutePath(named)) {
    const std::string path = QFile::encodeName(named).toStdString();
    ini::RemoveStaleTemporaries(path);
    std::string reason;
    const ini::LoadResult loaded = ini::LoadFile(path, &file, &reason);
    if (loaded == ini::LoadResult::Unreadable || loaded == ini::LoadResult::TooLarge) {
      // Writing our defaults over a file we could not read would lose whatever it holds.
      settingsUnreadable_ = reason;
      std::fprintf(stderr, "Pivra120: cannot read %s: %s (starting with the defaults; the file is left alone)\n",
                   path.c_str(), reason.c_str());
      std::fflush(stderr);
      platform::ShowError(QDir::toNativeSeparators(named) +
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
  if (!settingsUnreadable_.empty()) {
    settings::ReportNotWritten(QFile::encodeName(settings::SettingsFilePath()).toStdString(),
                               "it could not be read at start-up (" + settingsUnreadable_ + ")");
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
  const QString path = settings::SettingsFilePath();
  // The user's own folder is made on the first save; failing to make it fails the save.
  std::string reason;
  if (settings::InUserFolder() && !settings::MakeUserSettingsFolder(settings::UserSettingsFolder(), &reason)) {
    settings::ReportNotWritten(QFile::encodeName(path).toStdString(), reason);
    return false;
  }
  return settings::SaveStoredState(QFile::encodeName(path).toStdString(), st, writeRecord);
}

void TStudyFrm::ReportWriteError() {
  platform::ShowError(QDir::toNativeSeparators(settings::SettingsFilePath()) + QStringLiteral(" に書き込めません"));
}
