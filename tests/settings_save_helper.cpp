// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the settings file at a path as the program's close does, with "Round" set to the given
// number and every other key as the file holds it. test_settings runs it in a child process
// under another user's ids, which a test process itself cannot take.
//   settings_save_helper <path> <round>     exit status 0 when saved, 1 when not
#include <cstdlib>
#include <string>

#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoredState.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  ini::IniFile file;
  ini::LoadFile(argv[1], &file);
  settings::StoredState state = settings::ReadStoredState(file);
  state.RoundNo = std::atoi(argv[2]);
  return settings::SaveStoredState(argv[1], state) ? 0 : 1;
}
