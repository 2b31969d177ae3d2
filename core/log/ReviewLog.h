// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review log: every judgement, one row each, appended and committed at once to an SQLite
// database beside the settings file, with the scheduler's state after it. This folder is the
// only place that talks to SQLite. See docs/record-format.md.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/record/History.h"
#include "core/schedule/Review.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reviewlog {

// The database's name beside the settings file.
constexpr char kFileName[] = "Pivra100.reviews.sqlite";
// The layout this version writes; a database with a higher number is left alone.
constexpr int kSchemaVersion = 1;

// Which drill a judgement came from.
enum class Source { Drill, Practice, Review };
// "drill", "practice", "review".
const char* SourceName(Source s);

struct Entry {
  int64_t utcMs = 0;  // when it was judged: milliseconds since 1970, UTC
  std::string day;    // the local date then, YYYY-MM-DD
  record::Order order = record::Order::A;
  int poem = 0;  // 1..100
  bool correct = false;
  int kana = 0;                       // kana of the question on screen when the answer was asked for
  int kimariji = 0;                   // the poem's 決まり字 length in this order
  std::optional<int32_t> reactionMs;  // first kana on screen to the press; none when unknown
  bool handlerTime = false;           // the press had no event time (a screen reader's action)
  Source source = Source::Drill;
  // The scheduler's state after the judgement.
  double difficulty = 0;
  double stability = 0;
  std::string due;  // YYYY-MM-DD
};

class Log {
 public:
  explicit Log(std::string path);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  const std::string& Path() const { return path_; }

  // Reads the state of every poem (the last row of each) into deck. A missing file (or folder)
  // is no error: the deck stays as it is, true. False, with the reason, for a database that cannot
  // be opened or read, is not ours or is from a newer version; one that is not ours or is
  // newer is never written to either.
  bool Load(schedule::Deck* deck, std::string* reason);

  // Appends the entry, and first whatever is still waiting from earlier failures, each
  // committed at once. Creates the database (mode 0600, its folder must exist) when there is
  // none. On failure the entry waits in memory for the next append, and the result is false
  // with the reason.
  bool Append(const Entry& e, std::string* reason);
  // Writes the entries still waiting. False with the reason when they still cannot be.
  bool Flush(std::string* reason);
  // Entries not yet written because the database failed.
  size_t Waiting() const { return waiting_.size(); }
  // The database is not ours, or from a newer version: nothing will ever be written to it.
  bool Refused() const { return refused_; }

  // Empties the log (the file stays). Entries waiting are dropped too.
  bool Erase(std::string* reason);

  // Up to n reaction times of the poem in the order, the latest first (rows without one left out).
  std::vector<int32_t> RecentReactions(record::Order order, int poem, int n);
  // How many rows of the source (any without one) were judged on the day in the order (either
  // without one).
  int CountOn(const std::string& day, std::optional<Source> source, std::optional<record::Order> order = std::nullopt);
  // Every row, oldest first (for tests and tools).
  std::vector<Entry> All();

 private:
  bool OpenDb(bool create, std::string* reason);
  bool Write(const Entry& e, std::string* reason);
  void Close();
  std::string Failure(const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool refused_ = false;  // not ours, or a newer version: never written
  std::string refusal_;
  std::deque<Entry> waiting_;
};

}  // namespace reviewlog
