// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a settings file whose program section holds 200,000 foreign keys: names
// chosen so that an index by an unkeyed hash (FNV-1a) puts them all into one run of slots,
// against as many ordinary names. The keyed hash of the index keeps both alike.
//
//   bench_keynames [--keys N] [--runs N]
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/FileStore.h"
#include "core/settings/StoredState.h"
#include "tests/support/CollidingNames.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Timing {
  double open = 1e9, save = 1e9;  // the best of the runs
};

// Writes the file, then times loading it as the program's start does and saving as its close.
Timing Measure(const std::string& path, const std::vector<std::string>& names, int runs) {
  std::string text = "[Pivra100]\r\n";
  for (const std::string& n : names) text += n + "=1\r\n";
  Timing best;
  for (int r = 0; r < runs; ++r) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    auto t = std::chrono::steady_clock::now();
    ini::IniFile file;
    ini::LoadFile(path, &file);
    const settings::StoredState st = settings::ReadStoredState(file);
    best.open = std::min(best.open, Seconds(t));
    t = std::chrono::steady_clock::now();
    if (!settings::SaveStoredState(path, st)) std::exit(1);
    best.save = std::min(best.save, Seconds(t));
  }
  return best;
}

std::vector<std::string> OrdinaryNames(size_t count) {
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) names.push_back("word" + std::to_string(i));
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  size_t keys = 200000;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/Pivra100.ini").toStdString();
  // 19 bits: the whole index of 200,000 keys is 2^19 slots.
  const Timing crafted = Measure(path, test::CollidingNames(keys, 19), runs);
  const Timing ordinary = Measure(path, OrdinaryNames(keys), runs);
  std::printf("### Key names chosen to collide\n\n");
  std::printf("%zu keys in the program's section, best of %d runs:\n\n", keys, runs);
  std::printf("| names | open | save |\n|---|---:|---:|\n");
  std::printf("| ordinary | %.3f s | %.3f s |\n", ordinary.open, ordinary.save);
  std::printf("| colliding under FNV-1a | %.3f s | %.3f s |\n\n", crafted.open, crafted.save);
  const double openRatio = crafted.open / ordinary.open, saveRatio = crafted.save / ordinary.save;
  std::printf("SUMMARY|Open, %zu colliding key names against ordinary ones|%.3f s vs %.3f s (%.2fx)|<= 2x|%s\n", keys,
              crafted.open, ordinary.open, openRatio, openRatio <= 2 ? "met" : "missed");
  std::printf("SUMMARY|Save, %zu colliding key names against ordinary ones|%.3f s vs %.3f s (%.2fx)|<= 2x|%s\n", keys,
              crafted.save, ordinary.save, saveRatio, saveRatio <= 2 ? "met" : "missed");
  return 0;
}
