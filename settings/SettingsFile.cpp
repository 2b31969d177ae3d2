// Loading, saving and writing the defaults of the settings file.
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <string>

#include "app/StudyFrm.h"
#include "drill/Progress.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

uint8_t SavePref = 1;
uint8_t DispImi = 1;
uint8_t DispSakusha = 1;
uint8_t Yomijun = 1;
int32_t Interval = kDefaultInterval;

namespace settings {

namespace {
QString g_testDir;
const char kSection[] = "Pivra100";

std::string PoemKey(char table, int poem) { return table + std::to_string(poem); }
}  // namespace

QString SettingsFilePath() {
  const QString dir = g_testDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_testDir;
  return QDir(dir).filePath(QStringLiteral("Pivra100.ini"));
}

void SetSettingsDirectoryForTesting(const QString& dir) { g_testDir = dir; }

}  // namespace settings

using settings::PoemKey;
using settings::kSection;

void TStudyFrm::ReadSettingsFile() {
  ini::IniFile file;
  ini::LoadFile(settings::SettingsFilePath().toStdString(), &file);
  auto flag = [&](const char* key, int32_t def) -> uint8_t {
    return file.ReadInteger(kSection, key, def) != 0 ? 1 : 0;
  };
  SavePref = flag("SavePref", 1);
  // A hand-edited file may hold anything; the drill relies on these ranges.
  Interval = std::clamp<int32_t>(file.ReadInteger(kSection, "Interval", kDefaultInterval), 0, kMaxInterval);
  RoundNo = std::clamp<int32_t>(file.ReadInteger(kSection, "Round", 0), 0, kRoundLimit);
  UtaRange[1] = flag("Uta1", 1);
  UtaRange[2] = flag("Uta2", 1);
  UtaRange[3] = flag("Uta3", 1);
  UtaRange[4] = flag("Uta4", 1);
  DispImi = flag("Imi", 1);
  DispSakusha = flag("Sakusha", 1);
  Yomijun = flag("Yomijun", 1);
  for (int n = 1; n <= kPoemCount; ++n) {
    UtaStatusA[n].Correct = flag(PoemKey('A', n).c_str(), 0);
    UtaStatusA[n].Asked = UtaStatusA[n].Correct;
  }
  for (int n = 1; n <= kPoemCount; ++n) {
    UtaStatusB[n].Correct = flag(PoemKey('B', n).c_str(), 0);
    UtaStatusB[n].Asked = UtaStatusB[n].Correct;
  }
  // With no range chosen a round could never end; take range 1, as the panel's OK does.
  if (!UtaRange[1] && !UtaRange[2] && !UtaRange[3] && !UtaRange[4]) UtaRange[1] = 1;
}

// Saves the current state (or the defaults) in one atomic replacement of the file.
void TStudyFrm::WriteSettings(bool defaults) {
  const QString path = settings::SettingsFilePath();
  const std::string p = path.toStdString();
  ini::IniFile file;
  bool ok = ini::LoadFile(p, &file) != ini::LoadResult::Unreadable;
  if (ok) {
    auto put = [&](const std::string& key, int32_t value) { file.Write(kSection, key, std::to_string(value)); };
    put("SavePref", defaults ? 1 : (CbSavePref->isChecked() ? 1 : 0));
    put("Interval", defaults ? kDefaultInterval : TrackBar1->Position());
    put("Round", defaults ? 0 : RoundNo);
    for (int r = 1; r <= kRangeCount; ++r) put("Uta" + std::to_string(r), defaults ? 1 : UtaRange[r]);
    put("Imi", defaults ? 1 : DispImi);
    put("Sakusha", defaults ? 1 : DispSakusha);
    put("Yomijun", defaults ? 1 : Yomijun);
    for (int n = 1; n <= kPoemCount; ++n) put(PoemKey('A', n), defaults ? 0 : UtaStatusA[n].Correct);
    for (int n = 1; n <= kPoemCount; ++n) put(PoemKey('B', n), defaults ? 0 : UtaStatusB[n].Correct);
    ok = ini::SaveFileAtomic(p, file.Serialize());
  }
  if (!ok) platform::ShowError(QDir::toNativeSeparators(path) + QStringLiteral(" に書き込めません"));
}
