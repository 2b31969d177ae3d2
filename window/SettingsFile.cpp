// Loading, saving and writing the defaults of the settings file.
#include "window/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>

#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoredState.h"
#include "platform/Dialogs.h"
#include "window/StudyFrm.h"

namespace settings {

namespace {
QString g_testDir;
}  // namespace

QString SettingsFilePath() {
  const QString dir = g_testDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_testDir;
  return QDir(dir).filePath(QStringLiteral("Pivra100.ini"));
}

void SetSettingsDirectoryForTesting(const QString& dir) { g_testDir = dir; }

}  // namespace settings

void TStudyFrm::ReadSettingsFile() {
  ini::IniFile file;
  const std::string path = QFile::encodeName(settings::SettingsFilePath()).toStdString();
  ini::RemoveStaleTemporaries(path);
  std::string reason;
  const ini::LoadResult loaded = ini::LoadFile(path, &file, &reason);
  if (loaded == ini::LoadResult::Unreadable || loaded == ini::LoadResult::TooLarge) {
    // Writing our defaults over a file we could not read would lose whatever it holds.
    settingsUnreadable_ = reason;
    std::fprintf(stderr, "Pivra120: cannot read %s: %s (starting with the defaults; the file is left alone)\n",
                 path.c_str(), reason.c_str());
    std::fflush(stderr);
    platform::ShowError(QDir::toNativeSeparators(settings::SettingsFilePath()) +
                        QStringLiteral(" を読み込めません。初期設定で起動し、このファイルには書き込みません。"));
  }
  settings::ApplyStoredState(settings::ReadStoredState(file), &State);
  // Read whatever SavePref says: while recording is off the record is kept as it is, not shown.
  State.Record = record::Record::Read(file);
}

// Saves the current state (or the defaults), built into the file as it stands so that
// everything else in it is kept.
bool TStudyFrm::WriteSettings(bool defaults) {
  if (!settingsUnreadable_.empty()) {
    settings::ReportNotWritten(QFile::encodeName(settings::SettingsFilePath()).toStdString(),
                               "it could not be read at start-up (" + settingsUnreadable_ + ")");
    return false;
  }
  settings::StoredState st;  // the defaults
  if (!defaults) {
    st = settings::StoredStateOf(State);
    // Two keys come from the panel's controls, which differ from the variables after a Cancel.
    st.savePref = CbSavePref->isChecked() ? 1 : 0;
    st.interval = TrackBar1->Position();
  }
  // The 成績 section goes after the keys, in the same save. The reset empties it; while
  // recording is off the section stays in the file as it is.
  const auto writeRecord = [this, defaults](ini::IniFile* file) {
    if (defaults)
      record::Record().Write(file);
    else if (State.SavePref == 1)
      State.Record.Write(file);
  };
  return settings::SaveStoredState(QFile::encodeName(settings::SettingsFilePath()).toStdString(), st, writeRecord);
}

void TStudyFrm::ReportWriteError() {
  platform::ShowError(QDir::toNativeSeparators(settings::SettingsFilePath()) + QStringLiteral(" に書き込めません"));
}
