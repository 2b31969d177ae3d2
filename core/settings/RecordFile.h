// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 record and its history in the settings file: the sections [Pivra100.Record] and
// [Pivra100.History], as docs/record-format.md describes them. The record itself is plain data
// (core/record/); this is its file format.
#include <array>
#include <optional>
#include <string>

#include "core/record/History.h"
#include "core/record/Record.h"
#include "core/settings/IniFile.h"

namespace settings {

constexpr char kRecordSection[] = "Pivra100.Record";
constexpr char kHistorySection[] = "Pivra100.History";

// Key of a poem in the record's section: "A12", "B7".
std::string RecordKey(record::Order order, int poem);
// Key of its last judgement: "A12.last".
std::string LastKey(record::Order order, int poem);

// The value of one key: "judged,correct" while nothing was correct, otherwise
// "judged,correct,last,fewest"; decimal.
std::string FormatRecordValue(const record::PoemRecord& r);
// Nothing for a value that does not parse or does not hold together (no judgement, more
// correct than judged, kana beyond verseKana, fewest beyond last, kana without a correct one).
std::optional<record::PoemRecord> ParseRecordValue(const std::string& value, int verseKana);

// A day's value: "judgedA,correctA,atKimarijiA,judgedB,correctB,atKimarijiB", decimal.
std::string FormatDayValue(const std::array<record::DayCounts, 2>& d);
// False for a value that is not six fields of 1 to 9 digits, or in which an order has more
// correct than judged or more at the 決まり字 than correct, or a day without a judgement.
bool ParseDayValue(const std::string& value, std::array<record::DayCounts, 2>* d);

// The record kept in the file; keys that are missing, do not parse or do not hold together
// give no record for their poem. Keys of other sections play no part. The last judgements come
// from the keys "A12.last" ("judged,1" or "judged,0"), taken only when judged matches the
// poem's record: an older version that judged the poem since leaves the key behind, out of
// date. The history comes from its own section.
record::Record ReadRecord(const ini::IniFile& file);
// Writes a key for every poem and order with a record, in place where the key stands; removes
// the keys "A1".."A100", "B1".."B100" of poems without one. A ".last" key is written only where
// the counts cannot tell the last judgement (a miss after a correct answer), and removed
// elsewhere. Other keys of the section are left alone. Writes the history. Recording off
// means: the caller does not write at all.
void WriteRecord(const record::Record& rec, ini::IniFile* file);

// The section's keys that are dates and whose value holds together; of those the most recent
// kHistoryDays. Other keys play no part.
record::History ReadHistory(const ini::IniFile& file);
// Writes one key a kept day, in place where it stands, and removes the section's other date
// keys. Other keys stay. A file without the section gets it only when there are days.
void WriteHistory(const record::History& history, ini::IniFile* file);

}  // namespace settings
