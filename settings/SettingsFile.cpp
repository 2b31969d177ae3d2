// Loading, saving and writing the defaults of the settings file.
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <string>

#include "app/StudyFrm.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/StoredState.h"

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
  ini::LoadFile(settings::SettingsFilePath().toStdString(), &file);
  settings::ApplyStoredState(settings::ReadStoredState(file), &State);
}

// Saves the current state (or the defaults) in one atomic replacement of the file, built from
// the file as it stands so that everything else in it is kept.
bool TStudyFrm::WriteSettings(bool defaults) {
  const std::string p = settings::SettingsFilePath().toStdString();
  ini::IniFile file;
  // A file that exists but cannot be read is not replaced: its other contents would be lost.
  bool ok = ini::LoadFile(p, &file) != ini::LoadResult::Unreadable;
  if (ok) {
    settings::StoredState st;  // the defaults
    if (!defaults) {
      st = settings::StoredStateOf(State);
      // Two keys come from the panel's controls, which differ from the variables after a Cancel.
      st.savePref = CbSavePref->isChecked() ? 1 : 0;
      st.interval = TrackBar1->Position();
    }
    settings::WriteStoredState(st, &file);
    ok = ini::SaveFileAtomic(p, file.Serialize());
  }
  return ok;
}

void TStudyFrm::ReportWriteError() {
  platform::ShowError(QDir::toNativeSeparators(settings::SettingsFilePath()) + QStringLiteral(" に書き込めません"));
}
