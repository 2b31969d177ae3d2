// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/ReviewLog.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace reviewlog {

namespace {

// Tells our database from any other SQLite file ("Pvra").
constexpr int kApplicationId = 0x50767261;
// How long a write waits for another copy's write to end: short, the drill is waiting.
constexpr int kBusyMs = 200;

// The id grows with each row, so the largest id of a poem is its latest judgement and the smallest
// its first; Load depends on this. The first index ends in id so that both can be looked up
// without scanning the table. Only reaction_ms may be NULL, meaning the time is unknown.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS judgement("
    " id INTEGER PRIMARY KEY,"
    " utc TEXT NOT NULL,"
    " day TEXT NOT NULL,"
    " reading_order TEXT NOT NULL CHECK (reading_order IN ('A','B')),"
    " poem INTEGER NOT NULL CHECK (poem BETWEEN 1 AND 100),"
    " correct INTEGER NOT NULL CHECK (correct IN (0,1)),"
    " kana INTEGER NOT NULL,"
    " kimariji INTEGER NOT NULL,"
    " reaction_ms INTEGER,"
    " handler_time INTEGER NOT NULL DEFAULT 0 CHECK (handler_time IN (0,1)),"
    " source TEXT NOT NULL,"
    " difficulty REAL NOT NULL,"
    " stability REAL NOT NULL,"
    " due TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS judgement_poem ON judgement(reading_order, poem, id);"
    "CREATE INDEX IF NOT EXISTS judgement_day ON judgement(day);";

// Write binds these thirteen values by position, so a change of the column list must be made there
// too. The id is left out, and SQLite assigns it.
const char kInsert[] =
    "INSERT INTO judgement(utc, day, reading_order, poem, correct, kana, kimariji, reaction_ms, handler_time,"
    " source, difficulty, stability, due) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Finalizes on every way out.
class Stmt {
 public:
  // A failed prepare leaves s_ null, which sqlite3_finalize accepts, so the destructor needs no
  // check.
  Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && s_; }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
  int rc_;
};

// The milliseconds are split off before the calendar conversion: 1500 gives second 1 and the
// ending "00:00:01.500Z".
std::string Utc(int64_t ms) {
  const time_t secs = static_cast<time_t>(ms / 1000);
  struct tm tm {};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

// The inverse of Utc for the fields it writes; 0 for anything else.
int64_t UtcMs(const std::string& s) {
  struct tm tm {};
  int ms = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &ms) != 7)
    return 0;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, where mktime would shift the result by the machine's time
  // zone.
  return static_cast<int64_t>(timegm(&tm)) * 1000 + ms;
}

// The text is copied because SQLite's pointer is good only until the statement steps on, is reset
// or is finalized. NULL becomes an empty string.
std::string Text(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

// These names are stored in the source column and matched again by CountOn and All, so renaming
// one would cut off the rows already written.
const char* SourceName(Source s) {
  switch (s) {
    case Source::Drill:
      return "drill";
    case Source::Practice:
      return "practice";
    case Source::Review:
      return "review";
  }
  return "drill";
}

Log::Log(std::string path) : path_(std::move(path)) {}

Log::~Log() { Close(); }

// Both SQLite calls accept null, so closing twice does no harm. sqlite3_close_v2 matters here:
// Failure can close while a caller's Stmt is still alive, and the connection then lingers until
// that statement is finalized.
void Log::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string Log::Failure(const char* what) {
  // The message belongs to the connection, so it is copied before Close below can free it.
  std::string reason = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
  // Keep no half-open handle: the next try opens afresh (a lock may be gone, a file mended).
  if (!refused_) Close();
  return reason;
}

bool Log::OpenDb(bool create, std::string* reason) {
  // A refusal lasts as long as this object: the file is not looked at again. Other failures are
  // tried afresh at the next call.
  if (refused_) {
    *reason = refusal_;
    return false;
  }
  if (db_) return true;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // Without create, a missing file gives false with an empty reason, which tells it apart from a
    // real error.
    if (errno != ENOENT || !create) {
      *reason = errno == ENOENT ? "" : std::strerror(errno);
      return false;
    }
    // Made here, so that only its owner can read it; SQLite gives its companion files the
    // same mode.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // EEXIST means another process made the file between the stat and this open; that file is then
    // used like any existing one.
    if (fd < 0 && errno != EEXIST) {
      *reason = std::strerror(errno);
      return false;
    }
    if (fd >= 0) ::close(fd);
  }
  // SQLITE_OPEN_CREATE is left out, so SQLite cannot create the file itself with another mode.
  // NOMUTEX means the connection must not be used by two threads at once.
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    *reason = Failure("open");
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyMs);
  // A new database reports 0 for both numbers, so -1 can stand for "could not be read". SQLite
  // opens lazily, so a file that is no database is first noticed by these reads.
  int version = -1, app = -1;
  {
    Stmt q(db_, "PRAGMA user_version");
    if (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW) version = sqlite3_column_int(q.get(), 0);
  }
  {
    Stmt q(db_, "PRAGMA application_id");
    if (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW) app = sqlite3_column_int(q.get(), 0);
  }
  if (version < 0 || app < 0) {
    *reason = Failure("read");
    return false;
  }
  // Our id with layout 2 is refused as newer; id 0 with layout 0 is set up as new if it holds no
  // table and refused if it holds one. This has to be settled before the setup below, which writes
  // to the file.
  if (app != 0 && app != kApplicationId) {
    refused_ = true;
    refusal_ = "not a review log of this program";
  } else if (version > kSchemaVersion) {
    refused_ = true;
    refusal_ = "written by a newer version (layout " + std::to_string(version) + ")";
  } else if (version == 0) {
    // A new file, or one nothing was written to: any table there would make it not ours.
    Stmt q(db_, "SELECT count(*) FROM sqlite_master");
    if (!q.ok() || sqlite3_step(q.get()) != SQLITE_ROW) {
      *reason = Failure("read");
      return false;
    }
    if (sqlite3_column_int(q.get(), 0) != 0) {
      refused_ = true;
      refusal_ = "not a review log of this program";
    }
  }
  if (refused_) {
    *reason = refusal_;
    return false;
  }
  // WAL: a kill loses nothing committed; NORMAL: no sync at each commit (a power loss may lose
  // the last judgements, the file stays whole).
  char* err = nullptr;
  // The journal mode comes first because it cannot change inside a transaction. The tables and
  // both numbers are committed together, so a setup cut short leaves an empty file with layout 0
  // that the next open sets up again. If two copies start at once, the second waits for the lock
  // and IF NOT EXISTS lets it pass.
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") +
                            (version == 0 ? std::string("BEGIN IMMEDIATE;") + kSchema +
                                                "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;"
                                          : std::string());
  if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    // sqlite3_exec stops at the first failing statement, so the COMMIT may not have been reached
    // and the transaction may still be open.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    *reason = Failure("set up");
    return false;
  }
  return true;
}

bool Log::Load(schedule::Deck* deck, std::string* reason) {
  struct stat st {};
  // This test comes before OpenDb, which would report the missing file as a failure.
  if (::stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
  if (!OpenDb(false, reason)) return false;
  // The latest row holds the state in force; the first row is needed only for the day the poem was
  // first judged.
  Stmt last(db_,
            "SELECT day, difficulty, stability, due FROM judgement WHERE id ="
            " (SELECT max(id) FROM judgement WHERE reading_order = ?1 AND poem = ?2)");
  Stmt first(db_,
             "SELECT day FROM judgement WHERE id ="
             " (SELECT min(id) FROM judgement WHERE reading_order = ?1 AND poem = ?2)");
  if (!last.ok() || !first.ok()) {
    *reason = Failure("read");
    return false;
  }
  // Filled apart and copied to the caller at the end, so a failure halfway leaves the caller's
  // deck as it was. On success the whole deck is replaced, and poems without rows are left at
  // their defaults.
  schedule::Deck read;
  for (record::Order order : {record::Order::A, record::Order::B}) {
    const char* letter = order == record::Order::A ? "A" : "B";
    for (int n = 1; n <= kPoemCount; ++n) {
      for (sqlite3_stmt* s : {last.get(), first.get()}) {
        // SQLite refuses to bind a statement that is still in the middle of its rows, so the reset
        // has to come first.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, letter, 1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, n);
      }
      int rc = sqlite3_step(last.get());
      // No row means the poem was never judged in this order. Once a last row exists a first one
      // must too, so anything else below is an error.
      if (rc == SQLITE_DONE) continue;
      if (rc != SQLITE_ROW || sqlite3_step(first.get()) != SQLITE_ROW) {
        *reason = Failure("read");
        return false;
      }
      schedule::Memory m;
      const auto lastDay = schedule::DayNumber(Text(last.get(), 0));
      const auto due = schedule::DayNumber(Text(last.get(), 3));
      const auto firstDay = schedule::DayNumber(Text(first.get(), 0));
      // A value that is not a number reads as 0.0, which the limits below turn away: difficulty
      // must be 1 to 10 and stability above 0.
      m.difficulty = sqlite3_column_double(last.get(), 1);
      m.stability = sqlite3_column_double(last.get(), 2);
      // A row that does not hold together leaves the poem as never judged.
      if (!lastDay || !due || !firstDay || !(m.difficulty >= 1 && m.difficulty <= 10) || !(m.stability > 0)) continue;
      m.seen = true;
      m.lastDay = *lastDay;
      m.dueDay = *due;
      m.firstDay = *firstDay;
      read.At(order, n) = m;
    }
  }
  *deck = read;
  return true;
}

// Needs an open db_, which Flush sees to. The statement is prepared once and kept for later
// entries until Close drops it together with the connection.
bool Log::Write(const Entry& e, std::string* reason) {
  if (!insert_ && sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) != SQLITE_OK) {
    *reason = Failure("write");
    return false;
  }
  sqlite3_stmt* s = insert_;
  sqlite3_reset(s);
  // A reset keeps the old bindings. Without this, an entry with no reaction time would be stored
  // with that of the entry before it, since parameter 8 is bound only when the time is known.
  sqlite3_clear_bindings(s);
  const std::string utc = Utc(e.utcMs);
  sqlite3_bind_text(s, 1, utc.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, e.day.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 3, e.order == record::Order::A ? "A" : "B", 1, SQLITE_STATIC);
  sqlite3_bind_int(s, 4, e.poem);
  sqlite3_bind_int(s, 5, e.correct ? 1 : 0);
  sqlite3_bind_int(s, 6, e.kana);
  sqlite3_bind_int(s, 7, e.kimariji);
  if (e.reactionMs) sqlite3_bind_int(s, 8, *e.reactionMs);
  sqlite3_bind_int(s, 9, e.handlerTime ? 1 : 0);
  sqlite3_bind_text(s, 10, SourceName(e.source), -1, SQLITE_STATIC);
  sqlite3_bind_double(s, 11, e.difficulty);
  sqlite3_bind_double(s, 12, e.stability);
  sqlite3_bind_text(s, 13, e.due.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  // Resetting ends the statement after success and failure alike; the outcome was saved in rc
  // first.
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    *reason = Failure("write");
    return false;
  }
  return true;
}

bool Log::Append(const Entry& e, std::string* reason) {
  // Queued behind the older entries even when the database works, so rows are written in the order
  // of judging and the largest id stays the latest.
  waiting_.push_back(e);
  return Flush(reason);
}

bool Log::Flush(std::string* reason) {
  if (waiting_.empty()) return true;
  if (!OpenDb(true, reason)) return false;
  while (!waiting_.empty()) {
    // An entry leaves the queue only once it is stored. If the second of three fails, the first is
    // in the database and two wait. The loop must stop there, because Failure has closed the
    // connection.
    if (!Write(waiting_.front(), reason)) return false;
    waiting_.pop_front();
  }
  return true;
}

bool Log::Erase(std::string* reason) {
  // Dropped before anything can fail; otherwise a later Flush would write judgements from before
  // the erasure into the emptied log.
  waiting_.clear();
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
  if (!OpenDb(false, reason)) return false;
  if (sqlite3_exec(db_, "DELETE FROM judgement", nullptr, nullptr, nullptr) != SQLITE_OK) {
    *reason = Failure("erase");
    return false;
  }
  return true;
}

std::vector<int32_t> Log::RecentReactions(record::Order order, int poem, int n) {
  std::vector<int32_t> out;
  std::string reason;
  // A missing or unreadable log gives an empty list, and the reason is dropped: callers cannot
  // tell it from a poem without times.
  if (!db_ && !OpenDb(false, &reason)) return out;
  Stmt q(db_,
         "SELECT reaction_ms FROM judgement WHERE reading_order = ?1 AND poem = ?2 AND reaction_ms IS NOT NULL"
         " ORDER BY id DESC LIMIT ?3");
  if (!q.ok()) return out;
  sqlite3_bind_text(q.get(), 1, order == record::Order::A ? "A" : "B", 1, SQLITE_STATIC);
  sqlite3_bind_int(q.get(), 2, poem);
  // SQLite takes a negative LIMIT as no limit, so a negative n returns every time found.
  sqlite3_bind_int(q.get(), 3, n);
  while (sqlite3_step(q.get()) == SQLITE_ROW) out.push_back(sqlite3_column_int(q.get(), 0));
  return out;
}

int Log::CountOn(const std::string& day, std::optional<Source> source, std::optional<record::Order> order) {
  std::string reason;
  if (!db_ && !OpenDb(false, &reason)) return 0;
  // A parameter left unbound is NULL, which makes its condition true. With only the order given,
  // ?2 stays NULL and rows of every source count. One bind serves both places where a number
  // appears.
  Stmt q(db_,
         "SELECT count(*) FROM judgement WHERE day = ?1 AND (?2 IS NULL OR source = ?2)"
         " AND (?3 IS NULL OR reading_order = ?3)");
  if (!q.ok()) return 0;
  sqlite3_bind_text(q.get(), 1, day.c_str(), -1, SQLITE_TRANSIENT);
  if (source) sqlite3_bind_text(q.get(), 2, SourceName(*source), -1, SQLITE_STATIC);
  if (order) sqlite3_bind_text(q.get(), 3, *order == record::Order::A ? "A" : "B", 1, SQLITE_STATIC);
  // count(*) gives one row even when nothing matches, so the fallback 0 stands for a failed read.
  return sqlite3_step(q.get()) == SQLITE_ROW ? sqlite3_column_int(q.get(), 0) : 0;
}

std::vector<Entry> Log::All() {
  std::vector<Entry> out;
  std::string reason;
  if (!db_ && !OpenDb(false, &reason)) return out;
  Stmt q(db_,
         "SELECT utc, day, reading_order, poem, correct, kana, kimariji, reaction_ms, handler_time, source,"
         " difficulty, stability, due FROM judgement ORDER BY id");
  if (!q.ok()) return out;
  while (sqlite3_step(q.get()) == SQLITE_ROW) {
    sqlite3_stmt* s = q.get();
    // Made new for each row, so a reaction time cannot carry over into a row without one.
    Entry e;
    // Columns are read from 0, while the parameters in Write are bound from 1. The order follows
    // the SELECT above.
    e.utcMs = UtcMs(Text(s, 0));
    e.day = Text(s, 1);
    e.order = Text(s, 2) == "B" ? record::Order::B : record::Order::A;
    e.poem = sqlite3_column_int(s, 3);
    e.correct = sqlite3_column_int(s, 4) == 1;
    e.kana = sqlite3_column_int(s, 5);
    e.kimariji = sqlite3_column_int(s, 6);
    // The type is asked first because sqlite3_column_int turns NULL into 0, and an unknown time
    // would look like 0 ms.
    if (sqlite3_column_type(s, 7) != SQLITE_NULL) e.reactionMs = sqlite3_column_int(s, 7);
    e.handlerTime = sqlite3_column_int(s, 8) == 1;
    const std::string src = Text(s, 9);
    // The table does not restrict source, so a name not known here is read as Drill.
    e.source = src == "practice" ? Source::Practice : src == "review" ? Source::Review : Source::Drill;
    e.difficulty = sqlite3_column_double(s, 10);
    e.stability = sqlite3_column_double(s, 11);
    e.due = Text(s, 12);
    out.push_back(e);
  }
  return out;
}

}  // namespace reviewlog
