#include "settings/StoredState.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "settings/Settings.h"

namespace settings {

namespace {
const char kSection[] = "Pivra100";
// The window's headers bring Qt in; these match kPoemCount, kRangeCount and kRoundLimit.
constexpr int kPoems = 100;
constexpr int kRanges = 4;
constexpr int32_t kMaxRound = 100;

std::string PoemKey(char table, int poem) { return table + std::to_string(poem); }
}  // namespace

StoredState ReadStoredState(const ini::IniFile& file) {
  StoredState st;
  auto flag = [&](const std::string& key, int32_t def) -> uint8_t {
    return file.ReadInteger(kSection, key, def) != 0 ? 1 : 0;
  };
  st.savePref = flag("SavePref", 1);
  // A hand-edited file may hold anything; the drill relies on these ranges.
  st.interval = std::clamp<int32_t>(file.ReadInteger(kSection, "Interval", kDefaultInterval), 0, kMaxInterval);
  st.round = std::clamp<int32_t>(file.ReadInteger(kSection, "Round", 0), 0, kMaxRound);
  for (int r = 1; r <= kRanges; ++r) st.range[r] = flag("Uta" + std::to_string(r), 1);
  st.imi = flag("Imi", 1);
  st.sakusha = flag("Sakusha", 1);
  st.yomijun = flag("Yomijun", 1);
  for (int n = 1; n <= kPoems; ++n) st.correctA[n] = flag(PoemKey('A', n), 0);
  for (int n = 1; n <= kPoems; ++n) st.correctB[n] = flag(PoemKey('B', n), 0);
  // With no range chosen a round could never end; take range 1, as the panel's OK does.
  if (!st.range[1] && !st.range[2] && !st.range[3] && !st.range[4]) st.range[1] = 1;
  return st;
}

void WriteStoredState(const StoredState& st, ini::IniFile* file) {
  auto put = [&](const std::string& key, int32_t value) { file->Write(kSection, key, std::to_string(value)); };
  put("SavePref", st.savePref);
  put("Interval", st.interval);
  put("Round", st.round);
  for (int r = 1; r <= kRanges; ++r) put("Uta" + std::to_string(r), st.range[r]);
  put("Imi", st.imi);
  put("Sakusha", st.sakusha);
  put("Yomijun", st.yomijun);
  for (int n = 1; n <= kPoems; ++n) put(PoemKey('A', n), st.correctA[n]);
  for (int n = 1; n <= kPoems; ++n) put(PoemKey('B', n), st.correctB[n]);
}

bool SaveStoredState(const std::string& path, const StoredState& state) {
  ini::IniFile file;
  std::string reason;
  // A file that cannot be read is not replaced: its other contents would be lost.
  const ini::LoadResult loaded = ini::LoadFile(path, &file, &reason);
  bool ok = loaded == ini::LoadResult::Loaded || loaded == ini::LoadResult::Missing;
  if (ok) {
    WriteStoredState(state, &file);
    ok = ini::SaveFile(path, file.Serialize(), &reason);
  }
  if (!ok) {
    // So that a full disk can be told from a permission problem; the box has no room for it.
    std::fprintf(stderr, "Pivra120: cannot write %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
  }
  return ok;
}

}  // namespace settings
