// Loading, saving and writing the defaults of the settings file.
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <string>

#include "app/StudyFrm.h"
#include "drill/Progress.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StoredState.h"

uint8_t SavePref = 1;
uint8_t DispImi = 1;
uint8_t DispSakusha = 1;
uint8_t Yomijun = 1;
int32_t Interval = kDefaultInterval;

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
  ini::LoadFile(QFile::encodeName(settings::SettingsFilePath()).toStdString(), &file);
  const settings::StoredState st = settings::ReadStoredState(file);
  SavePref = st.savePref;
  Interval = st.interval;
  RoundNo = st.round;
  for (int r = 1; r <= kRangeCount; ++r) UtaRange[r] = st.range[r];
  DispImi = st.imi;
  DispSakusha = st.sakusha;
  Yomijun = st.yomijun;
  for (int n = 1; n <= kPoemCount; ++n) UtaStatusA[n].Asked = UtaStatusA[n].Correct = st.correctA[n];
  for (int n = 1; n <= kPoemCount; ++n) UtaStatusB[n].Asked = UtaStatusB[n].Correct = st.correctB[n];
}

// Saves the current state (or the defaults), built into the file as it stands so that
// everything else in it is kept.
bool TStudyFrm::WriteSettings(bool defaults) {
  settings::StoredState st;  // the defaults
  if (!defaults) {
    // Two keys come from the panel's controls, which differ from the variables after a Cancel.
    st.savePref = CbSavePref->isChecked() ? 1 : 0;
    st.interval = TrackBar1->Position();
    st.round = RoundNo;
    for (int r = 1; r <= kRangeCount; ++r) st.range[r] = UtaRange[r];
    st.imi = DispImi;
    st.sakusha = DispSakusha;
    st.yomijun = Yomijun;
    for (int n = 1; n <= kPoemCount; ++n) st.correctA[n] = UtaStatusA[n].Correct;
    for (int n = 1; n <= kPoemCount; ++n) st.correctB[n] = UtaStatusB[n].Correct;
  }
  return settings::SaveStoredState(QFile::encodeName(settings::SettingsFilePath()).toStdString(), st);
}

void TStudyFrm::ReportWriteError() {
  platform::ShowError(QDir::toNativeSeparators(settings::SettingsFilePath()) + QStringLiteral(" に書き込めません"));
}
