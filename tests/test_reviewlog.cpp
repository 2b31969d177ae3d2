// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review log on disk: every field of a row, a row committed when the append returns, the
// state read back per poem, a process killed between judgements, and a database that is
// locked, unwritable, corrupt, another program's or from a newer version.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "core/log/ReviewLog.h"
#include "core/schedule/Review.h"
#include "tests/support/SqliteShell.h"

using record::Order;
using reviewlog::Entry;
using reviewlog::Source;

// Tests run one by one as QtTest calls the private slots, and each makes its own temporary folder,
// so no log passes from one test to the next. The usual path is to append fixture rows through one
// Log, then read them back through a second Log or the sqlite3 shell, so that what is compared
// comes from the file and not from the writer's memory. Two tests fork a child, one to be killed
// and one to give up its rights, and two let a shell process hold the database's lock.
class TestReviewLog : public QObject {
  Q_OBJECT

 private slots:
  void everyFieldKept();
  void eachRowCommittedAtOnce();
  void createdForItsOwnerOnlyInWalMode();
  void stateReadBackPerPoem();
  void killedMidRoundKeepsEveryEarlierRow();
  // QtTest pairs this with failures() by the _data suffix and runs that test once for each row
  // added here.
  void failures_data();
  void failures();
  void lockedThenFreedLosesNothing();
  void unwritableForTheUser();
  void eraseEmptiesTheLog();
  void reactionsAndCounts();
};

namespace {

Entry Row(int poem, bool correct, Source source = Source::Drill, Order order = Order::A) {
  Entry e;
  e.utcMs = 1797400000123LL + poem * 1000;
  e.day = "2026-12-16";
  e.order = order;
  e.poem = poem;
  e.correct = correct;
  e.kana = poem % 17;
  e.kimariji = 1 + poem % 6;
  e.reactionMs = 400 + poem;
  e.source = source;
  e.difficulty = 5.25;
  e.stability = 2.5 + poem;
  e.due = "2026-12-18";
  return e;
}

// Compares the doubles with ==, without a tolerance. That holds because the fixtures use values a
// binary double stores exactly, such as 5.25 and 2.5 + n; a value like 0.1 + 0.2 would make the
// test depend on rounding. Two missing reaction times count as equal, a missing and a present one
// do not. A field added to Entry must be added here too, or its loss goes unnoticed.
bool Same(const Entry& a, const Entry& b) {
  return a.utcMs == b.utcMs && a.day == b.day && a.order == b.order && a.poem == b.poem && a.correct == b.correct &&
         a.kana == b.kana && a.kimariji == b.kimariji && a.reactionMs == b.reactionMs &&
         a.handlerTime == b.handlerTime && a.source == b.source && a.difficulty == b.difficulty &&
         a.stability == b.stability && a.due == b.due;
}

// A file that can't be opened gives a marker text, so it is not taken for an empty one.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

void TestReviewLog::everyFieldKept() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.sqlite").toStdString();
  std::vector<Entry> rows = {Row(1, true), Row(12, false, Source::Practice, Order::B), Row(100, true, Source::Review)};
  rows[1].reactionMs.reset();  // no time known
  rows[2].handlerTime = true;  // a screen reader's press
  // Earlier than the first row's time although appended last: the loop below thus also checks that
  // All() returns rows in the order of the appends, not of their times.
  rows[2].utcMs = 1797400000000LL;
  {
    reviewlog::Log log(path);
    std::string reason;
    for (const Entry& e : rows) QVERIFY2(log.Append(e, &reason), reason.c_str());
  }
  reviewlog::Log again(path);
  const std::vector<Entry> read = again.All();
  // Must come before the loop: a failed QCOMPARE leaves the test, so read[i] is never past the
  // end.
  QCOMPARE(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) QVERIFY2(Same(read[i], rows[i]), qPrintable(QString::number(i)));
  // As another program sees it: the time in UTC, the sources by name.
  QCOMPARE(RunSql(dir.filePath("log.sqlite"), "SELECT utc, reading_order, source, reaction_ms IS NULL FROM judgement"),
           QStringLiteral("2026-12-16T05:46:41.123Z|A|drill|0\n2026-12-16T05:46:52.123Z|B|practice|1\n"
                          "2026-12-16T05:46:40.000Z|A|review|0"));
}

// A second connection, as another process would have, sees each row as soon as the append
// returns: it was committed, not kept for later.
void TestReviewLog::eachRowCommittedAtOnce() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.sqlite").toStdString();
  reviewlog::Log writer(path);
  std::string reason;
  for (int n = 1; n <= 5; ++n) {
    QVERIFY2(writer.Append(Row(n, n % 2 == 0), &reason), reason.c_str());
    // Opened anew each turn while the writer's connection stays open, so a row can't become
    // visible merely because the writer closed.
    reviewlog::Log reader(path);
    QCOMPARE(reader.All().size(), size_t(n));
    QCOMPARE(RunSql(dir.filePath("log.sqlite"), "SELECT count(*) FROM judgement"), QString::number(n));
  }
}

void TestReviewLog::createdForItsOwnerOnlyInWalMode() {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.sqlite");
  // With a umask of 0 the system takes no permission bits away, so the 0600 below can't be owed to
  // the environment. The umask belongs to the whole process, hence the restore afterwards.
  const mode_t old = ::umask(0);  // whatever the umask, the file is the owner's alone
  {
    reviewlog::Log log(path.toStdString());
    std::string reason;
    QVERIFY(log.Append(Row(3, true), &reason));
    struct stat st {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0600});
    // Checked while the log is still open, since SQLite normally deletes the -wal file when the
    // last connection closes.
    QCOMPARE(::stat((path + "-wal").toLocal8Bit().constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0600});
  }
  ::umask(old);
  // WAL mode is recorded in the database file itself, so a shell that connects later reports it
  // too.
  QCOMPARE(RunSql(path, "PRAGMA journal_mode"), QStringLiteral("wal"));
  QCOMPARE(RunSql(path, "PRAGMA user_version"), QStringLiteral("1"));
  // Reading a file that is not there creates nothing.
  reviewlog::Log none(dir.filePath("none.sqlite").toStdString());
  schedule::Deck deck;
  std::string reason;
  // A missing file is an empty log, not an error: the load succeeds.
  QVERIFY(none.Load(&deck, &reason));
  QVERIFY(!QFile::exists(dir.filePath("none.sqlite")));
}

// Poem 7 gets two rows in order A and one in order B. The later A row must supply difficulty,
// stability, last day and due day, the earlier one only the first day, and the B row must not mix
// with either.
void TestReviewLog::stateReadBackPerPoem() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.sqlite").toStdString();
  {
    reviewlog::Log log(path);
    std::string reason;
    Entry a = Row(7, false);
    a.day = "2026-12-10";
    QVERIFY(log.Append(a, &reason));
    Entry b = Row(7, true);
    b.day = "2026-12-15";
    b.difficulty = 4.5;
    b.stability = 9.75;
    b.due = "2026-12-25";
    QVERIFY(log.Append(b, &reason));
    // Keeps the fixture's stability, 2.5 + 7 = 9.5, which differs from the 9.75 of order A, so a
    // mix-up of the two orders would show.
    QVERIFY(log.Append(Row(7, true, Source::Drill, Order::B), &reason));
  }
  reviewlog::Log log(path);
  schedule::Deck deck;
  std::string reason;
  QVERIFY2(log.Load(&deck, &reason), reason.c_str());
  const schedule::Memory& m = deck.At(Order::A, 7);
  QVERIFY(m.seen);
  QCOMPARE(m.difficulty, 4.5);
  QCOMPARE(m.stability, 9.75);
  QCOMPARE(schedule::DateOf(m.lastDay), std::string("2026-12-15"));
  QCOMPARE(schedule::DateOf(m.firstDay), std::string("2026-12-10"));
  QCOMPARE(schedule::DateOf(m.dueDay), std::string("2026-12-25"));
  QVERIFY(deck.At(Order::B, 7).seen);
  QCOMPARE(deck.At(Order::B, 7).stability, 9.5);
  QVERIFY(!deck.At(Order::A, 8).seen);
}

// A process that judges and is killed with SIGKILL while its connection is open, mid-round:
// every row whose append had returned is there, whole, and the database opens as before.
void TestReviewLog::killedMidRoundKeepsEveryEarlierRow() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.sqlite").toStdString();
  // More than 100, so the poems wrap round and some are judged twice: i = 99 is poem 100, i = 100
  // is poem 1 again, and the last, i = 136, is poem 37.
  constexpr int kJudged = 137;
  int pipeFd[2];
  QCOMPARE(::pipe(pipeFd), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFd[0]);
    // Opened after the fork, in the child alone: an SQLite connection must not be carried across a
    // fork.
    reviewlog::Log log(path);
    for (int i = 0; i < kJudged; ++i) {
      const int n = i % 100 + 1;
      std::string reason;
      // _exit ends the child at once, without the exit handlers it inherited from the test
      // process. The codes 3 and 4 tell a failed append from a failed write to the pipe.
      if (!log.Append(Row(n, n % 3 != 0), &reason)) ::_exit(3);
      // One byte goes out after each append has returned, so the bytes the parent counts are the
      // rows that have to survive.
      const char done = 1;
      if (::write(pipeFd[1], &done, 1) != 1) ::_exit(4);
    }
    // The child never leaves this loop by itself, so the Log's destructor doesn't run and the
    // database gets no orderly close.
    for (;;) ::pause();  // the next poem is on screen when the kill comes
  }
  ::close(pipeFd[1]);
  // The parent has closed its own writing end, so if the child dies early the read returns 0 and
  // the count stops short instead of waiting for ever.
  int acknowledged = 0;
  char c;
  while (acknowledged < kJudged && ::read(pipeFd[0], &c, 1) == 1) ++acknowledged;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFd[0]);
  // Tells death by the signal from an early _exit(3) or _exit(4), which would mean the rows were
  // never all written.
  QVERIFY(WIFSIGNALED(status));
  QCOMPARE(acknowledged, kJudged);
  reviewlog::Log log(path);
  const std::vector<Entry> rows = log.All();
  QCOMPARE(rows.size(), size_t(kJudged));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int n = int(i % 100) + 1;
    QVERIFY2(Same(rows[i], Row(n, n % 3 != 0)), qPrintable(QString::number(i)));
  }
  std::string reason;
  QVERIFY2(log.Append(Row(1, true), &reason), reason.c_str());
}

// The first column picks the branch that prepares the path, the second is a part of the reason
// expected. The texts for corrupt, locked and folder are SQLite's own messages; the 2 in "layout
// 2" is the user_version the test sets.
void TestReviewLog::failures_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("corrupt") << "corrupt"
                           << "file is not a database";
  QTest::newRow("newer version") << "newer"
                                 << "written by a newer version (layout 2)";
  QTest::newRow("another program's") << "foreign"
                                     << "not a review log of this program";
  QTest::newRow("locked") << "locked"
                          << "database is locked";
  QTest::newRow("a folder in its place") << "folder"
                                         << "unable to open database file";
}

// Each fails with its reason and writes nothing, and the entry waits: nothing is dropped.
void TestReviewLog::failures() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  QVERIFY2(!Sqlite().isEmpty(), "sqlite3 (the command-line shell) is needed");
  QTemporaryDir dir;
  const QString path = dir.filePath("log.sqlite");
  QProcess holder;
  if (kind == "corrupt") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // SQLite knows its files by a fixed header text, which these repeated bytes lack.
    f.write(QByteArray(8192, '\x5a'));
  } else if (kind == "newer") {
    {
      // A genuine log is made and closed first, so that the version number raised next is all that
      // sets it apart.
      reviewlog::Log log(path.toStdString());
      std::string why;
      QVERIFY(log.Append(Row(1, true), &why));
    }
    RunSql(path, "PRAGMA user_version=2");
  } else if (kind == "foreign") {
    RunSql(path, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1)");
  } else if (kind == "locked") {
    {
      reviewlog::Log log(path.toStdString());
      std::string why;
      QVERIFY(log.Append(Row(1, true), &why));
    }
    holder.start(Sqlite(), {path});
    QVERIFY(holder.waitForStarted());
    // Takes the write lock at once; the INSERT selects no rows and so adds none. The word printed
    // at the end is the signal that the lock is held, and the test waits for it before it opens
    // its own Log.
    holder.write("BEGIN EXCLUSIVE; INSERT INTO judgement SELECT * FROM judgement WHERE 0; SELECT 'held';\n");
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
  } else if (kind == "folder") {
    QVERIFY(QDir().mkdir(path));
  }
  const QByteArray before = QFileInfo(path).isFile() ? Bytes(path) : QByteArray();
  {
    reviewlog::Log log(path.toStdString());
    schedule::Deck deck;
    deck.At(Order::A, 5).seen = true;  // what the caller had stays when the load fails
    std::string why;
    const bool loaded = log.Load(&deck, &why);
    if (kind == "locked") {
      // Reading goes on beside another copy's write (the log is in WAL mode).
      QVERIFY2(loaded, why.c_str());
      QVERIFY(deck.At(Order::A, 1).seen);
    } else if (kind != "folder") {
      // For the folder only the appends are checked, not the outcome of the load.
      QVERIFY(!loaded);
      QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
      QVERIFY(deck.At(Order::A, 5).seen);
    }
    QVERIFY(!log.Append(Row(2, false), &why));
    QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
    QVERIFY(!log.Append(Row(3, true), &why));
    // Both entries are still counted: the second failure has not pushed out the first.
    QCOMPARE(log.Waiting(), size_t{2});
  }
  if (kind == "corrupt" || kind == "foreign") QCOMPARE(Bytes(path), before);
  if (kind == "newer") QCOMPARE(RunSql(path, "SELECT count(*) FROM judgement"), QStringLiteral("1"));
  // Only the locked case started the shell. Closing its input ends it, and its open transaction is
  // rolled back.
  if (holder.state() == QProcess::Running) {
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
  }
}

// A lock that another copy holds for a while: the judgements made meanwhile wait and are
// written, in their order, with the first append after it is freed.
void TestReviewLog::lockedThenFreedLosesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.sqlite");
  // The same object is used to the end, since the entries that wait are held by it and written by
  // its own later append.
  reviewlog::Log log(path.toStdString());
  std::string why;
  QVERIFY(log.Append(Row(1, true), &why));
  QProcess holder;
  holder.start(Sqlite(), {path});
  QVERIFY(holder.waitForStarted());
  holder.write("BEGIN EXCLUSIVE; INSERT INTO judgement SELECT * FROM judgement WHERE 0; SELECT 'held';\n");
  QVERIFY(holder.waitForReadyRead(10000));
  QVERIFY(!log.Append(Row(2, false), &why));
  QVERIFY(!log.Append(Row(3, true), &why));
  // The shell quits at the end of its input, which closes its connection and frees the lock.
  holder.closeWriteChannel();
  QVERIFY(holder.waitForFinished(10000));
  // One call writes three rows: the waiting 2 and 3, then 4.
  QVERIFY2(log.Append(Row(4, true), &why), why.c_str());
  QCOMPARE(log.Waiting(), size_t{0});
  const std::vector<Entry> rows = reviewlog::Log(path.toStdString()).All();
  QCOMPARE(rows.size(), size_t{4});
  for (int n = 1; n <= 4; ++n) QVERIFY(Same(rows[size_t(n - 1)], Row(n, n != 2)));
}

// A log the user may read but not write (root's file, the program run by another user; or the
// user's own file made read-only): the state is read, each append fails and waits.
void TestReviewLog::unwritableForTheUser() {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.sqlite");
  {
    reviewlog::Log log(path.toStdString());
    std::string why;
    QVERIFY(log.Append(Row(1, true), &why));
  }
  // Another user must be able to enter the folder to read the log, but gets no right to create
  // files beside it. The owner keeps write access, which removing the folder needs.
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
  QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
  const QByteArray before = Bytes(path);
  // A child does the appends because root can't take its identity back after setuid; the parent
  // must keep its own to go on.
  const pid_t child = ::fork();
  if (child == 0) {
    // Root passes over the permission bits, so the child becomes an ordinary user first. The group
    // has to change before the user, as the right to change it goes with root.
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
    }
    reviewlog::Log log(path.toStdString());
    std::string why;
    schedule::Deck deck;
    const bool appended = log.Append(Row(2, false), &why);
    // Exit codes carry the result to the parent: 10 for no change of user, 11 for the first
    // append, 12 for the second.
    if (appended || why.empty() || log.Waiting() != 1) ::_exit(11);
    if (log.Append(Row(3, false), &why) || log.Waiting() != 2) ::_exit(12);
    ::_exit(0);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFEXITED(status));
  QCOMPARE(WEXITSTATUS(status), 0);
  QCOMPARE(Bytes(path), before);
}

void TestReviewLog::eraseEmptiesTheLog() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.sqlite").toStdString();
  reviewlog::Log log(path);
  std::string why;
  for (int n = 1; n <= 3; ++n) QVERIFY(log.Append(Row(n, true), &why));
  QVERIFY2(log.Erase(&why), why.c_str());
  QCOMPARE(log.All().size(), size_t{0});
  schedule::Deck deck;
  // Read through a second Log, so the emptiness is the file's and not just the first object's
  // view.
  QVERIFY(reviewlog::Log(path).Load(&deck, &why));
  QVERIFY(!deck.At(Order::A, 1).seen);
  QVERIFY(QFile::exists(dir.filePath("log.sqlite")));
  // Erasing a log that was never made makes none.
  QVERIFY(reviewlog::Log(dir.filePath("none").toStdString()).Erase(&why));
  QVERIFY(!QFile::exists(dir.filePath("none")));
}

// Five rows for poem 9 share one time, since Row derives it from the poem, so "recent" can only
// follow the order of the appends. Poem 10 adds a sixth row.
void TestReviewLog::reactionsAndCounts() {
  QTemporaryDir dir;
  reviewlog::Log log(dir.filePath("log.sqlite").toStdString());
  std::string why;
  // -1 stands for an answer without a known time; 1200 also marks the one row logged as a review.
  const int32_t times[] = {900, 700, -1, 450, 1200};
  for (int32_t t : times) {
    Entry e = Row(9, true, t == 1200 ? Source::Review : Source::Drill);
    if (t < 0)
      e.reactionMs.reset();
    else
      e.reactionMs = t;
    QVERIFY(log.Append(e, &why));
  }
  QVERIFY(log.Append(Row(10, true, Source::Review), &why));
  // Newest first, whatever the source: 1200, 450, then past the row without a time to 700. The
  // limit of 3 leaves out 900.
  QCOMPARE(log.RecentReactions(Order::A, 9, 3), (std::vector<int32_t>{1200, 450, 700}));
  QCOMPARE(log.RecentReactions(Order::B, 9, 3), std::vector<int32_t>{});
  // Without a source every row of the day counts, the one without a time included: 5 + 1 = 6.
  // Reviews alone are the 1200 row and poem 10, so 2.
  QCOMPARE(log.CountOn("2026-12-16", std::nullopt), 6);
  QCOMPARE(log.CountOn("2026-12-16", Source::Review), 2);
  QCOMPARE(log.CountOn("2026-12-16", Source::Review, Order::A), 2);
  QCOMPARE(log.CountOn("2026-12-16", Source::Review, Order::B), 0);
  QCOMPARE(log.CountOn("2026-12-17", std::nullopt), 0);
}

// The guiless main makes a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestReviewLog)
#include "test_reviewlog.moc"
