// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's settings in a section of their own in the settings file, [Pivra100.Review]:
// keys "Set", "Retention" and "NewPerDay" (docs/record-format.md).
#include "core/schedule/Review.h"
#include "core/settings/IniFile.h"

namespace settings {

constexpr char kReviewSection[] = "Pivra100.Review";

// Missing or unreadable keys give the default; numbers outside their span are taken to its
// nearer end; a set that is no set's name gives the ranges in force.
schedule::ReviewSettings ReadReviewSettings(const ini::IniFile& file);
// Writes the three keys in place; the section's other keys stay. Into a file without any of
// them, only settings other than the defaults are written.
void WriteReviewSettings(const schedule::ReviewSettings& s, ini::IniFile* file);

}  // namespace settings
