// The settings file, start-up and close, and the settings panel.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drill/Progress.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "platform/Termination.h"
#include "support/Harness.h"

class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  void valueConversion_data();
  void valueConversion();
  void freshFileHoldsAllKeysInOrder();
  void foreignContentSurvives();
  void missingSectionIsAppended();
  void readingIgnoresCaseAndBlanks();
  void startWithoutFile();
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
  void cancelledControlsAreSaved();
  void failedSaveReportsAndStillCloses();
  void killedWriterNeverTruncates();
  void okWithNoRangeTicked();
  void okWithoutChangeEndsRound();
  void readingOrderSwitch();
  void cancelKeepsVariables();
  void trackBarShowsPosition();
  void resetWritesDefaultsAndClears();
  void failedResetStillReturnsToDrill();
  void roundTrip();
  void terminationSignalSavesAndCloses();
};

namespace {

QByteArray FreshFile() {
  QByteArray out = "[Pivra100]\r\nSavePref=1\r\nInterval=150\r\nRound=0\r\nUta1=1\r\nUta2=1\r\nUta3=1\r\nUta4=1\r\n"
                   "Imi=1\r\nSakusha=1\r\nYomijun=1\r\n";
  for (char t : {'A', 'B'})
    for (int n = 1; n <= 100; ++n) out += t + QByteArray::number(n) + "=0\r\n";
  return out;
}

// The value of a key in a saved file (exact key spelling).
QByteArray Value(const QByteArray& file, const QByteArray& key) {
  for (const QByteArray& line : file.split('\n'))
    if (line.startsWith(key + "=")) return line.mid(key.size() + 1).trimmed();
  return "<missing>";
}

}  // namespace

void TestSettings::valueConversion_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  const int def = -777;
  const std::pair<const char*, int> rows[] = {
      {"1", 1},          {"0", 0},         {"2", 2},           {"-1", -1},          {" 12", 12},
      {"+5", 5},         {"0x64", 100},    {"$64", 100},       {"X64", 100},        {"-0x10", -16},
      {"12abc", def},    {"", def},        {"abc", def},       {"2147483648", def}, {"-2147483649", def},
      {"2147483647", 2147483647},          {"-2147483648", int(-2147483647 - 1)},  {"0XfF", 255},
      {"x", def},        {"0x", def},      {"-", def},         {"0xFFFFFFFF", -1},  {"0x100000000", def},
      {"12 ", def},      {"1.5", def},     {"--1", def}};
  for (const auto& [text, value] : rows) QTest::newRow(text[0] ? text : "(empty)") << QString(text) << value;
}

void TestSettings::valueConversion() {
  QFETCH(QString, text);
  QFETCH(int, value);
  QCOMPARE(ini::StrToIntDef(text.toStdString(), -777), value);
}

void TestSettings::freshFileHoldsAllKeysInOrder() {
  Harness h;
  h.Open();
  h.Close();
  QCOMPARE(h.ReadIni(), FreshFile());
  QCOMPARE(FreshFile().count('\n'), 211);  // the header and 210 keys
}

void TestSettings::foreignContentSurvives() {
  Harness h;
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
  QCOMPARE(Yomijun, uint8_t(0));
  QCOMPARE(Interval, 300);
  QCOMPARE(UtaStatusA[7].Correct, uint8_t(1));
  QVERIFY(f->RadioButton2->isChecked());
  h.Close();
  const QByteArray after = h.ReadIni();
  QByteArray expected =
      "; my notes\n"
      "[Other]\r\n"
      "SavePref=7\r\n"
      "\r\n"
      "[PIVRA100]\n"
      "yomijun=0\r\n"
      "Extra=keep me\r\n"
      "interval=300\r\n"
      "a7 =1\r\n"
      "; comment in the section\r\n"
      "SavePref=1\r\nRound=0\r\nUta1=1\r\nUta2=1\r\nUta3=1\r\nUta4=1\r\nImi=1\r\nSakusha=1\r\n";
  for (char t : {'A', 'B'})
    for (int n = 1; n <= 100; ++n)
      if (!(t == 'A' && n == 7)) expected += t + QByteArray::number(n) + "=0\r\n";
  expected += "\r\n[Tail]\r\nx=1";
  QCOMPARE(after, expected);
}

void TestSettings::missingSectionIsAppended() {
  Harness h;
  h.WriteIni("[Other]\r\nkey=value");
  h.Open();
  h.Close();
  QCOMPARE(h.ReadIni(), "[Other]\r\nkey=value\r\n" + FreshFile());
}

void TestSettings::readingIgnoresCaseAndBlanks() {
  const ini::IniFile f = ini::IniFile::Parse("[pivra100]\r\n  IMI =  -1  \r\nsakusha=word\r\n[x]\r\nImi=0\r\n");
  QCOMPARE(f.ReadInteger("Pivra100", "Imi", 1), -1);
  QCOMPARE(f.ReadInteger("Pivra100", "Sakusha", 1), 1);  // a word reads as the default
  QCOMPARE(f.ReadInteger("Pivra100", "Yomijun", 9), 9);
  QVERIFY(!f.Read("Missing", "Imi"));
}

void TestSettings::startWithoutFile() {
  Harness h;
  TStudyFrm* f = h.Open();
  QCOMPARE(f->EdtKAMI->text(), texts::StartPrompt());
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(f->CbUta1), static_cast<QAbstractButton*>(f->CbUta2),
                             static_cast<QAbstractButton*>(f->CbUta3), static_cast<QAbstractButton*>(f->CbUta4),
                             static_cast<QAbstractButton*>(f->CbSavePref), static_cast<QAbstractButton*>(f->CbDispImi),
                             static_cast<QAbstractButton*>(f->CbDispAuthor), static_cast<QAbstractButton*>(f->RadioButton1)})
    QVERIFY(b->isChecked());
  QVERIFY(!f->RadioButton2->isChecked());
  QCOMPARE(f->TrackBar1->Position(), 150);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
  QVERIFY(!f->Pnlimi->isHidden() && !f->LblYOMIBITO->isHidden());
  QCOMPARE(RoundNo, 0);
  QCOMPARE(SucCount, 0);
  QCOMPARE(SumiCount, 100);
  QCOMPARE(AskCount, 0);
  QCOMPARE(UtaNo, 1);
  QVERIFY(h.messages.empty());
  QVERIFY(!QFile::exists(h.IniPath()));  // nothing is written before the close
}

void TestSettings::startInReverseOrder() {
  Harness h;
  h.WriteIni(IniWith({{"Yomijun", "0"}, {"B3", "1"}, {"B4", "1"}, {"A5", "1"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(f->RadioButton2->isChecked() && !f->RadioButton1->isChecked());
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("上の句"));
  QCOMPARE(f->BtnANSWER->toolTip(), QStringLiteral("上の句を表示します。"));
  QCOMPARE(f->BtnSTART->toolTip(),
           QStringLiteral("このボタンを押して始めます。上の句が分かったら、すぐエンターキーを押して下さい。"));
  QCOMPARE(f->LblYomijun->text(), QStringLiteral("下の句"));
  QCOMPARE(SucCount, 2);
}

void TestSettings::savePrefOffDiscardsResults() {
  Harness h;
  h.WriteIni(IniWith({{"SavePref", "0"}, {"Round", "7"}, {"A12", "1"}, {"B3", "1"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(!f->CbSavePref->isChecked());
  QCOMPARE(RoundNo, 0);
  for (int n = 1; n <= 100; ++n)
    QVERIFY(!UtaStatusA[n].Asked && !UtaStatusA[n].Correct && !UtaStatusB[n].Asked && !UtaStatusB[n].Correct);
  h.Close();
  const QByteArray saved = h.ReadIni();
  QCOMPARE(Value(saved, "SavePref"), QByteArray("0"));
  QCOMPARE(Value(saved, "Round"), QByteArray("0"));
  QCOMPARE(Value(saved, "A12"), QByteArray("0"));
  QCOMPARE(Value(saved, "B3"), QByteArray("0"));
}

void TestSettings::intervalFromFile() {
  Harness h;
  h.WriteIni(IniWith({{"Interval", "0x12C"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(Interval, 300);
  QCOMPARE(f->TrackBar1->Position(), 300);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("300"));
}

void TestSettings::outOfRangeValuesAreClamped_data() {
  QTest::addColumn<QString>("interval");
  QTest::addColumn<QString>("round");
  QTest::addColumn<int>("expectedInterval");
  QTest::addColumn<int>("expectedRound");
  QTest::newRow("large") << "99999" << "150" << 600 << 100;
  QTest::newRow("negative") << "-5" << "-3" << 0 << 0;
  QTest::newRow("extremes") << "-2147483648" << "2147483647" << 0 << 100;
}

void TestSettings::outOfRangeValuesAreClamped() {
  QFETCH(QString, interval);
  QFETCH(QString, round);
  QFETCH(int, expectedInterval);
  QFETCH(int, expectedRound);
  Harness h;
  h.WriteIni(IniWith({{"Interval", interval}, {"Round", round}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(Interval, expectedInterval);
  QCOMPARE(RoundNo, expectedRound);
  QCOMPARE(f->EdtINTERVAL->text(), QString::number(expectedInterval));
  h.Press(Qt::Key_Return);  // a start never indexes a caption out of range
  if (expectedRound == 100) QCOMPARE(h.messages.size(), size_t(1));
  else QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
}

void TestSettings::noRangeChosenLoadsRangeOne() {
  Harness h;
  h.WriteIni(IniWith({{"Uta1", "0"}, {"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}}));
  TStudyFrm* f = h.Open();
  QVERIFY(f->CbUta1->isChecked() && !f->CbUta2->isChecked() && !f->CbUta3->isChecked() && !f->CbUta4->isChecked());
  QCOMPARE(SumiCount, 25);
  h.Press(Qt::Key_Return);
  QVERIFY(UtaNo >= 1 && UtaNo <= 25);
  QVERIFY(h.messages.empty());  // no restart message: the round is an ordinary one
}

void TestSettings::damagedFilesLoadDefaults_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("directory");
  QByteArray junk;
  for (int i = 0; i < 4096; ++i) junk += char((i * 7919) & 0xFF);
  QTest::newRow("binary junk") << junk << false;
  QTest::newRow("undecodable bytes") << QByteArray("[Pivra100]\r\nImi=\x82\xff\x00\r\nInterval=\x81") << false;
  QTest::newRow("very long line") << QByteArray("[Pivra100]\r\nInterval=") + QByteArray(2000000, '9') << false;
  QTest::newRow("no final newline") << QByteArray("[Pivra100]\r\nInterval=") << false;
  QTest::newRow("header only, no bracket") << QByteArray("[Pivra100\r\nInterval=5") << false;
  QTest::newRow("directory named like the file") << QByteArray() << true;
}

void TestSettings::damagedFilesLoadDefaults() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, directory);
  Harness h;
  if (directory)
    QVERIFY(QDir().mkpath(h.IniPath()));
  else
    h.WriteIni(bytes);
  TStudyFrm* f = h.Open();
  QCOMPARE(Interval, 150);
  QCOMPARE(DispImi, uint8_t(1));
  QCOMPARE(SumiCount, 100);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  h.Close();
  if (directory) {
    QCOMPARE(h.messages.size(), size_t(1));
    QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  } else {
    QVERIFY(h.ReadIni().contains("Interval=150\r\n"));
    if (bytes.startsWith('\0') || !bytes.startsWith('[')) QVERIFY(h.ReadIni().startsWith(bytes.left(64)));
  }
}

void TestSettings::resultOutsideRangeKeptAndCounted() {
  Harness h;
  h.WriteIni(IniWith({{"A30", "1"}, {"Uta2", "0"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(SucCount, 0);
  QCOMPARE(SumiCount, 75);
  QCOMPARE(UtaStatusA[30].Correct, uint8_t(1));
  QCOMPARE(UtaStatusA[30].InRange, uint8_t(0));
  h.Click(f->BtnSET);
  h.Click(f->CbUta2);
  h.Click(f->BtnOK);
  QCOMPARE(SucCount, 1);
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("1"));
  h.Close();
  QCOMPARE(Value(h.ReadIni(), "A30"), QByteArray("1"));
}

void TestSettings::closeSavesEveryKeyWhateverSavePref() {
  Harness h;
  h.WriteIni(IniWith({{"SavePref", "0"}, {"Imi", "0"}, {"Uta3", "0"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  int judged = 0;
  for (int n = 1; n <= 100; ++n) judged += UtaStatusA[n].Correct;
  QCOMPARE(judged, 1);
  h.Close();
  const QByteArray saved = h.ReadIni();
  QCOMPARE(saved.count('\n'), 211);
  QCOMPARE(Value(saved, "SavePref"), QByteArray("0"));
  QCOMPARE(Value(saved, "Imi"), QByteArray("0"));
  QCOMPARE(Value(saved, "Uta3"), QByteArray("0"));
  QCOMPARE(Value(saved, "Round"), QByteArray("1"));
  int ones = 0;
  for (int n = 1; n <= 100; ++n) ones += Value(saved, "A" + QByteArray::number(n)) == "1";
  QCOMPARE(ones, 1);
}

void TestSettings::cancelledControlsAreSaved() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  f->TrackBar1->SetPosition(300);
  h.Click(f->CbSavePref);
  h.Click(f->CbDispImi);
  h.Click(f->BtnCANCEL);
  QCOMPARE(Interval, 150);
  QCOMPARE(SavePref, uint8_t(1));
  QVERIFY(f->Pnlimi->isVisible());  // DispImi is still on
  h.Close();
  const QByteArray saved = h.ReadIni();
  QCOMPARE(Value(saved, "Interval"), QByteArray("300"));
  QCOMPARE(Value(saved, "SavePref"), QByteArray("0"));
  QCOMPARE(Value(saved, "Imi"), QByteArray("1"));
  // The next start uses them.
  TStudyFrm* g = h.Open();
  QCOMPARE(Interval, 300);
  QVERIFY(!g->CbSavePref->isChecked());
}

void TestSettings::failedSaveReportsAndStillCloses() {
  // A directory named like the file makes the write fail for every user (root included);
  // a read-only folder does for ordinary users.
  Harness h;
  TStudyFrm* f = h.Open();
  QVERIFY(QDir().mkpath(h.IniPath()));  // the rename over it must fail
  QVERIFY(QDir().mkpath(h.IniPath() + "/child"));
  f->close();
  QVERIFY(f->IsClosed() && !f->isVisible());
  QCOMPARE(h.messages.size(), size_t(1));
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  QCOMPARE(h.messages[0].text, QDir::toNativeSeparators(h.IniPath()) + QStringLiteral(" に書き込めません"));
  QVERIFY(QFileInfo(h.IniPath()).isDir());
  // No temporary file is left behind.
  QCOMPARE(QDir(h.Dir()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  if (geteuid() != 0) {
    Harness g;
    g.Open();
    QVERIFY(::chmod(QFile::encodeName(g.Dir()).constData(), 0555) == 0);
    g.Close();
    ::chmod(QFile::encodeName(g.Dir()).constData(), 0755);
    QCOMPARE(g.messages.size(), size_t(1));
  }
}

void TestSettings::killedWriterNeverTruncates() {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("Pivra100.ini").toStdString();
  const std::string a = std::string(200000, 'a') + "\r\n";
  const std::string b = std::string(300000, 'b') + "\r\n";
  QVERIFY(ini::SaveFile(path, a));
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) {
        ini::SaveFile(path, b);
        ini::SaveFile(path, a);
      }
    }
    usleep(static_cast<useconds_t>(1000 + (round * 3779) % 20000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    QVERIFY2(got == QByteArray::fromStdString(a) || got == QByteArray::fromStdString(b),
             qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(got.size())));
  }
}

void TestSettings::okWithNoRangeTicked() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  for (auto* cb : {f->CbUta1, f->CbUta2, f->CbUta3, f->CbUta4}) h.Click(cb);
  h.Click(f->BtnOK);
  QCOMPARE(h.MessageTexts(), QStringList{QStringLiteral("どれか一つにはチェックを入れてください。")});
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Plain);
  QVERIFY(f->CbUta1->isChecked());
  QCOMPARE(SumiCount, 25);
  QVERIFY(f->EdtKAMI->isVisible());
  h.Press(Qt::Key_Return);
  QVERIFY(UtaNo >= 1 && UtaNo <= 25);
}

void TestSettings::okWithoutChangeEndsRound() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSET);
  h.Click(f->BtnOK);
  QCOMPARE(f->EdtKAMI->text(), texts::StartPrompt());
  QVERIFY(f->EdtSHIMO->text().isEmpty() && f->LblYOMIBITO->text().isEmpty());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("0"));  // the wrong poem is unasked again
  QCOMPARE(RoundNo, 1);
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第二回"));
}

void TestSettings::readingOrderSwitch() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->RadioButton2);
  // Nothing changes before OK.
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  h.Click(f->BtnOK);
  QCOMPARE(Yomijun, uint8_t(0));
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
  QCOMPARE(f->LblYomijun->text(), QString());
}

void TestSettings::cancelKeepsVariables() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  f->TrackBar1->SetPosition(420);
  h.Click(f->CbUta3);
  h.Click(f->CbDispAuthor);
  h.Click(f->RadioButton2);
  h.Click(f->BtnCANCEL);
  QCOMPARE(Interval, 150);
  QCOMPARE(f->UtaRange[3], uint8_t(1));
  QCOMPARE(Yomijun, uint8_t(1));
  // Opening the panel moves the track bar back, which raises its change event once; opening it
  // again with nothing moved raises none.
  QSignalSpy changes(f->TrackBar1, &platform::TTrackBar::Changed);
  h.Click(f->BtnSET);
  QCOMPARE(changes.count(), 1);
  h.Click(f->BtnCANCEL);
  h.Click(f->BtnSET);
  QCOMPARE(changes.count(), 1);
  h.Click(f->BtnCANCEL);
  h.Click(f->BtnSET);
  QCOMPARE(f->TrackBar1->Position(), 150);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("150"));
  QVERIFY(f->CbUta3->isChecked() && f->CbDispAuthor->isChecked() && f->RadioButton1->isChecked());
  QCOMPARE(SumiCount, 100);
}

void TestSettings::trackBarShowsPosition() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->TrackBar1);
  for (int i = 0; i < 700; ++i) QTest::keyClick(f->TrackBar1, Qt::Key_Right);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("600"));
  QTest::keyClick(f->TrackBar1, Qt::Key_Home);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("0"));
  QTest::keyClick(f->TrackBar1, Qt::Key_PageUp);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("1"));
  h.Click(f->BtnOK);
  QCOMPARE(Interval, 1);
}

void TestSettings::resetWritesDefaultsAndClears() {
  Harness h;
  std::vector<std::pair<QString, QString>> keys{{"Yomijun", "0"}, {"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"},
                                                {"Round", "5"},   {"Interval", "40"}, {"Imi", "0"},
                                                {"A3", "1"},      {"B4", "1"},       {"Custom", "stay"}};
  h.WriteIni(IniWith(keys));
  TStudyFrm* f = h.Open();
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
  QCOMPARE(file.count('\n'), 212);  // with the foreign key
  // Memory and controls.
  QCOMPARE(SumiCount, 100);
  QCOMPARE(RoundNo, 0);
  QCOMPARE(Interval, 150);
  QCOMPARE(Yomijun, uint8_t(1));
  for (int n = 1; n <= 100; ++n) QVERIFY(!UtaStatusA[n].Correct && !UtaStatusB[n].Correct && !UtaStatusA[n].Asked);
  QVERIFY(f->CbUta2->isChecked() && f->RadioButton1->isChecked() && !f->RadioButton2->isChecked());
  QCOMPARE(f->EdtROUND->text(), QString());
  QCOMPARE(f->BtnANSWER->text(), QStringLiteral("下の句"));
  QCOMPARE(f->LblYomijun->text(), QString());
  QVERIFY(f->Pnlimi->isVisible() && f->LblYOMIBITO->isVisible() && !f->LblOnInit->isVisible());
  QCOMPARE(f->PnlConfig->y(), 248);
  QCOMPARE(f->EdtKAMI->text(), texts::StartPrompt());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("第一回"));
  QVERIFY(h.messages.empty());
}

void TestSettings::failedResetStillReturnsToDrill() {
  Harness h;
  TStudyFrm* f = h.Open();
  QVERIFY(QDir().mkpath(h.IniPath() + "/child"));
  h.Click(f->BtnSET);
  h.Click(f->BtnCLEAR);
  QCOMPARE(h.messages.size(), size_t(1));
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  QVERIFY(f->EdtKAMI->isVisible() && !f->LblOnInit->isVisible() && !f->PnlConfig->isVisible());
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
}

void TestSettings::roundTrip() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->CbUta4);
  f->TrackBar1->SetPosition(80);
  h.Click(f->CbDispAuthor);
  h.Click(f->BtnOK);
  h.Press(Qt::Key_Return);
  QList<int> correct;
  for (int i = 0; i < 10; ++i) {
    h.Press(Qt::Key_Return);
    if (i % 3 == 0) {
      correct << UtaNo;
      h.Click(f->BtnSUC);
    } else {
      h.Press(Qt::Key_Return);
    }
  }
  h.Close();
  TStudyFrm* g = h.Open();
  QCOMPARE(Interval, 80);
  QCOMPARE(g->TrackBar1->Position(), 80);
  QVERIFY(!g->CbUta4->isChecked() && g->CbUta1->isChecked());
  QVERIFY(!g->CbDispAuthor->isChecked() && g->LblYOMIBITO->isHidden());
  QCOMPARE(RoundNo, 1);
  QCOMPARE(SucCount, correct.size());
  for (int n = 1; n <= 100; ++n) QCOMPARE(UtaStatusA[n].Correct != 0, correct.contains(n));
  h.Press(Qt::Key_Return);
  QCOMPARE(g->EdtROUND->text(), QStringLiteral("第二回"));
  QCOMPARE(g->EdtSUC->text(), QString::number(correct.size()));
  QVERIFY(!correct.contains(UtaNo) && UtaNo <= 75);
}

void TestSettings::terminationSignalSavesAndCloses() {
  Harness h;
  TStudyFrm* f = h.Open();
  platform::InstallTerminationHandler([f] { f->close(); });
  h.Press(Qt::Key_Return);  // a round has started
  QVERIFY(::raise(SIGTERM) == 0);
  QTRY_VERIFY(f->IsClosed());
  QCOMPARE(Value(h.ReadIni(), "Round"), QByteArray("1"));
  platform::InstallTerminationHandler(nullptr);
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
