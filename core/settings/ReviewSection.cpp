// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ReviewSection.h"

#include <algorithm>
#include <string>

namespace settings {

schedule::ReviewSettings ReadReviewSettings(const ini::IniFile& file) {
  schedule::ReviewSettings s;
  if (const auto set = file.Read(kReviewSection, "Set")) s.set = schedule::FromKey(*set);
  s.retentionPercent = std::clamp(file.ReadInteger(kReviewSection, "Retention", schedule::kDefaultRetentionPercent),
                                  schedule::kMinRetentionPercent, schedule::kMaxRetentionPercent);
  s.newPerDay = std::clamp(file.ReadInteger(kReviewSection, "NewPerDay", schedule::kDefaultNewPerDay), 0, kPoemCount);
  return s;
}

void WriteReviewSettings(const schedule::ReviewSettings& s, ini::IniFile* file) {
  // A file that never had the section gets it only for settings of the user's own: the file of
  // one who never chose any stays as older versions write it.
  const bool present = file->Read(kReviewSection, "Set") || file->Read(kReviewSection, "Retention") ||
                       file->Read(kReviewSection, "NewPerDay");
  if (!present && s == schedule::ReviewSettings()) return;
  file->Write(kReviewSection, "Set", schedule::Key(s.set));
  file->Write(kReviewSection, "Retention", std::to_string(s.retentionPercent));
  file->Write(kReviewSection, "NewPerDay", std::to_string(s.newPerDay));
}

}  // namespace settings
