// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on disk: encodings, hard links, attributes, size limit, key names chosen to
// collide, and saves that are killed between their steps or run in two processes at once.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoredState.h"
#include "tests/support/CollidingNames.h"
#include "tests/support/StderrCapture.h"

class TestFileStore : public QObject {
  Q_OBJECT

 private slots:
  void encodingsKeptWhole_data();
  void encodingsKeptWhole();
  void firstOfTwoSectionsCounts();
  void craftedKeyNamesStayLinear();
  void hugeFileIsNeitherReadNorWritten();
  void writeProtectedFileRefusedForEveryone();
  void hardLinkRewrittenInPlace();
  void extendedAttributesKept_data();
  void extendedAttributesKept();
  void killedBetweenSteps_data();
  void killedBetweenSteps();
  void twoCopiesSaveAtOnce_data();
  void twoCopiesSaveAtOnce();
  void saveGivesUpOnAHeldLock();
  void waitMovesToTheReplacingFile_data();
  void waitMovesToTheReplacingFile();
  void lineEndsOfTheFile_data();
  void lineEndsOfTheFile();
  void longLinkTargetReplaced();
  void saveOverTheLimitRefused();
  void oddUtf16KilledInPlace_data();
  void oddUtf16KilledInPlace();
  void counterSumsOverTwoProcesses_data();
  void counterSumsOverTwoProcesses();
  void limitsOfTheProcess_data();
  void limitsOfTheProcess();
};

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

std::string S(const QString& path) { return QFile::encodeName(path).toStdString(); }

struct stat Stat(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_ino = 0;
  return st;
}

settings::StoredState Loaded(const QString& path) {
  ini::IniFile file;
  ini::LoadFile(S(path), &file);
  return settings::ReadStoredState(file);
}

// The file's text in an encoding, with its mark, by Qt's own encoder.
QByteArray Encode(const QString& text, const QByteArray& encoding) {
  if (encoding == "UTF-8 mark") return "\xEF\xBB\xBF" + text.toUtf8();
  auto enc = QStringEncoder(encoding == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                            QStringConverter::Flag::WriteBom);
  return enc.encode(text);
}

QString Decode(const QByteArray& bytes, const QByteArray& encoding) {
  if (encoding == "UTF-8 mark") return QString::fromUtf8(bytes.mid(3));
  auto dec = QStringDecoder(encoding == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  return dec.decode(bytes.mid(2));
}

}  // namespace

void TestFileStore::encodingsKeptWhole_data() {
  QTest::addColumn<QByteArray>("encoding");
  QTest::addColumn<QByteArray>("oddByte");  // a last byte that is half a UTF-16 unit
  QTest::addColumn<QString>("lead");        // lines before the program's section
  const QString words = QStringLiteral("[言葉]\r\n上の句=字丽\r\n丽=上\n");
  for (const char* enc : {"UTF-8 mark", "UTF-16LE", "UTF-16BE"}) {
    QTest::addRow("%s, another section first", enc) << QByteArray(enc) << QByteArray() << words;
    QTest::addRow("%s, the program's section first", enc) << QByteArray(enc) << QByteArray() << QString();
  }
  QTest::newRow("UTF-16LE, odd last byte") << QByteArray("UTF-16LE") << QByteArray("\x5B", 1) << words;
  QTest::newRow("UTF-16BE, odd last byte") << QByteArray("UTF-16BE") << QByteArray("\x0A", 1) << words;
}

// A file with a byte order mark is read in its own units and written back in its encoding with
// its mark; the lines the program does not own come back unit for unit. 上 (U+4E0A), 字 (U+5B57)
// and 丽 (U+4E3D) carry the bytes of a line end, "[" and "=" inside them.
void TestFileStore::encodingsKeptWhole() {
  QFETCH(QByteArray, encoding);
  QFETCH(QByteArray, oddByte);
  QFETCH(QString, lead);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  const QString before = lead + QStringLiteral("[Pivra100]\r\nRound=7\r\nA12=1\r\n\r\n[後]\r\n字=上\r\n");
  Put(path, Encode(before, encoding) + oddByte);

  const settings::StoredState st = Loaded(path);
  QCOMPARE(st.RoundNo, 7);
  QCOMPARE(int(st.UtaStatusA[12].Correct), 1);
  QCOMPARE(int(st.UtaStatusA[11].Correct), 0);

  settings::StoredState next = st;
  next.RoundNo = 8;
  QVERIFY(settings::SaveStoredState(S(path), next));
  const QByteArray after = Bytes(path);
  QVERIFY(after.startsWith(Encode(QString(), encoding)));
  QVERIFY(after.endsWith(oddByte));
  const QString text = Decode(after.chopped(oddByte.size()), encoding);
  QVERIFY2(text.startsWith(lead + QStringLiteral("[Pivra100]\r\nRound=8\r\nA12=1\r\nSavePref=1\r\n")),
           qPrintable(text.left(120)));
  QVERIFY2(text.endsWith(QStringLiteral("B100=0\r\n\r\n[後]\r\n字=上\r\n")), qPrintable(text.right(60)));
  QCOMPARE(text.count(QStringLiteral("[Pivra100]")), 1);
  // Six lines had CR LF, eight with the other section first; of the ten settings and 200
  // results, Round and A12 were there.
  QCOMPARE(text.count(QStringLiteral("\r\n")), (lead.isEmpty() ? 6 : 8) + 208);
  QCOMPARE(Loaded(path).RoundNo, 8);
}

// As with the system's profile functions, the first section of the name counts.
void TestFileStore::firstOfTwoSectionsCounts() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, Encode(QStringLiteral("[Pivra100]\r\nRound=7\r\n[Pivra100]\r\nRound=3\r\n"), "UTF-16LE"));
  settings::StoredState st = Loaded(path);
  QCOMPARE(st.RoundNo, 7);
  st.RoundNo = 9;
  QVERIFY(settings::SaveStoredState(S(path), st));
  const QString text = Decode(Bytes(path), "UTF-16LE");
  QVERIFY(text.startsWith(QStringLiteral("[Pivra100]\r\nRound=9\r\n")));
  QVERIFY(text.endsWith(QStringLiteral("[Pivra100]\r\nRound=3\r\n")));
}

// Lookups cost about one slot each, whatever names the file holds.
void TestFileStore::craftedKeyNamesStayLinear() {
  const std::vector<std::string> names = test::CollidingNames(20000, 16);
  std::string text = "[Pivra100]\r\n";
  for (const std::string& n : names) text += n + "=1\r\n";
  ini::IniFile file = ini::IniFile::Parse(text);
  for (const std::string& n : names) QVERIFY(file.Read("Pivra100", n).value_or("") == "1");
  const double perLookup = double(file.Probes()) / double(names.size());
  QVERIFY2(perLookup < 4, qPrintable(QString::number(perLookup)));
}

// A sparse terabyte is neither read (it would take all memory) nor replaced.
void TestFileStore::hugeFileIsNeitherReadNorWritten() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, "[Pivra100]\r\nRound=7\r\n");
  QVERIFY(::truncate(QFile::encodeName(path).constData(), off_t{1} << 40) == 0);
  const struct stat before = Stat(path);
  ini::IniFile file;
  std::string reason;
  QCOMPARE(ini::LoadFile(S(path), &file, &reason), ini::LoadResult::TooLarge);
  QCOMPARE(reason, std::string("File too large"));
  QVERIFY(!ini::UpdateFile(
      S(path), [](ini::IniFile* f) { f->Write("Pivra100", "Round", "8"); }, &reason));
  QCOMPARE(reason, std::string("File too large"));
  const struct stat after = Stat(path);
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_size, before.st_size);
  QCOMPARE(after.st_blocks, before.st_blocks);
}

// No write permission bit at all: refused for every user, root included.
void TestFileStore::writeProtectedFileRefusedForEveryone() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  const QByteArray before = "[Pivra100]\r\nRound=7\r\n";
  Put(path, before);
  QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
  std::string reason;
  settings::StoredState st = Loaded(path);
  st.RoundNo = 8;
  QVERIFY(!ini::UpdateFile(
      S(path), [&](ini::IniFile* f) { settings::WriteStoredState(st, f); }, &reason));
  QCOMPARE(reason, std::string("Permission denied"));
  QCOMPARE(Bytes(path), before);
}

// A file with two names is rewritten in place, so the other name sees the new content too.
void TestFileStore::hardLinkRewrittenInPlace() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini"), other = dir.filePath("results-copy.ini");
  Put(path, "[Pivra100]\r\nRound=7\r\n");
  QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
  const ino_t ino = Stat(path).st_ino;
  settings::StoredState st = Loaded(path);
  st.RoundNo = 8;
  QVERIFY(settings::SaveStoredState(S(path), st));
  QCOMPARE(Stat(path).st_ino, ino);
  QCOMPARE(Loaded(other).RoundNo, 8);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestFileStore::extendedAttributesKept_data() {
  QTest::addColumn<QString>("tool");  // what sets the attribute: an ACL through setfacl, or none
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("a user attribute") << QString() << QByteArray("user.pivra.note");
  QTest::newRow("an access control list") << QStringLiteral("setfacl") << QByteArray("system.posix_acl_access");
}

// Extended attributes, and so ACLs, stay with the file through a save that replaces it.
void TestFileStore::extendedAttributesKept() {
  QFETCH(QString, tool);
  QFETCH(QByteArray, name);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, "[Pivra100]\r\nRound=7\r\n");
  const QByteArray p = QFile::encodeName(path);
  const bool ci = !qEnvironmentVariableIsEmpty("CI");
  if (tool.isEmpty()) {
    if (::setxattr(p.constData(), name.constData(), "kept", 4, 0) != 0) {
      if (ci) QFAIL("the build folder's file system takes no user attributes");
      QSKIP("this file system takes no user attributes");
    }
  } else {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      if (ci) QFAIL("setfacl is missing (Debian package acl)");
      QSKIP("setfacl is missing (Debian package acl)");
    }
    QCOMPARE(QProcess::execute(tool, {"-m", "u:nobody:rw,g:nogroup:r", path}), 0);
  }
  char before[256] = {};
  const ssize_t size = ::getxattr(p.constData(), name.constData(), before, sizeof before);
  QVERIFY(size > 0);
  const ino_t ino = Stat(path).st_ino;
  settings::StoredState st = Loaded(path);
  st.RoundNo = 8;
  QVERIFY(settings::SaveStoredState(S(path), st));
  QVERIFY(Stat(path).st_ino != ino);  // replaced, not rewritten
  QCOMPARE(Loaded(path).RoundNo, 8);
  char after[256] = {};
  QCOMPARE(::getxattr(p.constData(), name.constData(), after, sizeof after), size);
  QCOMPARE(QByteArray(after, int(size)), QByteArray(before, int(size)));
}

namespace {

const char* g_killAt = nullptr;
void KillAtStep(const char* step) {
  if (g_killAt && std::strcmp(step, g_killAt) == 0) ::raise(SIGKILL);
}

// A file of the program's keys and a section of someone else's: 400 lines of it.
QByteArray OldFile() {
  QByteArray out = "[Pivra100]\r\nRound=3\r\n[Notes]\r\n";
  for (int i = 0; i < 400; ++i) out += "Note" + QByteArray::number(i) + "=some words of the user's\r\n";
  return out;
}

// The save under test: Round 8 and every key written, and the notes either all removed (the
// file shrinks) or doubled (it grows).
void NewContent(ini::IniFile* f, bool grow) {
  settings::StoredState st;
  st.RoundNo = 8;
  settings::WriteStoredState(st, f);
  if (grow)
    for (int i = 400; i < 800; ++i) f->Write("Notes", "Note" + std::to_string(i), "more words of the user's");
  else
    f->EraseKeys("Notes", [](std::string_view) { return true; });
}

}  // namespace

void TestFileStore::killedBetweenSteps_data() {
  QTest::addColumn<bool>("inPlace");  // a second name forces the rewrite in place
  QTest::addColumn<bool>("grow");
  QTest::addColumn<QByteArray>("step");
  for (const bool grow : {false, true}) {
    const char* size = grow ? "growing" : "shrinking";
    for (const char* step : {"locked", "read", "temporary written", "temporary named", "renamed"})
      QTest::addRow("replaced, %s, after %s", size, step) << false << grow << QByteArray(step);
    for (const char* step : {"locked", "read", grow ? "reserved" : "truncated", "written", "synced"})
      QTest::addRow("in place, %s, after %s", size, step) << true << grow << QByteArray(step);
  }
}

// A save killed after any of its steps leaves a file that loads as the old or the new content,
// and whatever temporary it left is removed at the next start.
void TestFileStore::killedBetweenSteps() {
  QFETCH(bool, inPlace);
  QFETCH(bool, grow);
  QFETCH(QByteArray, step);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  const QByteArray old = OldFile();
  Put(path, old);
  if (inPlace)
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("second-name")).constData()) ==
            0);
  // The new content as an uninterrupted save writes it.
  ini::IniFile expected = ini::IniFile::Parse(old.toStdString());
  NewContent(&expected, grow);
  const QByteArray fresh = QByteArray::fromStdString(expected.Serialize());

  const pid_t child = ::fork();
  if (child == 0) {
    g_killAt = step.constData();
    ini::SetSaveStepHook(KillAtStep);
    ini::UpdateFile(S(path), [grow](ini::IniFile* f) { NewContent(f, grow); });
    _exit(3);  // the step never came
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save never reached that step");

  QByteArray now = Bytes(path);
  if (now != old) {
    // The new content, with at most blank lines after it where the cut to size did not come.
    QVERIFY2(now.startsWith(fresh), qPrintable(QString::number(now.size())));
    QVERIFY(now.mid(fresh.size()).count('\n') == now.size() - fresh.size());
  }
  QCOMPARE(Loaded(path).RoundNo, now == old ? 3 : 8);
  ini::RemoveStaleTemporaries(S(path));
  QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  QCOMPARE(left, inPlace ? QStringList({"Pivra100.ini", "second-name"}) : QStringList{"Pivra100.ini"});
}

void TestFileStore::twoCopiesSaveAtOnce_data() {
  QTest::addColumn<bool>("inPlace");
  QTest::newRow("replaced") << false;
  QTest::newRow("in place") << true;
}

namespace {

// One copy's save: its number in Round and in every "A" key's neighbour "Writer", and a notes
// section that alternates between long and short, so sizes change at every save.
void CopySave(ini::IniFile* f, int copy, int round) {
  f->Write("Pivra100", "Round", std::to_string(copy));
  f->Write("Pivra100", "Writer", std::to_string(copy));
  for (int n = 1; n <= 100; ++n) f->Write("Pivra100", "A" + std::to_string(n), std::to_string(copy - 1));
  f->EraseKeys("Notes", [](std::string_view) { return true; });
  const int notes = round % 2 ? 1000 : 10;
  for (int i = 0; i < notes; ++i) f->Write("Notes", "N" + std::to_string(i), std::to_string(copy));
}

// Empty when the file is one copy's whole save; else what is wrong with it.
QString Torn(const std::string& bytes) {
  const ini::IniFile f = ini::IniFile::Parse(bytes);
  const std::string writer = f.Read("Pivra100", "Writer").value_or("?");
  if (writer != "1" && writer != "2") return "Writer=" + QString::fromStdString(writer);
  if (f.Read("Pivra100", "Round").value_or("?") != writer) return "Round differs from Writer";
  const std::string a = writer == "1" ? "0" : "1";
  for (int n = 1; n <= 100; ++n)
    if (f.Read("Pivra100", "A" + std::to_string(n)).value_or("?") != a) return QStringLiteral("A%1").arg(n);
  int notes = 0;
  while (auto v = f.Read("Notes", "N" + std::to_string(notes))) {
    if (*v != writer) return QStringLiteral("N%1 of the other copy").arg(notes);
    ++notes;
  }
  if (notes != 10 && notes != 1000) return QStringLiteral("%1 notes").arg(notes);
  if (bytes.find('\0') != std::string::npos) return QStringLiteral("NUL bytes");
  return QString();
}

}  // namespace

// Two processes saving the same file over and over, and a third loading it meanwhile: every
// load, and the file at the end, is one save whole.
void TestFileStore::twoCopiesSaveAtOnce() {
  QFETCH(bool, inPlace);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, "[Pivra100]\r\nRound=1\r\n");
  QVERIFY(ini::UpdateFile(S(path), [](ini::IniFile* f) { CopySave(f, 1, 0); }));
  if (inPlace)
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("second-name")).constData()) ==
            0);
  pid_t children[2];
  for (int copy = 1; copy <= 2; ++copy) {
    children[copy - 1] = ::fork();
    if (children[copy - 1] == 0) {
      for (int round = 0; round < 40; ++round) {
        std::string why;
        if (!ini::UpdateFile(
                S(path), [&](ini::IniFile* f) { CopySave(f, copy, round); }, &why)) {
          std::fprintf(stderr, "copy %d, save %d: %s\n", copy, round, why.c_str());
          _exit(1);
        }
        ::usleep(static_cast<useconds_t>((round * 7919 + copy * 104729) % 2000));  // as copies do, not in lockstep
      }
      _exit(0);
    }
  }
  int loads = 0;
  int status[2] = {-1, -1};
  bool ended[2] = {false, false};
  while (!ended[0] || !ended[1]) {
    ini::IniFile f;
    QCOMPARE(ini::LoadFile(S(path), &f), ini::LoadResult::Loaded);
    const QString torn = Torn(f.Original());
    QVERIFY2(torn.isEmpty(), qPrintable(torn));
    ++loads;
    for (int i = 0; i < 2; ++i)
      if (!ended[i] && ::waitpid(children[i], &status[i], WNOHANG) == children[i]) ended[i] = true;
  }
  for (int i = 0; i < 2; ++i) QVERIFY(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0);
  const QString torn = Torn(Bytes(path).toStdString());
  QVERIFY2(torn.isEmpty(), qPrintable(torn));
  QVERIFY(loads > 1);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), inPlace ? 2 : 1);
}

// Another program that keeps the file locked makes a save give up after its wait, with the
// reason, and leave the file as it was; once the lock is gone the save goes through.
void TestFileStore::saveGivesUpOnAHeldLock() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  const QByteArray before = "[Pivra100]\r\nRound=7\r\n";
  Put(path, before);
  const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(holder >= 0);
  // A lock of another open file, as another process would hold it.
  QVERIFY(::flock(holder, LOCK_EX) == 0);
  std::string reason;
  const auto save = [&] {
    return ini::UpdateFile(
        S(path), [](ini::IniFile* f) { f->Write("Pivra100", "Round", "8"); }, &reason);
  };
  QVERIFY(!save());
  QCOMPARE(reason, std::string("locked by another program"));
  QCOMPARE(Bytes(path), before);
  ::close(holder);
  QVERIFY(save());
  QCOMPARE(Loaded(path).RoundNo, 8);
}

void TestFileStore::waitMovesToTheReplacingFile_data() {
  QTest::addColumn<bool>("save");
  QTest::newRow("a save") << true;
  QTest::newRow("a start") << false;
}

// Another copy holds the file's lock, then renames its new file over it and keeps the old
// one's lock (it is still finishing that save): a save or a start waiting meanwhile goes on
// with the new file at once, whose lock is free, and works on its contents. Waiting for the old
// file's lock instead loses to that copy's next save every time, so a copy that saves in a row
// kept the other out until its save failed.
void TestFileStore::waitMovesToTheReplacingFile() {
  QFETCH(bool, save);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, "[Pivra100]\r\nRound=7\r\n");
  const QString next = dir.filePath("next");
  Put(next, "[Pivra100]\r\nRound=20\r\n");
  const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(holder >= 0);
  QVERIFY(::flock(holder, LOCK_EX) == 0);
  std::thread other([&] {
    ::usleep(200 * 1000);
    ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData());
  });
  std::string reason;
  bool saved = false;
  ini::IniFile read;
  if (save)
    saved = ini::UpdateFile(
        S(path),
        [](ini::IniFile* f) {
          f->Write("Pivra100", "Round", std::to_string(f->ReadInteger("Pivra100", "Round", -1) + 1));
        },
        &reason);
  else
    QCOMPARE(ini::LoadFile(S(path), &read), ini::LoadResult::Loaded);
  // The old file's lock is let go only now.
  other.join();
  ::close(holder);
  if (save) {
    QVERIFY2(saved, reason.c_str());
    QCOMPARE(Loaded(path).RoundNo, 21);
  } else {
    QCOMPARE(read.ReadInteger("Pivra100", "Round", -1), 20);
  }
}

namespace {

// The program's keys as a save adds them to a file that has none of them, Round 8, each line
// ending in `eol`.
QByteArray AddedKeys(const QByteArray& eol, const QByteArrayList& except = {}) {
  QByteArrayList keys = {"SavePref=1", "Interval=150", "Round=8", "Uta1=1",    "Uta2=1",
                         "Uta3=1",     "Uta4=1",       "Imi=1",   "Sakusha=1", "Yomijun=1"};
  for (char t : {'A', 'B'})
    for (int n = 1; n <= 100; ++n) keys += t + QByteArray::number(n) + "=0";
  QByteArray out;
  for (const QByteArray& k : keys)
    if (!except.contains(k.left(k.indexOf('=')))) out += k + eol;
  return out;
}

}  // namespace

void TestFileStore::lineEndsOfTheFile_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");  // with the program's added keys at <keys>
  QTest::addColumn<QByteArray>("eol");    // of the added lines
  QTest::newRow("lone CR, older Mac style")
      << QByteArray("; notes\r[Pivra100]\rRound=7\rA12=1\r\r[Other]\rk=v\r")
      << QByteArray("; notes\r[Pivra100]\rRound=8\rA12=1\r<keys>\r[Other]\rk=v\r") << QByteArray("\r");
  QTest::newRow("our section written with lone CRs in a CR LF file")
      << QByteArray("[Other]\r\nk=v\r\n[Pivra100]\rRound=7\rA12=1\r[Tail]\r\nx=1\r\n")
      << QByteArray("[Other]\r\nk=v\r\n[Pivra100]\rRound=8\rA12=1\r<keys>[Tail]\r\nx=1\r\n") << QByteArray("\r\n");
  QTest::newRow("lone CR, no line end at the end")
      << QByteArray("[Pivra100]\rRound=7\rA12=1") << QByteArray("[Pivra100]\rRound=8\rA12=1\r<keys>")
      << QByteArray("\r");
  QTest::newRow("a CR inside a value is a line end too")
      << QByteArray("[Pivra100]\nRound=7\rA12=1\n") << QByteArray("[Pivra100]\nRound=8\rA12=1\n<keys>")
      << QByteArray("\n");
  QTest::newRow("CR CR LF: a line and a blank line")
      << QByteArray("[Pivra100]\r\r\nRound=7\r\r\nA12=1\r\n")
      << QByteArray("[Pivra100]\r\r\nRound=8\r\r\nA12=1\r\n<keys>") << QByteArray("\r");
  // Line ends searched a block at a time: a CR before an LF of a later block, and CR LF split
  // across two blocks.
  const QByteArray longNote = "; " + QByteArray(5000, 'x');
  QTest::newRow("long lines, a lone CR far from any LF")
      << QByteArray(longNote + "\r[Pivra100]\rRound=7\r" + longNote + "\nA12=1\n")
      << QByteArray(longNote + "\r[Pivra100]\rRound=8\r" + longNote + "\nA12=1\n<keys>") << QByteArray("\r");
  const QByteArray split = "; " + QByteArray(4093, 'x');  // its CR the last byte of a block
  QTest::newRow("long lines, CR LF across two blocks")
      << QByteArray(split + "\r\n[Pivra100]\r\nRound=7\r\nA12=1\r\n")
      << QByteArray(split + "\r\n[Pivra100]\r\nRound=8\r\nA12=1\r\n<keys>") << QByteArray("\r\n");
}

// A lone CR ends a line: the keys written so are read and replaced where they stand, every other
// byte stays, and the lines the program adds end as the file's own lines do.
void TestFileStore::lineEndsOfTheFile() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  QFETCH(QByteArray, eol);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, before);
  settings::StoredState st = Loaded(path);
  QCOMPARE(st.RoundNo, 7);
  QCOMPARE(int(st.UtaStatusA[12].Correct), 1);
  st.RoundNo = 8;
  QVERIFY(settings::SaveStoredState(S(path), st));
  const QByteArray expected = after.replace("<keys>", AddedKeys(eol, {"Round", "A12"}));
  QCOMPARE(Bytes(path), expected);
  const settings::StoredState again = Loaded(path);
  QCOMPARE(again.RoundNo, 8);
  QCOMPARE(int(again.UtaStatusA[12].Correct), 1);
  QCOMPARE(int(again.UtaStatusB[100].Correct), 0);
  // A second save changes nothing: every key is found where the first one put it.
  QVERIFY(settings::SaveStoredState(S(path), again));
  QCOMPARE(Bytes(path), expected);
}

// A link to a file whose name is as long as the folder allows: the temporary's name is
// shortened to fit, so the file is still replaced whole (not rewritten in place), and a
// temporary of that form left by a killed copy is removed.
void TestFileStore::longLinkTargetReplaced() {
  QTemporaryDir dir;
  const long longest = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
  QVERIFY(longest >= 100);
  // What a killed copy left: this host, a process that is gone.
  const pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ::waitpid(gone, nullptr, 0);
  const QByteArray tail = ".pivra-save." + QByteArray::number(gone) + ".0123456789abcdef@" +
                          QFile::encodeName(QSysInfo::machineHostName()).replace('/', '_');
  // As long a name as the folder takes, with 百 in UTF-8 where that temporary's name is cut: the
  // shortened name must not end inside it.
  const int cut = int(longest) - tail.size();
  const QByteArray name = QByteArray(cut - 1, 'n') + "\xE7\x99\xBE" + QByteArray(int(longest) - cut - 2, 'x');
  QCOMPARE(name.size(), int(longest));
  const QByteArray target = QFile::encodeName(dir.path()) + "/" + name;
  const QString link = dir.filePath("Pivra100.ini");
  QVERIFY(::symlink(name.constData(), QFile::encodeName(link).constData()) == 0);
  {
    QFile f(QFile::decodeName(target));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Pivra100]\r\nRound=7\r\n");
  }
  struct stat before {};
  QVERIFY(::stat(target.constData(), &before) == 0);
  const QByteArray left = QFile::encodeName(dir.path()) + "/" + name.left(cut - 1) + tail;
  QVERIFY(::close(::open(left.constData(), O_CREAT | O_WRONLY, 0644)) == 0);

  settings::StoredState st = Loaded(link);
  QCOMPARE(st.RoundNo, 7);
  st.RoundNo = 8;
  QVERIFY(settings::SaveStoredState(S(link), st));
  struct stat after {};
  QVERIFY(::stat(target.constData(), &after) == 0);
  QVERIFY2(after.st_ino != before.st_ino, "rewritten in place: the temporary's name did not fit");
  QCOMPARE(Loaded(link).RoundNo, 8);
  QVERIFY(S_ISLNK(Stat(link).st_mode));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
  QVERIFY(::access(left.constData(), F_OK) != 0);
}

// A save whose result would pass the read limit is refused before anything is written: every
// later start would refuse the file.
void TestFileStore::saveOverTheLimitRefused() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray head = "[Pivra100]\r\nRound=7\r\n[Notes]\r\n";
    f.write(head);
    const QByteArray line = "; " + QByteArray(1020, 'w') + "\r\n";
    qint64 left = qint64(ini::kMaxFileSize) - 300 - head.size();
    while (left >= line.size()) left -= f.write(line);
    f.write(QByteArray(int(left - 2), ';') + "\r\n");
  }
  const struct stat before = Stat(path);
  QCOMPARE(uint64_t(before.st_size), ini::kMaxFileSize - 300);
  settings::StoredState st = Loaded(path);
  QCOMPARE(st.RoundNo, 7);
  st.RoundNo = 8;
  StderrCapture err;
  QVERIFY(!settings::SaveStoredState(S(path), st));
  QCOMPARE(err.Take(), "Pivra120: cannot write " + QFile::encodeName(path) + ": File too large\n");
  const struct stat after = Stat(path);
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_size, before.st_size);
  QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Pivra100.ini"});
}

void TestFileStore::oddUtf16KilledInPlace_data() {
  QTest::addColumn<QByteArray>("encoding");
  QTest::addColumn<QByteArray>("step");
  for (const char* enc : {"UTF-16LE", "UTF-16BE"})
    for (const char* step : {"written", "synced", "truncated"})
      QTest::addRow("%s, after %s", enc, step) << QByteArray(enc) << QByteArray(step);
}

// A UTF-16 file of odd length, shrinking on the in-place path, killed before the cut or before
// its last byte is back: what is left reads as the new text and blank lines in the file's
// units, and the next save writes the new text alone.
void TestFileStore::oddUtf16KilledInPlace() {
  QFETCH(QByteArray, encoding);
  QFETCH(QByteArray, step);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  QString notes;
  for (int i = 0; i < 300; ++i) notes += QStringLiteral("注%1=言葉の記録\r\n").arg(i);
  const QByteArray odd("\x41", 1);
  Put(path, Encode(QStringLiteral("[Pivra100]\r\nRound=3\r\n[Notes]\r\n") + notes, encoding) + odd);
  QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("second-name")).constData()) == 0);
  const auto shrink = [](ini::IniFile* f) {
    settings::StoredState st;
    st.RoundNo = 8;
    settings::WriteStoredState(st, f);
    f->EraseKeys("Notes", [](std::string_view) { return true; });
  };
  const pid_t child = ::fork();
  if (child == 0) {
    g_killAt = step.constData();
    ini::SetSaveStepHook(KillAtStep);
    ini::UpdateFile(S(path), shrink);
    _exit(3);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save never reached that step");
  const QByteArray now = Bytes(path);
  QVERIFY(now.size() % 2 == 1);
  const QString text = Decode(now.chopped(1), encoding);
  const QString fresh = QStringLiteral("[Pivra100]\r\nRound=8\r\n") +
                        QString::fromLatin1(AddedKeys("\r\n", {"Round"})) + QStringLiteral("[Notes]\r\n");
  QVERIFY2(text.startsWith(fresh), qPrintable(text.left(80)));
  const QString rest = text.mid(fresh.size());
  // The message is built whether or not the check fails: the rest may be empty.
  QVERIFY2(rest.count(QLatin1Char('\n')) == rest.size(), qPrintable(rest.left(1).toHtmlEscaped()));
  // The odd byte waits at the end until the cut; after it, a padding byte stands in for it until
  // it is put back (either way it is half a unit, and no part of the text).
  if (step != "truncated") QCOMPARE(now.right(1), odd);
  QCOMPARE(Loaded(path).RoundNo, 8);
  // Saved again, the blank lines stay as any blank lines do, and nothing else comes.
  QVERIFY(ini::UpdateFile(S(path), shrink));
  QCOMPARE(Bytes(path), now);
}

void TestFileStore::counterSumsOverTwoProcesses_data() {
  QTest::addColumn<bool>("inPlace");
  QTest::newRow("replaced") << false;
  QTest::newRow("in place") << true;
}

// Two processes each add one to a counter in the file through the save, many times: no update
// is lost, so the counter ends at the sum. (A save that waited for the lock on a file another
// save has just replaced must read the new file, not the one it opened.)
void TestFileStore::counterSumsOverTwoProcesses() {
  QFETCH(bool, inPlace);
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  Put(path, "[Pivra100]\r\nCounter=0\r\n");
  if (inPlace)
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("second-name")).constData()) ==
            0);
  constexpr int kTimes = 150;
  pid_t children[2];
  for (pid_t& c : children) {
    c = ::fork();
    if (c == 0) {
      for (int i = 0; i < kTimes; ++i) {
        std::string why;
        const bool ok = ini::UpdateFile(
            S(path),
            [](ini::IniFile* f) {
              f->Write("Pivra100", "Counter", std::to_string(f->ReadInteger("Pivra100", "Counter", -1000000) + 1));
            },
            &why);
        if (!ok) {
          std::fprintf(stderr, "save %d: %s\n", i, why.c_str());
          _exit(1);
        }
      }
      _exit(0);
    }
  }
  // Both are waited for before anything is checked: the folder goes when the test returns.
  int status[2] = {};
  for (int i = 0; i < 2; ++i) QCOMPARE(::waitpid(children[i], &status[i], 0), children[i]);
  for (int st : status) QVERIFY(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  ini::IniFile f;
  QCOMPARE(ini::LoadFile(S(path), &f), ini::LoadResult::Loaded);
  QCOMPARE(f.ReadInteger("Pivra100", "Counter", -1), 2 * kTimes);
}

void TestFileStore::limitsOfTheProcess_data() {
  QTest::addColumn<int>("resource");
  QTest::addColumn<QByteArray>("reason");
  QTest::newRow("ulimit -f: file size") << int(RLIMIT_FSIZE) << QByteArray("File too large");
  QTest::newRow("ulimit -v: address space") << int(RLIMIT_AS) << QByteArray("Cannot allocate memory");
}

// A save that the process's limits stop (a file size limit, memory that runs out while the
// file grew since the start) fails as any other: false, the line on stderr, the file as it was.
void TestFileStore::limitsOfTheProcess() {
  QFETCH(int, resource);
  QFETCH(QByteArray, reason);
#if defined(__SANITIZE_ADDRESS__)
  if (resource == RLIMIT_AS) QSKIP("the address sanitizer reserves more address space than any limit allows");
#endif
  QTemporaryDir dir;
  const QString path = dir.filePath("Pivra100.ini");
  // Loaded small; by the save another program has made it 64 MB.
  Put(path, "[Pivra100]\r\nRound=7\r\n");
  const settings::StoredState st = Loaded(path);
  QByteArray big = "[Pivra100]\r\nRound=7\r\n[Notes]\r\n";
  if (resource == RLIMIT_AS) big += QByteArray(64 << 20, ';') + "\r\n";
  Put(path, big);
  FILE* errFile = std::tmpfile();
  QVERIFY(errFile);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::fileno(errFile), 2);
    // The test library's own abort handler is not for this child: an abort ends it at once.
    ::signal(SIGABRT, SIG_DFL);
    rlimit lim{};
    if (resource == RLIMIT_FSIZE) {
      lim.rlim_cur = lim.rlim_max = 1024;  // ulimit -f 1
    } else {
      // What the process holds now and 32 MB more: not room for the file.
      long pages = 0;
      if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
      }
      lim.rlim_cur = lim.rlim_max = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(32) << 20);
    }
    if (::setrlimit(resource, &lim) != 0) _exit(4);
    _exit(settings::SaveStoredState(S(path), st) ? 0 : 1);
  }
  // A child that dies inside the runtime's abort path may hang on a lock instead: a minute ends it.
  int status = 0;
  for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 600) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      QFAIL("the save neither ended nor failed");
    }
    ::usleep(100000);
  }
  std::rewind(errFile);
  QByteArray said;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, errFile)) > 0;) said.append(buf, int(n));
  std::fclose(errFile);
  QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
  QCOMPARE(WEXITSTATUS(status), 1);
  QCOMPARE(said, "Pivra120: cannot write " + QFile::encodeName(path) + ": " + reason + "\n");
  QVERIFY(Bytes(path) == big);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Pivra100.ini"});
}

QTEST_GUILESS_MAIN(TestFileStore)
#include "test_filestore.moc"
