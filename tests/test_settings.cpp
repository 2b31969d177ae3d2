// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file, start-up and close, and the settings panel.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "core/drill/Progress.h"
#include "core/settings/FileStore.h"
#include "core/settings/IniFile.h"
#include "platform/Termination.h"
#include "support/Harness.h"
#include "support/StderrCapture.h"
#include "support/StoredKeyNames.h"

// Drives the settings window from start to close and checks that the controls, the variables
// behind St() and the bytes of the settings file agree. Window tests usually put a file in the
// harness folder with WriteIni, read it through Open, act with Press or Click, then Close and read
// the saved file back. The file has to be in place before Open, because the settings are loaded
// there, and saved content is read after Close or after a reset, the two steps that write. Where a
// failure is expected, a test also compares the recorded message boxes with the text captured from
// stderr. Two tests leave the window out and save from another process, so that the writer can be
// killed or run under another user id.
class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
  // not a test: it fills the table for the slot of the same name, which then runs once per row.
  void valueConversion_data();
  void valueConversion();
  void freshFileHoldsAllKeysInOrder();
  void foreignContentSurvives();
  void missingSectionIsAppended();
  void readingIgnoresCaseAndBlanks();
  void startWithDefaults_data();
  void startWithDefaults();
  void flagsTwoAndMinusOneReadAsTrue_data();
  void flagsTwoAndMinusOneReadAsTrue();
  void startInReverseOrder();
  void savePrefOffDiscardsResults();
  void intervalFromFile();
  void outOfRangeValuesAreClamped_data();
  void outOfRangeValuesAreClamped();
  void noRangeChosenLoadsRangeOne();
  void damagedFilesLoadDefaults_data();
  void damagedFilesLoadDefaults();
  void resultOutsideRangeKeptAndCounted();
  void closeSavesEveryKeyWhateverSavePref();
  void failedWriteReportsAndGoesOn_data();
  void failedWriteReportsAndGoesOn();
  void killedWriterNeverTruncates();
  void temporariesLeftByKilledCopies_data();
  void temporariesLeftByKilledCopies();
  void unreadableFileIsNeverWritten_data();
  void unreadableFileIsNeverWritten();
  void fileSituations_data();
  void fileSituations();
  void permissionSituations_data();
  void permissionSituations();
  void sessionEndReportsOnStderrOnly();
  void okWithNoRangeTicked();
  void okWithoutChangeEndsRound();
  void readingOrderSwitch();
  void cancelKeepsVariables_data();
  void cancelKeepsVariables();
  void trackBarShowsPosition();
  void resetWritesDefaultsAndClears();
  void roundTrip();
  void terminationSignalSavesAndCloses();
  void sessionEndSavesAndCloses();
};

namespace {

// The exact file expected when defaults are saved and nothing existed before: one header, ten
// settings and 200 result lines, 211 lines in all, with CR LF ends. The order of keys matters,
// since callers compare whole files with it.
QByteArray FreshFile() {
  QByteArray out =
      "[Pivra100]\r\nSavePref=1\r\nInterval=150\r\nRound=0\r\nUta1=1\r\nUta2=1\r\nUta3=1\r\nUta4=1\r\n"
      "Imi=1\r\nSakusha=1\r\nYomijun=1\r\n";
  // The whole A series comes before the B series: A1 to A100, then B1 to B100.
  for (char t : {'A', 'B'})
    for (int n = 1; n <= 100; ++n) out += t + QByteArray::number(n) + "=0\r\n";
  return out;
}

// The value of a key in a saved file (exact key spelling).
QByteArray Value(const QByteArray& file, const QByteArray& key) {
  // Splitting at LF leaves the CR on the line, which trimmed() takes off. The "=" in the
  // comparison keeps A1 from matching A10. Sections are not looked at, so the first line with this
  // key anywhere in the file wins.
  for (const QByteArray& line : file.split('\n'))
    if (line.startsWith(key + "=")) return line.mid(key.size() + 1).trimmed();
  // A key that is absent must not look like a key with an empty value, so it gets a text of its
  // own.
  return "<missing>";
}

// A file that cannot be opened gives a marker text, so that a comparison does not take it for an
// empty file.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Describes the path itself and does not follow a link, which lets callers check that a link is
// still a link. If nothing is there, the zeroed structure comes back with inode 0.
struct stat Stat(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_ino = 0;
  return st;
}

// Lines of 10 to 80 bytes as people write them, in sections of their own.
QByteArray ForeignLines(int bytes, int seed) {
  // The text depends on the two arguments alone, so a caller can build the input and the expected
  // output from the same call.
  QByteArray out;
  // The size is tested before a line is added, so the result runs past the requested size by less
  // than one line.
  for (int i = 0; out.size() < bytes; ++i) {
    const int n = (i * 7919 + seed) % 71;
    if (i % 200 == 0)
      out += "[Notes " + QByteArray::number(seed) + "." + QByteArray::number(i) + "]\r\n";
    else if (i % 17 == 0)
      out += "; " + QByteArray(n + 6, 'c') + "\r\n";
    else
      out += "Entry" + QByteArray::number(i) + "=" + QByteArray(n, 'v') + "\r\n";
  }
  return out;
}

}  // namespace

void TestSettings::valueConversion_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  // This default must be the same number that valueConversion passes in. No row's text spells it,
  // so a result of -777 can only mean that the text was refused.
  const int def = -777;
  // Blanks are accepted before a number but not after it. The prefixes 0x, x and $ mark
  // hexadecimal in either case, so 0x64 is 6 * 16 + 4 = 100, and a sign may stand before the
  // prefix. Decimal text must fit a 32-bit int, while hexadecimal may fill all 32 bits, so
  // 0xFFFFFFFF reads as -1 and one digit more is refused. A prefix or a sign alone is no number.
  const std::pair<const char*, int> rows[] = {{"1", 1},
                                              {"0", 0},
                                              {"2", 2},
                                              {"-1", -1},
                                              {" 12", 12},
                                              {"+5", 5},
                                              {"0x64", 100},
                                              {"$64", 100},
                                              {"X64", 100},
                                              {"-0x10", -16},
                                              {"12abc", def},
                                              {"", def},
                                              {"abc", def},
                                              {"2147483648", def},
                                              {"-2147483649", def},
                                              {"2147483647", 2147483647},
                                              {"-2147483648", int(-2147483647 - 1)},
                                              {"0XfF", 255},
                                              {"x", def},
                                              {"0x", def},
                                              {"-", def},
                                              {"0xFFFFFFFF", -1},
                                              {"0x100000000", def},
                                              {"12 ", def},
                                              {"1.5", def},
                                              {"--1", def}};
  // The empty text would leave its row without a name in the test report, so it gets one.
  for (const auto& [text, value] : rows) QTest::newRow(text[0] ? text : "(empty)") << QString(text) << value;
}

void TestSettings::valueConversion() {
  QFETCH(QString, text);
  QFETCH(int, value);
  QCOMPARE(ini::StrToIntDef(text.toStdString(), -777), value);
}

// A start and a close with no file present must create the complete file, although the user
// changed nothing.
void TestSettings::freshFileHoldsAllKeysInOrder() {
  Harness h;
  h.Open();
  h.Close();
  QCOMPARE(h.ReadIni(), FreshFile());
  // Ties the expected text to the line count the other tests use: 11 + 200 = 211.
  QCOMPARE(FreshFile().count('\n'), SectionLines());
}

// Checks that a save edits the user's file and does not rewrite it: foreign lines, comments,
// spelling of keys and line ends have to come through.
void TestSettings::foreignContentSurvives() {
  Harness h;
  // Mixes what a hand-edited file may hold: both kinds of line end, a header and keys in other
  // case, blanks around "=", an unknown key, and a last line without an end. SavePref=7 under
  // [Other] must be neither read nor changed.
  const QByteArray before =
      "; my notes\n"
      "[Other]\r\n"
      "SavePref=7\r\n"
      "\r\n"
      "[PIVRA100]\n"
      "yomijun=0\n"
      "Extra=keep me\r\n"
      "interval=300\r\n"
      "a7 = 1\r\n"
      "; comment in the section\r\n"
      "\r\n"
      "[Tail]\r\n"
      "x=1";
  h.WriteIni(before);
  TStudyFrm* f = h.Open();
  QCOMPARE(St().Yomijun, uint8_t(0));
  QCOMPARE(St().Interval, 300);
  // The line "a7 = 1" has to be found as A7 despite its case and blanks.
  QCOMPARE(St().UtaStatusA[7].Correct, uint8_t(1));
  QVERIFY(f->RadioButton2->isChecked());
  h.Close();
  const QByteArray after = h.ReadIni();
  // What stands before "=" is kept as written, so "a7 = 1" becomes "a7 =1". Missing keys go after
  // the last line of the section that is not blank, here the comment, in the order of a fresh
  // file. They end in LF because the first line of the file does.
  QByteArray expected =
      "; my notes\n"
      "[Other]\r\n"
      "SavePref=7\r\n"
      "\r\n"
      "[PIVRA100]\n"
      "yomijun=0\n"
      "Extra=keep me\r\n"
      "interval=300\r\n"
      "a7 =1\r\n"
      "; comment in the section\r\n"
      "SavePref=1\nRound=0\nUta1=1\nUta2=1\nUta3=1\nUta4=1\nImi=1\nSakusha=1\n";
  // A replaced value keeps its line's end; added lines end as the file's first line does.
  for (char t : {'A', 'B'})
    for (int n = 1; n <= 100; ++n)
      if (!(t == 'A' && n == 7)) expected += t + QByteArray::number(n) + "=0\n";
  // The blank line that set the sections apart stays in front of [Tail], and the last line still
  // has no end.
  expected += "\r\n[Tail]\r\nx=1";
  QCOMPARE(after, expected);
}

void TestSettings::missingSectionIsAppended() {
  Harness h;
  // The last line has no end, so the save must add one before the new header. Without it the
  // header would run on from "key=value" and not be read as a header.
  h.WriteIni("[Other]\r\nkey=value");
  h.Open();
  h.Close();
  QCOMPARE(h.ReadIni(), "[Other]\r\nkey=value\r\n" + FreshFile());
}

void TestSettings::readingIgnoresCaseAndBlanks() {
  // Parses text directly, without a window. The later section repeats Imi with another value,
  // which must not replace the one in the section asked for.
  const ini::IniFile f = ini::IniFile::Parse("[pivra100]\r\n  IMI =  -1  \r\nsakusha=word\r\n[x]\r\nImi=0\r\n");
  QCOMPARE(f.ReadInteger("Pivra100", "Imi", 1), -1);
  QCOMPARE(f.ReadInteger("Pivra100", "Sakusha", 1), 1);  // a word reads as the default
  QCOMPARE(f.ReadInteger("Pivra100", "Yomijun", 9), 9);
  // Read reports a missing section by a result that tests false, whereas ReadInteger answers with
  // the caller's default.
  QVERIFY(!f.Read("Missing", "Imi"));
}

void TestSettings::startWithDefaults_data() {
  // Needed besides the content, because a missing file and an empty file both carry an empty byte
  // array here.
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("no file") << false << QByteArray();
  QTest::newRow("empty file") << true << QByteArray();
  // The keys are real ones with values other than the defaults, so reading them from the wrong
  // section would show up as Imi off or round 9.
  QTest::newRow("another section only") << true << QByteArray("[Other]\r\nImi=0\r\nRound=9\r\n");
}

// The window as first shown when nothing has been saved: every default, waiting for the start.
void TestSettings::startWithDefaults() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, file);
  Harness h;
  if (exists) h.WriteIni(file);
  TStudyFrm* f = h.Open();
  // The upper field holds the prompt to press start, while the lower field and the round caption
  // stay empty until a round begins.
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("[開始]を押してください。"));
  QVERIFY(f->EdtSHIMO->text().isEmpty() && f->EdtROUND->text().isEmpty());
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("0"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  QVERIFY(f->PnlConfig->isHidden());
  // The list mixes check boxes and a radio button, so the casts give its elements the one common
  // type that the loop needs.
  for (QAbstractButton* b :
       {static_cast<QAbstractButton*>(f->CbUta1), static_cast<QAbstractButton*>(f->CbUta2),
        static_cast<QAbstractButton*>(f->CbUta3), static_cast<QAbstractButton*>(f->CbUta4),
        static_cast<QAbstractButton*>(f->CbSavePref), static_cast<QAbstractButton*>(f->CbDispImi),
        static_cast<QAbstractButton*>(f->CbDispAuthor), static_cast<QAbstractButton*>(f->RadioButton1)})
    QVERIFY(b->isChecked());
  QVERIFY(!f->RadioButton2->isChecked());
  QCOMPARE(f->TrackBar1->Position(), 150);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
  QVERIFY(!f->Pnlimi->isHidden() && !f->LblYOMIBITO->isHidden());
  QCOMPARE(St().RoundNo, 0);
  QCOMPARE(St().SucCount, 0);
  // All four ranges are ticked, so 100 poems are in play. A range is worth 25: one range alone
  // gives 25 and three give 75 in the tests below.
  QCOMPARE(St().SumiCount, 100);
  QCOMPARE(St().AskCount, 0);
  QCOMPARE(St().UtaNo, 1);
  QVERIFY(h.messages.empty());
  // Nothing is written before the close.
  QCOMPARE(QFile::exists(h.IniPath()), exists);
  if (exists) QCOMPARE(h.ReadIni(), file);
}

void TestSettings::flagsTwoAndMinusOneReadAsTrue_data() {
  QTest::addColumn<QString>("value");
  QTest::newRow("2") << "2";
  QTest::newRow("-1") << "-1";
}

// A flag in the file counts as on when it is 2 or -1, not just 1. The test follows such values
// through loading, the controls, a start and the save, which writes them back as plain 1.
void TestSettings::flagsTwoAndMinusOneReadAsTrue() {
  QFETCH(QString, value);
  Harness h;
  // Uta2 is the one range switched on, which makes poem 30 a poem in play. With SavePref on, the
  // round and the results of the file are kept.
  h.WriteIni(IniWith({{"SavePref", value},
                      {"Round", "7"},
                      {"Uta1", "0"},
                      {"Uta2", value},
                      {"Uta3", "0"},
                      {"Uta4", "0"},
                      {"Imi", value},
                      {"Sakusha", value},
                      {"Yomijun", value},
                      {"A30", value},
                      {"B31", value}}));
  TStudyFrm* f = h.Open();
  QVERIFY(f->CbSavePref->isChecked());
  QVERIFY(f->CbDispImi->isChecked() && !f->Pnlimi->isHidden());
  QVERIFY(f->CbDispAuthor->isChecked() && !f->LblYOMIBITO->isHidden());
  QVERIFY(f->RadioButton1->isChecked() && !f->RadioButton2->isChecked());
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  QVERIFY(!f->CbUta1->isChecked() && f->CbUta2->isChecked() && !f->CbUta3->isChecked() && !f->CbUta4->isChecked());
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第八回"));  // the round counter was kept
  // B31 is marked as well but belongs to the other reading order, so the count is 1 and not 2.
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));         // poem 30 is done
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("2"));
  h.Close();
  const QByteArray saved = h.ReadIni();
  // Saving normalises the flags: a file that came in with 2 or -1 leaves with 1.
  for (const char* key : {"SavePref", "Uta2", "Imi", "Sakusha", "Yomijun", "A30", "B31"})
    QVERIFY2(Value(saved, key) == "1", key);
  QCOMPARE(Value(saved, "Uta1"), QByteArray("0"));
}

void TestSettings::startInReverseOrder() {
  Harness h;
  // With Yomijun at 0 the results of the B series count. B3 and B4 give the total of 2 checked at
  // the end, and A5 is there to show that it is left out.
  h.WriteIni(IniWith({{"Yomijun", "0"}, {"B3", "1"}, {"B4", "1"}, {"A5", "1"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(f->RadioButton2->isChecked() && !f->RadioButton1->isChecked());
  // The answer button names the half still to be shown, so the reverse order turns its caption,
  // both hints and the order label round.
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("上の句"));
  QCOMPARE(f->BtnANSWER->toolTip(), QStringLiteral("上の句を表示します。"));
  QCOMPARE(f->BtnSTART->toolTip(),
           QStringLiteral("このボタンを押して始めます。上の句が分かったら、すぐエンターキーを押して下さい。"));
  QCOMPARE(f->LblYomijun->text(), QStringLiteral("下の句"));
  QCOMPARE(St().SucCount, 2);
}

// With SavePref at 0 the load ignores the round and the results in the file. The settings
// themselves are still read, as the unticked box shows.
void TestSettings::savePrefOffDiscardsResults() {
  Harness h;
  h.WriteIni(IniWith({{"SavePref", "0"}, {"Round", "7"}, {"A12", "1"}, {"B3", "1"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(!f->CbSavePref->isChecked());
  QCOMPARE(St().RoundNo, 0);
  // The tables are indexed by poem number, 1 to 100, and both reading orders have to be empty.
  for (int n = 1; n <= 100; ++n)
    QVERIFY(!St().UtaStatusA[n].Asked && !St().UtaStatusA[n].Correct && !St().UtaStatusB[n].Asked &&
            !St().UtaStatusB[n].Correct);
  // The close writes the variables as they stand, so the old round 7 and the two old results are
  // replaced by zeros although no round was played.
  h.Close();
  const QByteArray saved = h.ReadIni();
  QCOMPARE(Value(saved, "SavePref"), QByteArray("0"));
  QCOMPARE(Value(saved, "Round"), QByteArray("0"));
  QCOMPARE(Value(saved, "A12"), QByteArray("0"));
  QCOMPARE(Value(saved, "B3"), QByteArray("0"));
}

void TestSettings::intervalFromFile() {
  Harness h;
  // Hexadecimal is accepted in the file too: 0x12C is 256 + 32 + 12 = 300.
  h.WriteIni(IniWith({{"Interval", "0x12C"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(St().Interval, 300);
  QCOMPARE(f->TrackBar1->Position(), 300);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("300"));
}

// The interval is held within 0 to 600 and the round within 0 to 100. A number beyond a limit
// becomes that limit, so 99999 loads as 600 and not as the default of 150.
void TestSettings::outOfRangeValuesAreClamped_data() {
  QTest::addColumn<QString>("interval");
  QTest::addColumn<QString>("round");
  QTest::addColumn<int>("expectedInterval");
  QTest::addColumn<int>("expectedRound");
  QTest::newRow("large") << "99999"
                         << "150" << 600 << 100;
  QTest::newRow("negative") << "-5"
                            << "-3" << 0 << 0;
  // Both numbers just fit an int, so they convert and are then clamped. Had they been refused as
  // text, the results would be the defaults 150 and 0 in place of 0 and 100.
  QTest::newRow("extremes") << "-2147483648"
                            << "2147483647" << 0 << 100;
}

void TestSettings::outOfRangeValuesAreClamped() {
  QFETCH(QString, interval);
  QFETCH(QString, round);
  QFETCH(int, expectedInterval);
  QFETCH(int, expectedRound);
  Harness h;
  h.WriteIni(IniWith({{"Interval", interval}, {"Round", round}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(St().Interval, expectedInterval);
  QCOMPARE(St().RoundNo, expectedRound);
  QCOMPARE(f->EdtINTERVAL->text(), QString::number(expectedInterval));
  h.Press(Qt::Key_Return);  // a start never indexes a caption out of range
  // From round 100 the start must raise exactly one message. From round 0 it simply shows round
  // one.
  if (expectedRound == 100)
    QCOMPARE(h.messages.size(), size_t(1));
  else
    QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
}

void TestSettings::noRangeChosenLoadsRangeOne() {
  Harness h;
  // A file with every range off would leave no poem to ask. The load ticks range one in that case,
  // which holds poems 1 to 25.
  h.WriteIni(IniWith({{"Uta1", "0"}, {"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(f->CbUta1->isChecked() && !f->CbUta2->isChecked() && !f->CbUta3->isChecked() && !f->CbUta4->isChecked());
  QCOMPARE(St().SumiCount, 25);
  h.Press(Qt::Key_Return);
  QVERIFY(St().UtaNo >= 1 && St().UtaNo <= 25);
  QVERIFY(h.messages.empty());  // no restart message: the round is an ordinary one
}

void TestSettings::damagedFilesLoadDefaults_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("directory");
  QByteArray junk;
  // Fixed junk, the same in every run. The factor is odd, so any 256 bytes in a row contain each
  // byte value once, among them NUL, CR and LF.
  for (int i = 0; i < 4096; ++i) junk += char((i * 7919) & 0xFF);
  QTest::newRow("binary junk") << junk << false;
  QTest::newRow("undecodable bytes") << QByteArray("[Pivra100]\r\nImi=\x82\xff\x00\r\nInterval=\x81") << false;
  // Two million digits make a number far outside an int, so the interval falls back to 150, and
  // the save has to replace the whole line.
  QTest::newRow("very long line") << QByteArray("[Pivra100]\r\nInterval=") + QByteArray(2000000, '9') << false;
  QTest::newRow("no final newline") << QByteArray("[Pivra100]\r\nInterval=") << false;
  // Without its closing bracket the first line is no header, so the interval of 5 belongs to no
  // section and must not be loaded.
  QTest::newRow("header only, no bracket") << QByteArray("[Pivra100\r\nInterval=5") << false;
  QTest::newRow("directory named like the file") << QByteArray() << true;
}

// Whatever the bytes are, the program has to start with the defaults, run a round and close. The
// save then adds to the damaged file and does not throw it away.
void TestSettings::damagedFilesLoadDefaults() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, directory);
  Harness h;
  if (directory)
    QVERIFY(QDir().mkpath(h.IniPath()));
  else
    h.WriteIni(bytes);
  TStudyFrm* f = h.Open();
  QCOMPARE(St().Interval, 150);
  QCOMPARE(St().DispImi, uint8_t(1));
  QCOMPARE(St().SumiCount, 100);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  h.Close();
  // A directory in the file's place raises nothing at start-up. The single message comes from the
  // close, whose write fails.
  if (directory) {
    QCOMPARE(h.messages.size(), size_t(1));
    QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  } else {
    // Added lines end as the file's first line does (CR LF in a file without any).
    const qsizetype cr = bytes.indexOf('\r'), lf = bytes.indexOf('\n');
    // Works out the expected line end from the input. In the junk row the first LF is at index 150
    // and the first CR at 195, so added lines end in LF. A CR directly followed by LF keeps the CR
    // LF set here, and a CR that comes first without an LF after it stands alone.
    QByteArray eol = "\r\n";
    if (lf >= 0 && (cr < 0 || lf < cr)) eol = "\n";
    if (cr >= 0 && (lf < 0 || cr < lf) && lf != cr + 1) eol = "\r";
    QVERIFY(h.ReadIni().contains("Interval=150" + eol));
    // Text in front of the settings section is foreign content. For the junk row its first 64
    // bytes must still open the saved file.
    if (bytes.startsWith('\0') || !bytes.startsWith('[')) QVERIFY(h.ReadIni().startsWith(bytes.left(64)));
  }
}

void TestSettings::resultOutsideRangeKeptAndCounted() {
  Harness h;
  // Poem 30 is done but lies in range two, which is off. The result must stay in memory without
  // being counted among the 75 poems in play.
  h.WriteIni(IniWith({{"A30", "1"}, {"Uta2", "0"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(St().SucCount, 0);
  QCOMPARE(St().SumiCount, 75);
  QCOMPARE(St().UtaStatusA[30].Correct, uint8_t(1));
  QCOMPARE(St().UtaStatusA[30].InRange, uint8_t(0));
  h.Click(f->BtnSET);
  h.Click(f->CbUta2);
  h.Click(f->BtnOK);
  // Ticking the range again and pressing OK recounts from the kept results, so poem 30 counts at
  // once without being asked again.
  QCOMPARE(St().SucCount, 1);
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  h.Close();
  QCOMPARE(Value(h.ReadIni(), "A30"), QByteArray("1"));
}

// SavePref decides what the next start loads, not what the close writes. Even with it off, the
// round and the result of this run reach the file.
void TestSettings::closeSavesEveryKeyWhateverSavePref() {
  Harness h;
  h.WriteIni(IniWith({{"SavePref", "0"}, {"Imi", "0"}, {"Uta3", "0"}}));
  TStudyFrm* f = h.Open();
  // The first Enter starts the round and the second shows the answer. Only then can the poem be
  // marked as known.
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  int judged = 0;
  // Correct holds 0 or 1, so adding it up counts the poems marked so far.
  for (int n = 1; n <= 100; ++n) judged += St().UtaStatusA[n].Correct;
  QCOMPARE(judged, 1);
  h.Close();
  const QByteArray saved = h.ReadIni();
  QCOMPARE(saved.count('\n'), SectionLines());
  QCOMPARE(Value(saved, "SavePref"), QByteArray("0"));
  QCOMPARE(Value(saved, "Imi"), QByteArray("0"));
  QCOMPARE(Value(saved, "Uta3"), QByteArray("0"));
  QCOMPARE(Value(saved, "Round"), QByteArray("1"));
  // Exactly one A line may be 1, matching the one poem marked above.
  int ones = 0;
  for (int n = 1; n <= 100; ++n) ones += Value(saved, "A" + QByteArray::number(n)) == "1";
  QCOMPARE(ones, 1);
}

void TestSettings::failedWriteReportsAndGoesOn_data() {
  QTest::addColumn<bool>("readOnlyFolder");  // else a directory named like the file
  QTest::addColumn<bool>("reset");           // else the close
  QTest::newRow("close, directory in the way") << false << false;
  QTest::newRow("close, read-only folder") << true << false;
  QTest::newRow("reset, directory in the way") << false << true;
  QTest::newRow("reset, read-only folder") << true << true;
}

void TestSettings::failedWriteReportsAndGoesOn() {
  // A directory named like the file makes the write fail for every user (root included);
  // a read-only folder does for ordinary users.
  QFETCH(bool, readOnlyFolder);
  QFETCH(bool, reset);
  // Root is not held back by the folder's mode, so the write would succeed and the row would test
  // nothing.
  if (readOnlyFolder && geteuid() == 0) QSKIP("root writes into a read-only folder");
  Harness h;
  // The window opens while the folder is still in order. The obstacle is put up afterwards, so the
  // failure belongs to the write and not to the start.
  TStudyFrm* f = h.Open();
  const QByteArray folder = QFile::encodeName(h.Dir());
  if (readOnlyFolder) {
    QVERIFY(::chmod(folder.constData(), 0555) == 0);
  } else {
    QVERIFY(QDir().mkpath(h.IniPath()));  // the rename over it must fail
    QVERIFY(QDir().mkpath(h.IniPath() + "/child"));
  }
  // A close arriving while the error box is open (the window system's own close event, which
  // QWidget::close() would not send again) neither saves nor reports a second time.
  bool closedDuringBox = false;
  h.onMessage = [&](const platform::MessageRequest&) {
    // A reset leaves the window open, so no second close is tried for it. The flag is set before
    // the event is sent, because a box raised by that event would call this handler again and
    // recurse.
    if (reset || closedDuringBox) return;
    closedDuringBox = true;
    QCloseEvent again;
    QApplication::sendEvent(f, &again);
  };
  StderrCapture err;
  if (reset) {
    h.Click(f->BtnSET);
    h.Click(f->BtnCLEAR);
  } else {
    f->close();
  }
  // The mode goes back before the checks, since a failing check returns at once and would leave a
  // folder that cannot be cleaned up.
  if (readOnlyFolder) ::chmod(folder.constData(), 0755);
  // Besides the box, one line on stderr names the file and the system's reason.
  const QByteArray line = err.Take();
  QVERIFY2(line.startsWith("Pivra120: cannot write " + QFile::encodeName(h.IniPath()) + ": ") && line.endsWith("\n") &&
               line.count('\n') == 1,
           line.constData());
  if (!readOnlyFolder) QVERIFY(line.endsWith(": not a regular file\n"));
  // One box in all, although a second close event arrived while it was open.
  QCOMPARE(h.messages.size(), size_t(1));
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  QCOMPARE(h.messages[0].text, QDir::toNativeSeparators(h.IniPath()) + QStringLiteral(" に書き込めません"));
  // The save must not remove or replace the directory that stands in the file's place.
  if (!readOnlyFolder) QVERIFY(QFileInfo(h.IniPath()).isDir());
  // No temporary file is left behind.
  QCOMPARE(QDir(h.Dir()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  if (reset) {
    // A reset that could not be written still takes effect in the window: the panel closes and the
    // drill waits for its start.
    QVERIFY(f->EdtKAMI->isVisible() && !f->LblOnInit->isVisible() && !f->PnlConfig->isVisible());
    QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  } else {
    QVERIFY(closedDuringBox);
    // A failed save must not keep the window open.
    QVERIFY(f->IsClosed() && !f->isVisible());
  }
}

namespace {
// The id of a process that has ended.
pid_t EndedProcessId() {
  // The child has to be waited for. Until then it remains in the process table, and its id would
  // still count as that of an existing process.
  const pid_t child = fork();
  // _exit skips the exit handlers and stream buffers the child inherited, which belong to the test
  // process.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}
}  // namespace

// A save that is killed at an arbitrary moment must leave either the old content or the new
// content complete, never a part of one.
void TestSettings::killedWriterNeverTruncates() {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("Pivra100.ini").toStdString();
  // The two contents differ in letter and in length, so a file cut short or mixed from both equals
  // neither.
  const std::string a = std::string(200000, 'a') + "\r\n";
  const std::string b = std::string(300000, 'b') + "\r\n";
  // The file has to exist before the first kill, or a child stopped early could leave nothing to
  // read.
  QVERIFY(ini::SaveFile(path, a));
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      // The child never leaves this loop, so it runs no test code and ends by the signal alone.
      for (;;) {
        ini::SaveFile(path, b);
        ini::SaveFile(path, a);
      }
    }
    // Moves the kill to a different point of the save in each round: 1000 microseconds in round 0,
    // 4779 in round 1, and always below 21000.
    usleep(static_cast<useconds_t>(1000 + (round * 3779) % 20000));
    kill(child, SIGKILL);
    // Once the wait returns the child is gone, so nothing can change the file while it is read.
    waitpid(child, nullptr, 0);
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    QVERIFY2(got == QByteArray::fromStdString(a) || got == QByteArray::fromStdString(b),
             qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(got.size())));
    // Nothing of the killed save stays behind once the next save has run (a name is given to
    // the new content only for its rename, so the killed copy rarely left one at all).
    QVERIFY(ini::SaveFile(path, a));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Pivra100.ini"});
  }
}

void TestSettings::temporariesLeftByKilledCopies_data() {
  QTest::addColumn<QString>("name");  // %1: a pid, %2: this host
  QTest::addColumn<bool>("running");  // the pid is a running process
  QTest::addColumn<bool>("removed");
  // The random part has 16 lower-case hexadecimal digits. The rows below vary this form, the host
  // or the process to show which names are left alone.
  const QString hex = QStringLiteral("0123456789abcdef");
  QTest::newRow("ours, process gone") << "Pivra100.ini.pivra-save.%1." + hex + "@%2" << false << true;
  QTest::newRow("ours, process running") << "Pivra100.ini.pivra-save.%1." + hex + "@%2" << true << false;
  QTest::newRow("ours, another host") << "Pivra100.ini.pivra-save.%1." + hex + "@elsewhere%2" << false << false;
  // Has 15 digits, one too few for the program's own form.
  QTest::newRow("random part too short") << QStringLiteral("Pivra100.ini.pivra-save.%1.0123456789abcde@%2") << false
                                         << false;
  QTest::newRow("capital letters") << QStringLiteral("Pivra100.ini.pivra-save.%1.0123456789ABCDEF@%2") << false
                                   << false;
  QTest::newRow("a person's copy: winter") << QStringLiteral("Pivra100.ini.2023-winter@%2") << false << false;
  QTest::newRow("a person's copy: backup") << QStringLiteral("Pivra100.ini.%1-backup@%2") << false << false;
  QTest::newRow("an older version's form") << QStringLiteral("Pivra100.ini.%1-abcdef@%2") << false << false;
}

// Only a temporary file of the program's own exact form, from a copy on this host that no
// longer runs, is removed: at start-up, before anything is saved.
void TestSettings::temporariesLeftByKilledCopies() {
  QFETCH(QString, name);
  QFETCH(bool, running);
  QFETCH(bool, removed);
  Harness h;
  h.WriteIni(IniWith({{"Round", "3"}}));
  // This process is certainly running, so its own id stands for a copy still at work.
  const pid_t pid = running ? ::getpid() : EndedProcessId();
  // arg() fills the lowest numbered place first, so the process id goes to %1 and the host name to
  // %2. Names without %1 are not used in the table, since the host name would then take the wrong
  // place.
  const QString path = QDir(h.Dir()).filePath(name.arg(pid).arg(QSysInfo::machineHostName()));
  QFile t(path);
  QVERIFY(t.open(QIODevice::WriteOnly));
  t.write("left over");
  t.close();
  TStudyFrm* f = h.Open();
  // Checked right after the start and again after the close, which shows that the clean-up happens
  // at start-up and that the save removes no other name.
  QCOMPARE(QFile::exists(path), !removed);
  QCOMPARE(St().RoundNo, 3);
  Q_UNUSED(f);
  h.Close();
  QCOMPARE(QFile::exists(path), !removed);
}

void TestSettings::unreadableFileIsNeverWritten_data() {
  QTest::addColumn<bool>("sparse");  // else a file we may not read
  QTest::addColumn<bool>("reset");   // 初期化する before the close
  QTest::addColumn<QByteArray>("reason");
  // The reason texts are the system's own messages and appear word for word in the lines on
  // stderr.
  QTest::newRow("1 TB sparse file, close") << true << false << QByteArray("File too large");
  QTest::newRow("1 TB sparse file, reset") << true << true << QByteArray("File too large");
  QTest::newRow("unreadable file, close") << false << false << QByteArray("Permission denied");
  QTest::newRow("unreadable file, reset") << false << true << QByteArray("Permission denied");
}

// A file the program could not read at start-up is left as it is for the whole run: the user is
// told at once, the drill runs with the defaults, and neither the close nor the reset writes it.
void TestSettings::unreadableFileIsNeverWritten() {
  QFETCH(bool, sparse);
  QFETCH(bool, reset);
  QFETCH(QByteArray, reason);
  // Root can read a file whatever its mode, so the second kind of obstacle would not work.
  if (!sparse && ::geteuid() == 0) QSKIP("root reads any file");
  Harness h;
  const QByteArray ini = QFile::encodeName(h.IniPath());
  h.WriteIni(IniWith({{"Round", "9"}, {"Interval", "300"}}));
  // Growing the file to 2 to the power of 40 bytes leaves a hole that takes almost no disk space.
  // The shift needs off_t because it is wider than an int. The other kind of file may be written
  // but not read, so a save that did not hold back could damage it.
  if (sparse)
    QVERIFY(::truncate(ini.constData(), off_t{1} << 40) == 0);
  else
    QVERIFY(::chmod(ini.constData(), 0200) == 0);
  const struct stat before = Stat(h.IniPath());
  StderrCapture err;
  TStudyFrm* f = h.Open();
  QCOMPARE(h.messages.size(), size_t(1));
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  QCOMPARE(h.messages[0].text,
           QDir::toNativeSeparators(h.IniPath()) +
               QStringLiteral(" を読み込めません。初期設定で起動し、このファイルには書き込みません。"));
  // The file says 300 and 9, so these values prove that nothing was taken from it.
  QCOMPARE(St().Interval, 150);
  QCOMPARE(St().RoundNo, 0);
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  if (reset) {
    h.Click(f->BtnSET);
    h.Click(f->BtnCLEAR);
  }
  h.Close();
  const QByteArray said = err.Take();
  const QByteArray readLine =
      "Pivra120: cannot read " + ini + ": " + reason + " (starting with the defaults; the file is left alone)\n";
  const QByteArray writeLine =
      "Pivra120: cannot write " + ini + ": it could not be read at start-up (" + reason + ")\n";
  // One line for the failed read, then one for each refused write: the close alone gives two lines
  // in all, a reset before it gives three. The message boxes follow the same count.
  QCOMPARE(said, readLine + (reset ? writeLine : QByteArray()) + writeLine);
  QCOMPARE(h.messages.size(), size_t(reset ? 3 : 2));
  for (size_t i = 1; i < h.messages.size(); ++i)
    QCOMPARE(h.messages[i].text, QDir::toNativeSeparators(h.IniPath()) + QStringLiteral(" に書き込めません"));
  const struct stat after = Stat(h.IniPath());
  // An unchanged inode rules out a replacement by rename, while the same size and modification
  // time rule out writing in place.
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_size, before.st_size);
  QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ::chmod(ini.constData(), 0644);
}

void TestSettings::okWithNoRangeTicked() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  // All four boxes are ticked after a start with defaults, so one click on each clears them all.
  for (auto* cb : {f->CbUta1, f->CbUta2, f->CbUta3, f->CbUta4}) h.Click(cb);
  h.Click(f->BtnOK);
  QCOMPARE(h.MessageTexts(), QStringList{QStringLiteral("どれか一つにはチェックを入れてください。")});
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Plain);
  // After the message OK still goes through: range one is ticked for the user, the panel gives way
  // to the drill, and 25 poems are in play.
  QVERIFY(f->CbUta1->isChecked());
  QCOMPARE(St().SumiCount, 25);
  QVERIFY(f->EdtKAMI->isVisible());
  h.Press(Qt::Key_Return);
  QVERIFY(St().UtaNo >= 1 && St().UtaNo <= 25);
}

void TestSettings::okWithoutChangeEndsRound() {
  Harness h;
  TStudyFrm* f = h.Open();
  // Starts a round and shows the answer without judging it, so that OK arrives in the middle of a
  // poem.
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSET);
  h.Click(f->BtnOK);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QVERIFY(f->EdtSHIMO->text().isEmpty() && f->LblYOMIBITO->text().isEmpty());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("0"));  // the wrong poem is unasked again
  // Ending the round this way does not take back its number, so the next start is round two.
  QCOMPARE(St().RoundNo, 1);
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第二回"));
}

// Choosing a reading order affects the panel alone until OK. Both directions are tried, since the
// captions have to come back as well.
void TestSettings::readingOrderSwitch() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->RadioButton2);
  // Nothing changes before OK.
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  h.Click(f->BtnOK);
  QCOMPARE(St().Yomijun, uint8_t(0));
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("上の句"));
  QCOMPARE(f->BtnANSWER->toolTip(), QStringLiteral("上の句を表示します。"));
  QVERIFY(f->BtnSTART->toolTip().contains(QStringLiteral("上の句が分かったら")));
  QCOMPARE(f->LblYomijun->text(), QStringLiteral("下の句"));
  h.Click(f->BtnSET);
  h.Click(f->RadioButton1);
  h.Click(f->BtnOK);
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  QCOMPARE(f->BtnANSWER->toolTip(), QStringLiteral("下の句を表示します。"));
  QVERIFY(f->BtnSTART->toolTip().contains(QStringLiteral("下の句が分かったら")));
  // The label is empty in the normal order and has text only in the reverse one.
  QCOMPARE(f->LblYomijun->text(), QString());
}

void TestSettings::cancelKeepsVariables_data() {
  QTest::addColumn<int>("pace");
  QTest::addColumn<QStringList>("clicks");
  // What follows the edit: "cancel, reopen" (the panel opened again), "cancel, close" or
  // "close" (the window closed with the panel still open), each close followed by a new start.
  QTest::addColumn<QString>("then");
  // The paces 300, 0 and 420 all differ from the default of 150, so a pace that leaked into the
  // variables or the file would be seen.
  QTest::newRow("closed after cancel") << 300 << QStringList{"CbSavePref", "CbDispImi"} << "cancel, close";
  QTest::newRow("closed with the panel open") << 0 << QStringList{"CbSavePref", "CbUta2"} << "close";
  QTest::newRow("panel opened again") << 420 << QStringList{"CbUta3", "CbDispAuthor", "RadioButton2"}
                                      << "cancel, reopen";
}

// Cancel leaves the variables as they were and the panel's controls as the user left them;
// the next opening of the panel shows the variables again. A close saves the variables, so
// neither the recording nor the pace that was never confirmed reaches the file: the results
// and the round survive the next start.
void TestSettings::cancelKeepsVariables() {
  QFETCH(int, pace);
  QFETCH(QStringList, clicks);
  QFETCH(QString, then);
  Harness h;
  h.WriteIni(IniWith({{"Round", "3"}, {"A5", "1"}, {"B7", "1"}}));
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  f->TrackBar1->SetPosition(pace);
  // The rows name their controls as text, because the table is filled before any window exists.
  // This list turns the names into the controls of the window just opened.
  const std::pair<QString, QAbstractButton*> controls[] = {
      {"CbSavePref", f->CbSavePref}, {"CbDispImi", f->CbDispImi}, {"CbDispAuthor", f->CbDispAuthor},
      {"CbUta2", f->CbUta2},         {"CbUta3", f->CbUta3},       {"RadioButton2", f->RadioButton2}};
  for (const QString& name : clicks) {
    const auto* at =
        std::find_if(std::begin(controls), std::end(controls), [&](const auto& c) { return c.first == name; });
    QVERIFY2(at != std::end(controls), qPrintable(name));
    h.Click(at->second);
  }
  // Without the cancel the panel is still open here, and the variables must be just as untouched.
  if (then.startsWith("cancel")) h.Click(f->BtnCANCEL);
  QCOMPARE(St().Interval, 150);
  QCOMPARE(St().SavePref, uint8_t(1));
  QCOMPARE(St().Yomijun, uint8_t(1));
  QCOMPARE(f->State.UtaRange[3], uint8_t(1));
  QCOMPARE(St().SumiCount, 100);
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  if (then.startsWith("cancel")) QVERIFY(f->Pnlimi->isVisible() && f->LblYOMIBITO->isVisible());  // both still on
  if (then == "cancel, reopen") {
    // Opening the panel moves the track bar back, which raises its change event once; opening
    // it again with nothing moved raises none.
    QSignalSpy changes(f->TrackBar1, &platform::TTrackBar::Changed);
    h.Click(f->BtnSET);
    // The bar goes from 420 back to 150, which is one change. The later openings find it at 150
    // already.
    QCOMPARE(changes.count(), 1);
    h.Click(f->BtnCANCEL);
    h.Click(f->BtnSET);
    QCOMPARE(changes.count(), 1);
    h.Click(f->BtnCANCEL);
    h.Click(f->BtnSET);
    QCOMPARE(f->TrackBar1->Position(), 150);
    QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
    QVERIFY(f->CbUta3->isChecked() && f->CbDispAuthor->isChecked() && f->RadioButton1->isChecked());
    // This row is about the panel alone and ends without a close or a second start.
    return;
  }
  h.Close();
  const QByteArray saved = h.ReadIni();
  // The file gets the variables, so it holds 150 and not the pace left on the track bar.
  QCOMPARE(Value(saved, "Interval"), QByteArray("150"));
  QCOMPARE(Value(saved, "SavePref"), QByteArray("1"));
  QCOMPARE(Value(saved, "Imi"), QByteArray("1"));
  QCOMPARE(Value(saved, "Uta2"), QByteArray("1"));
  QCOMPARE(Value(saved, "Round"), QByteArray("3"));
  QCOMPARE(Value(saved, "A5"), QByteArray("1"));
  QCOMPARE(Value(saved, "B7"), QByteArray("1"));
  // The next start keeps the recording, the pace, the round and the results.
  TStudyFrm* g = h.Open();
  QCOMPARE(St().Interval, 150);
  QCOMPARE(g->TrackBar1->Position(), 150);
  QVERIFY(g->CbSavePref->isChecked());
  QCOMPARE(St().RoundNo, 3);
  QVERIFY(St().UtaStatusA[5].Correct == 1 && St().UtaStatusB[7].Correct == 1);
  QCOMPARE(St().SumiCount, 100);
}

void TestSettings::trackBarShowsPosition() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->TrackBar1);
  // 700 steps are more than the whole scale of 0 to 600, so the bar reaches its end wherever the
  // click left it, and further keys must not carry it past 600.
  for (int i = 0; i < 700; ++i) QTest::keyClick(f->TrackBar1, Qt::Key_Right);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("600"));
  QTest::keyClick(f->TrackBar1, Qt::Key_Home);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("0"));
  // From 0 a page key moves the bar by a single step, to 1.
  QTest::keyClick(f->TrackBar1, Qt::Key_PageUp);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("1"));
  h.Click(f->BtnOK);
  QCOMPARE(St().Interval, 1);
}

void TestSettings::resetWritesDefaultsAndClears() {
  Harness h;
  // Sets values that differ from the defaults, so that a key the reset forgot would stand out, and
  // adds one foreign key that must survive.
  std::vector<std::pair<QString, QString>> keys{{"Yomijun", "0"}, {"Uta2", "0"},      {"Uta3", "0"}, {"Uta4", "0"},
                                                {"Round", "5"},   {"Interval", "40"}, {"Imi", "0"},  {"A3", "1"},
                                                {"B4", "1"},      {"Custom", "stay"}};
  h.WriteIni(IniWith(keys));
  TStudyFrm* f = h.Open();
  // The reset comes in the middle of a round with the answer on display, so it has to clear a
  // running drill too.
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSET);
  h.Click(f->BtnCLEAR);
  // Written at once, before any close.
  const QByteArray file = h.ReadIni();
  QCOMPARE(Value(file, "Custom"), QByteArray("stay"));
  for (const char* k : {"SavePref", "Uta1", "Uta2", "Uta3", "Uta4", "Imi", "Sakusha", "Yomijun"})
    QCOMPARE(Value(file, k), QByteArray("1"));
  QCOMPARE(Value(file, "Interval"), QByteArray("150"));
  QCOMPARE(Value(file, "Round"), QByteArray("0"));
  QCOMPARE(Value(file, "A3"), QByteArray("0"));
  QCOMPARE(Value(file, "B4"), QByteArray("0"));
  // The 211 lines of a fresh file and the one foreign line.
  QCOMPARE(file.count('\n'), 212);  // with the foreign key
  // Memory and controls.
  QCOMPARE(St().SumiCount, 100);
  QCOMPARE(St().RoundNo, 0);
  QCOMPARE(St().Interval, 150);
  QCOMPARE(St().Yomijun, uint8_t(1));
  for (int n = 1; n <= 100; ++n)
    QVERIFY(!St().UtaStatusA[n].Correct && !St().UtaStatusB[n].Correct && !St().UtaStatusA[n].Asked);
  // The controls must follow the variables, or the next OK would bring the old choices back.
  QVERIFY(f->CbUta2->isChecked() && f->RadioButton1->isChecked() && !f->RadioButton2->isChecked());
  QCOMPARE(f->EdtROUND->text(), QString());
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  QCOMPARE(f->LblYomijun->text(), QString());
  QVERIFY(f->Pnlimi->isVisible() && f->LblYOMIBITO->isVisible() && !f->LblOnInit->isVisible());
  QCOMPARE(f->PnlConfig->y(), 248);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QVERIFY(h.messages.empty());
}

// Changes settings and results through the window alone, closes it, and checks that a second start
// finds the same state.
void TestSettings::roundTrip() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  // Clears range four, which leaves poems 1 to 75.
  h.Click(f->CbUta4);
  f->TrackBar1->SetPosition(80);
  h.Click(f->CbDispAuthor);
  h.Click(f->BtnOK);
  h.Press(Qt::Key_Return);
  QList<int> correct;
  // Ten poems are answered. Passes 0, 3, 6 and 9 are marked as known, which gives four results. In
  // the others the second Enter takes the default button and the poem stays open.
  for (int i = 0; i < 10; ++i) {
    h.Press(Qt::Key_Return);
    if (i % 3 == 0) {
      correct << St().UtaNo;
      h.Click(f->BtnSUC);
    } else {
      h.Press(Qt::Key_Return);
    }
  }
  h.Close();
  TStudyFrm* g = h.Open();
  QCOMPARE(St().Interval, 80);
  QCOMPARE(g->TrackBar1->Position(), 80);
  QVERIFY(!g->CbUta4->isChecked() && g->CbUta1->isChecked());
  QVERIFY(!g->CbDispAuthor->isChecked() && g->LblYOMIBITO->isHidden());
  QCOMPARE(St().RoundNo, 1);
  QCOMPARE(St().SucCount, correct.size());
  // Compared poem by poem, so a result saved under the wrong number is found even when the total
  // is right.
  for (int n = 1; n <= 100; ++n) QCOMPARE(St().UtaStatusA[n].Correct != 0, correct.contains(n));
  h.Press(Qt::Key_Return);
  QCOMPARE(g->EdtROUND->text(), QStringLiteral("第二回"));
  QCOMPARE(g->EdtSUC->text(), QString::number(correct.size()));
  // The next poem must be one that is not yet done and lies outside the range that was cleared.
  QVERIFY(!correct.contains(St().UtaNo) && St().UtaNo <= 75);
}

void TestSettings::terminationSignalSavesAndCloses() {
  Harness h;
  TStudyFrm* f = h.Open();
  platform::InstallTerminationHandler([f] { f->close(); });
  h.Press(Qt::Key_Return);  // a round has started
  // The signal goes to the test process itself. With no handler installed, it would end the whole
  // test run.
  QVERIFY(::raise(SIGTERM) == 0);
  // The close need not have happened when raise returns, so this check lets the event loop run
  // until the window is closed or the time is up.
  QTRY_VERIFY(f->IsClosed());
  // Round 1 in the file shows that the close saved the running round and did not merely hide the
  // window.
  QCOMPARE(Value(h.ReadIni(), "Round"), QByteArray("1"));
  // The handler holds a pointer to this window, so it is taken off before the harness goes away.
  platform::InstallTerminationHandler(nullptr);
}

// What the end of the desktop session calls (the session manager's request for our data):
// no test can be a session manager, so the function is called as the request calls it.
void TestSettings::sessionEndSavesAndCloses() {
  Harness h;
  TStudyFrm* f = h.Open();
  platform::InstallTerminationHandler([f] { f->close(); });
  h.Press(Qt::Key_Return);  // a round has started
  platform::EndOfSession();
  QVERIFY(f->IsClosed());  // at once: the session may end as soon as the request returns
  QCOMPARE(Value(h.ReadIni(), "Round"), QByteArray("1"));
  // The request is connected (disconnecting reports whether there was a connection).
  QVERIFY(QObject::disconnect(qGuiApp, &QGuiApplication::commitDataRequest, nullptr, nullptr));
  platform::InstallTerminationHandler(nullptr);
}

void TestSettings::fileSituations_data() {
  QTest::addColumn<QString>("layout");  // "file", "link", "dangling link", "fifo", "none"
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<int>("mode");              // of the file before, or of a new one after
  QTest::addColumn<int>("mask");              // the umask while saving
  QTest::addColumn<int>("interval");          // as loaded
  QTest::addColumn<QByteArrayList>("saved");  // pieces of the saved file, in order; none: refused
  // The keys that follow Interval when they are missing, in the order of a fresh file. Three of
  // them are enough to show where the added lines begin and how they end.
  const QByteArray keys = "SavePref=1\r\nRound=0\r\nUta1=1\r\n";
  const QByteArray lfKeys = "SavePref=1\nRound=0\nUta1=1\n";
  // A value in matching quotes is read without them, and the save writes it back plain.
  QTest::newRow("double quotes") << "file" << QByteArray("[Pivra100]\r\nInterval=\"300\"\r\n") << 0644 << 022 << 300
                                 << QByteArrayList{"[Pivra100]\r\nInterval=300\r\n" + keys};
  QTest::newRow("single quotes, hexadecimal") << "file" << QByteArray("[Pivra100]\r\nInterval= '0x12C' \r\n") << 0644
                                              << 022 << 300 << QByteArrayList{"Interval=300\r\n"};
  // Quotes that do not match are part of the text, which is then no number, so the interval is 150
  // and the save replaces the line.
  QTest::newRow("quotes that do not match") << "file" << QByteArray("[Pivra100]\r\nInterval=\"300'\r\n") << 0644 << 022
                                            << 150 << QByteArrayList{"Interval=150\r\n"};
  QTest::newRow("text after the quotes") << "file" << QByteArray("[Pivra100]\r\nInterval=\"300\"ms\r\n") << 0644 << 022
                                         << 150 << QByteArrayList{"Interval=150\r\n"};
  // The second piece starts with the last added key, which shows that the new lines stop before
  // the blank line and the next section.
  QTest::newRow("LF-only file") << "file" << QByteArray("; notes\n[Pivra100]\nInterval=300\nnote=x\n\n[Other]\nk=v\n")
                                << 0644 << 022 << 300
                                << QByteArrayList{"; notes\n[Pivra100]\nInterval=300\nnote=x\n" + lfKeys,
                                                  "B100=0\n\n[Other]\nk=v\n"};
  QTest::newRow("existing 0600 file keeps its mode") << "file" << QByteArray("[Pivra100]\r\nInterval=70\r\n") << 0600
                                                     << 022 << 70 << QByteArrayList{"Interval=70\r\n"};
  // A new file gets 0666 less the umask: 027 leaves 0640, and 002 in the next row leaves 0664.
  QTest::newRow("new file, umask 027") << "none" << QByteArray() << 0640 << 027 << 150
                                       << QByteArrayList{"[Pivra100]\r\nSavePref=1\r\n"};
  QTest::newRow("new file, umask 002") << "none" << QByteArray() << 0664 << 002 << 150
                                       << QByteArrayList{"[Pivra100]\r\nSavePref=1\r\n"};
  QTest::newRow("link to the file") << "link" << QByteArray("x=1\r\n[Pivra100]\r\nInterval=250\r\n") << 0640 << 022
                                    << 250 << QByteArrayList{"x=1\r\n[Pivra100]\r\nInterval=250\r\n" + keys};
  // The save has to create the file the link names and must not put a plain file in place of the
  // link.
  QTest::newRow("link to a file not yet made")
      << "dangling link" << QByteArray() << 0644 << 022 << 150 << QByteArrayList{"[Pivra100]\r\nSavePref=1\r\n"};
  QTest::newRow("FIFO") << "fifo" << QByteArray() << 0644 << 022 << 150 << QByteArrayList{};
  // Big enough that a lookup scanning the lines for every key would take many seconds.
  const QByteArray head = ForeignLines(3000000, 1), tail = ForeignLines(1000000, 2);
  QTest::newRow("big file") << "file" << head + "[Pivra100]\r\nInterval=90\r\nA5=1\r\n" + tail << 0644 << 022 << 90
                            << QByteArrayList{head + "[Pivra100]\r\nInterval=90\r\nA5=1\r\n" + keys,
                                              "B100=0\r\n" + tail};
}

void TestSettings::fileSituations() {
  QFETCH(QString, layout);
  QFETCH(QByteArray, before);
  QFETCH(int, mode);
  QFETCH(int, mask);
  QFETCH(int, interval);
  QFETCH(QByteArrayList, saved);
  Harness h;
  const QByteArray path = QFile::encodeName(h.IniPath());
  // Where the content lives: the settings file itself, or the file its link names.
  QString real = h.IniPath();
  // The link's target is relative, so it is looked up from the folder that holds the link and not
  // from the current directory. For a dangling link the folder is made but the file is not.
  if (layout.contains("link")) {
    QVERIFY(QDir(h.Dir()).mkdir("elsewhere"));
    real = h.Dir() + "/elsewhere/results.ini";
    QVERIFY(::symlink("elsewhere/results.ini", path.constData()) == 0);
  }
  if (layout == "fifo") QVERIFY(::mkfifo(path.constData(), 0644) == 0);
  if (layout == "file" || layout == "link") {
    QFile f(real);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    // The mode is set explicitly, because the umask would have changed the one given when the file
    // was created.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), static_cast<mode_t>(mode)) == 0);
  }
  TStudyFrm* f = h.Open();  // a FIFO must not hold this up
  QCOMPARE(f->EdtINTERVAL->text(), QString::number(interval));
  // The umask belongs to the whole process, so it is changed just for the close and put back
  // straight after, before any check can return.
  const mode_t oldMask = ::umask(static_cast<mode_t>(mask));
  StderrCapture err;
  h.Close();
  const QByteArray said = err.Take();
  ::umask(oldMask);
  if (saved.isEmpty()) {
    QCOMPARE(h.MessageTexts(),
             QStringList{QDir::toNativeSeparators(h.IniPath()) + QStringLiteral(" に書き込めません")});
    QCOMPARE(said, "Pivra120: cannot write " + path + ": not a regular file\n");
    // The FIFO must still be there: a save by rename would have replaced it with a plain file.
    QVERIFY(S_ISFIFO(Stat(h.IniPath()).st_mode));
    return;
  }
  QVERIFY(h.messages.empty());
  QCOMPARE(said, QByteArray());
  const QByteArray after = Bytes(real);
  // The search for a piece begins where the last one ended, so the pieces must appear in the order
  // listed and cannot overlap.
  qsizetype at = 0;
  for (const QByteArray& piece : saved) {
    const qsizetype found = after.indexOf(piece, at);
    QVERIFY2(found >= 0, qPrintable("missing: " + piece.left(200)));
    at = found + piece.size();
  }
  QVERIFY(after.endsWith("\r\n") || after.endsWith("\n"));
  // The key was replaced or added once. A second line would mean that the save had missed the one
  // already there.
  QCOMPARE(after.count("Interval="), 1);
  // The mask takes in the set-id and sticky bits, so the save may not add those either.
  QCOMPARE(int(Stat(real).st_mode & 07777), mode);
  // The path must still be a link. Replacing the path itself would have cut the user's file off
  // from it.
  if (layout.contains("link")) QVERIFY(S_ISLNK(Stat(h.IniPath()).st_mode));
  // Nothing else is left in either folder.
  QCOMPARE(QDir(h.Dir()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Pivra100.ini"});
  if (layout.contains("link"))
    QCOMPARE(QDir(h.Dir() + "/elsewhere").entryList(QDir::Files | QDir::Hidden), QStringList{"results.ini"});
}

void TestSettings::permissionSituations_data() {
  QTest::addColumn<int>("fileMode");     // -1: no file yet
  QTest::addColumn<bool>("othersFile");  // owned by another user than the one who saves
  QTest::addColumn<int>("folderMode");
  QTest::addColumn<bool>("viaLink");       // the settings file is a link to the file in that folder
  QTest::addColumn<QByteArray>("reason");  // empty: saved
  QTest::addColumn<bool>("inPlace");
  const QByteArray denied = "Permission denied";
  QTest::newRow("own 0644 file") << 0644 << false << 0755 << false << QByteArray() << false;
  QTest::newRow("own 0600 file") << 0600 << false << 0755 << false << QByteArray() << false;
  QTest::newRow("no file yet") << -1 << false << 0755 << false << QByteArray() << false;
  // A rename needs rights on the folder alone and would succeed here, yet a file its owner has
  // protected against writing must be refused.
  QTest::newRow("write-protected file") << 0444 << false << 0755 << false << denied << false;
  QTest::newRow("another user's 0644 file") << 0644 << true << 0755 << false << denied << false;
  // No new file can be made in this folder, so the save writes into the existing one, which the
  // unchanged inode shows.
  QTest::newRow("writable file, read-only folder") << 0644 << false << 0555 << false << QByteArray() << true;
  QTest::newRow("write-protected file, read-only folder") << 0444 << false << 0555 << false << denied << false;
  QTest::newRow("no file, read-only folder") << -1 << false << 0555 << false << denied << false;
  QTest::newRow("link to own file") << 0644 << false << 0755 << true << QByteArray() << false;
  QTest::newRow("link to a write-protected file") << 0444 << false << 0755 << true << denied << false;
  // Only the owner may replace a file in a sticky folder (as /tmp is): written in place.
  QTest::newRow("another user's 0666 file, sticky folder") << 0666 << true << 01777 << false << QByteArray() << true;
  // The owner may replace a file even in a sticky folder, so here the save goes by rename and the
  // inode changes.
  QTest::newRow("own 0644 file, another user's sticky folder")
      << 0644 << false << 01777 << false << QByteArray() << false;
}

// Saves through the helper in a child process: as nobody when we are root (root may write
// anything), else as ourselves. Only the helper runs in the child, never test code.
void TestSettings::permissionSituations() {
  QFETCH(int, fileMode);
  QFETCH(bool, othersFile);
  QFETCH(int, folderMode);
  QFETCH(bool, viaLink);
  QFETCH(QByteArray, reason);
  QFETCH(bool, inPlace);
  const bool root = ::geteuid() == 0;
  if (othersFile && !root) QSKIP("needs a file of another user: run as root");
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (root) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) QSKIP("no user nobody to save as");
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  QTemporaryDir stage;
  const QString top = stage.path();
  // A temporary directory is open to its owner alone. The saving user has to be able to reach the
  // helper and the folder inside it.
  QVERIFY(::chmod(QFile::encodeName(top).constData(), 0755) == 0);
  const QString helper = top + "/settings_save_helper";
  // The copy lies where that user can run it, whatever the modes of the build directory are.
  QVERIFY(QFile::copy(PIVRA_SAVE_HELPER, helper));
  QVERIFY(::chmod(QFile::encodeName(helper).constData(), 0755) == 0);
  const QString folder = top + "/folder";
  const QString file = folder + "/Pivra100.ini";
  const QString path = viaLink ? top + "/Pivra100.ini" : file;
  QVERIFY(QDir(top).mkdir("folder"));
  // A sticky folder is the system's (as /tmp is); any other belongs to the user who saves.
  if (!(folderMode & S_ISVTX)) QVERIFY(::chown(QFile::encodeName(folder).constData(), uid, gid) == 0);
  const QByteArray before = IniWith({{"Round", "3"}, {"Custom", "keep me"}});
  if (fileMode >= 0) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    // Owner first, mode second, because a change of owner may clear mode bits.
    if (!othersFile) QVERIFY(::chown(QFile::encodeName(file).constData(), uid, gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(fileMode)) == 0);
  }
  if (viaLink) QVERIFY(::symlink("folder/Pivra100.ini", QFile::encodeName(path).constData()) == 0);
  // The folder's mode comes last: in a read-only folder an ordinary user could no longer create
  // the file.
  QVERIFY(::chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(folderMode)) == 0);
  const struct stat old = Stat(file);

  // Everything the child needs, made before the fork.
  const QByteArray exe = QFile::encodeName(helper), arg = QFile::encodeName(path);
  // These strings own the bytes that envp points to, so the list must not change once the pointers
  // have been taken.
  std::vector<QByteArray> envText;
  for (char** e = environ; *e; ++e)
    if (!QByteArray(*e).startsWith("ASAN_OPTIONS=")) envText.emplace_back(*e);
  // The leak checker may not inspect a process whose ids changed; leaks of this code are
  // checked in this process by the other tests.
  envText.emplace_back("ASAN_OPTIONS=" + qgetenv("ASAN_OPTIONS") + ":detect_leaks=0");
  std::vector<char*> envp;
  for (QByteArray& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  // An array and not a literal, since execve takes writable strings. The number differs from the 3
  // in the file, so a saved file can be told from the old one.
  char round[] = "7";
  char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>(arg.constData()), round, nullptr};
  // A file holds whatever the child prints. With a pipe, a child that wrote too much would block
  // while this process waits for it to end.
  FILE* errFile = std::tmpfile();
  QVERIFY(errFile);
  const int errFd = ::fileno(errFile);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errFd, 2);
    // The order is fixed: groups and group id have to go first, because after setuid the process
    // has no right to change them. Codes 126 and 127 tell a failed change of user and a failed
    // start from the helper's own results.
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) _exit(126);
    ::umask(022);
    ::execve(argv[0], argv, envp.data());
    _exit(127);
  }
  QVERIFY(child > 0);
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // The child wrote through a copy of this descriptor and moved the shared position to the end, so
  // reading starts from the front again.
  std::rewind(errFile);
  QByteArray said;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, errFile)) > 0;) said.append(buf, static_cast<int>(n));
  std::fclose(errFile);
  ::chmod(QFile::encodeName(folder).constData(), 0755);  // so that the folder can be removed

  QVERIFY(WIFEXITED(status));
  if (reason.isEmpty()) {
    QCOMPARE(said, QByteArray());
    QCOMPARE(WEXITSTATUS(status), 0);
    const QByteArray after = Bytes(file);
    QCOMPARE(Value(after, "Round"), QByteArray("7"));
    QCOMPARE(Value(after, "Custom"), QByteArray(fileMode >= 0 ? "keep me" : "<missing>"));
    const struct stat now = Stat(file);
    // An existing file keeps its mode. A new one gets 0666 less the child's umask of 022, which is
    // 0644.
    QCOMPARE(int(now.st_mode & 07777), fileMode >= 0 ? fileMode : 0644);
    // Writing in place leaves another user's file with its owner.
    QCOMPARE(now.st_uid, othersFile ? old.st_uid : uid);
    // The inode tells the two ways of saving apart: the same number means written in place, a new
    // one means replaced by rename.
    if (fileMode >= 0) QCOMPARE(now.st_ino == old.st_ino, inPlace);
  } else {
    QCOMPARE(said, "Pivra120: cannot write " + arg + ": " + reason + "\n");
    QCOMPARE(WEXITSTATUS(status), 1);
    // A refused save must not touch the file: same bytes and same inode, or still no file if there
    // was none.
    if (fileMode >= 0) {
      QCOMPARE(Bytes(file), before);
      QCOMPARE(Stat(file).st_ino, old.st_ino);
    } else {
      QVERIFY(!QFile::exists(file));
    }
  }
  if (viaLink) QVERIFY(S_ISLNK(Stat(path).st_mode));
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // The file is expected if it was there before or was saved now, and no temporary file may stand
  // beside it in either case.
  QCOMPARE(left, fileMode >= 0 || reason.isEmpty() ? QStringList{"Pivra100.ini"} : QStringList{});
}

void TestSettings::sessionEndReportsOnStderrOnly() {
  // A close that comes from a signal or the end of the session shows no box: nobody may be
  // there to answer it. The user's own close is failedSaveReportsAndStillCloses.
  Harness h;
  TStudyFrm* f = h.Open();
  // Makes a directory with content in the file's place, so the save fails whichever user runs the
  // test.
  QVERIFY(QDir().mkpath(h.IniPath() + "/child"));
  StderrCapture err;
  // Goes through the session's own way of closing and not through close(), which would show the
  // box.
  f->EndSession();
  QCOMPARE(err.Take(), "Pivra120: cannot write " + QFile::encodeName(h.IniPath()) + ": not a regular file\n");
  QVERIFY(f->IsClosed() && !f->isVisible());
  QVERIFY(h.messages.empty());
}

// Supplies main() with an application object, which the windows need. The included file holds the
// meta-object code for the class; it is included here because the class is declared in this source
// file and not in a header.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
