// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 決まり字 worked out from the poem table, the 成績 record and its section of the settings file.
#include <QDate>
#include <QTest>
#include <map>
#include <set>

#include "core/poems/Kimariji.h"
#include "core/record/Record.h"
#include "core/settings/IniFile.h"
#include "core/settings/RecordFile.h"
#include "core/settings/StoredState.h"
#include "tests/support/OlderRecordLoader.h"
#include "tests/support/StoredKeyNames.h"

using record::Order;
Q_DECLARE_METATYPE(record::Order)

class TestRecord : public QObject {
  Q_OBJECT

 private slots:
  void upperVerseDistribution();
  void knownLengths_data();
  void knownLengths();
  void readAloud_data();
  void readAloud();
  void judgements();
  void roundTrip();
  void programKeysUnchangedByRecord();
  void loadingDropsBadValues_data();
  void loadingDropsBadValues();
  void clearedRecordLeavesNoKeys();
  void erasingKeys_data();
  void erasingKeys();
  void kanaAtPress_data();
  void kanaAtPress();
  void pressTick_data();
  void pressTick();
  void lastJudgement_data();
  void lastJudgement();
  void lastJudgementKept();
  void historyRoundTrip();
  void historyKeepsTheLatestDays();
  void historyDropsBadValues_data();
  void historyDropsBadValues();
  void clearTakesTheHistory();
  void olderVersionLosesNothing();
  void olderVersionJudgedInBetween();
};

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

// The program's section as a state with something in every kind of key.
settings::StoredState SomeState() {
  settings::StoredState st;
  st.Interval = 230;
  st.RoundNo = 7;
  st.UtaRange[3] = 0;
  st.Yomijun = 0;
  st.UtaStatusA[12].Correct = 1;
  st.UtaStatusB[99].Correct = 1;
  return st;
}
}  // namespace

void TestRecord::upperVerseDistribution() {
  const kimariji::Table& t = kimariji::PoemTable();
  std::map<int, int> byLength;
  std::set<QString> oneKana;
  for (int n = 1; n <= 100; ++n) {
    ++byLength[t.upper[n]];
    if (t.upper[n] == 1) oneKana.insert(Q(t.upperText[n]));
  }
  const std::map<int, int> expected{{1, 7}, {2, 42}, {3, 37}, {4, 6}, {5, 2}, {6, 6}};
  QCOMPARE(byLength, expected);
  const std::set<QString> expectedOne{"む", "す", "め", "ふ", "さ", "ほ", "せ"};
  QCOMPARE(oneKana, expectedOne);
}

void TestRecord::knownLengths_data() {
  QTest::addColumn<Order>("order");
  QTest::addColumn<int>("poem");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("verseKana");
  // Upper verses.
  QTest::newRow("む") << Order::A << 87 << 1 << "む" << 17;
  QTest::newRow("あふこ: opening あふ reads おう") << Order::A << 44 << 3 << "あふこ" << 17;
  QTest::newRow("おほけ: opening おほ sounds as おう") << Order::A << 95 << 3 << "おほけ" << 17;
  QTest::newRow("おほえ") << Order::A << 60 << 3 << "おほえ" << 17;
  QTest::newRow("をぐ: を reads お") << Order::A << 26 << 2 << "をぐ" << 18;
  QTest::newRow("あさぼらけあ") << Order::A << 31 << 6 << "あさぼらけあ" << 18;
  QTest::newRow("あさぼらけう") << Order::A << 64 << 6 << "あさぼらけう" << 17;
  QTest::newRow("きみがためを") << Order::A << 50 << 6 << "きみがためを" << 17;
  QTest::newRow("よのなかよ") << Order::A << 83 << 5 << "よのなかよ" << 17;
  QTest::newRow("6-8-5 verse") << Order::A << 4 << 2 << "たご" << 19;
  // Lower verses: the pairs that share a written opening, and a を against おき.
  QTest::newRow("わがころもでは") << Order::B << 1 << 7 << "わがころもでは" << 14;
  QTest::newRow("わがころもでに") << Order::B << 15 << 7 << "わがころもでに" << 14;
  QTest::newRow("いまひとたびのみ") << Order::B << 26 << 8 << "いまひとたびのみ" << 14;
  QTest::newRow("いまひとたびのあ") << Order::B << 56 << 8 << "いまひとたびのあ" << 14;
  QTest::newRow("みをつくしても") << Order::B << 20 << 7 << "みをつくしても" << 15;
  QTest::newRow("をと: を reads お against おき") << Order::B << 12 << 2 << "をと" << 14;
  QTest::newRow("つ") << Order::B << 37 << 1 << "つ" << 14;
  QTest::newRow("8-8 verse") << Order::B << 21 << 2 << "あり" << 16;
}

void TestRecord::knownLengths() {
  QFETCH(Order, order);
  QFETCH(int, poem);
  QFETCH(int, length);
  QFETCH(QString, text);
  QFETCH(int, verseKana);
  const kimariji::Table& t = kimariji::PoemTable();
  const bool upper = order == Order::A;
  QCOMPARE(upper ? t.upper[poem] : t.lower[poem], length);
  QCOMPARE(Q(upper ? t.upperText[poem] : t.lowerText[poem]), text);
  QCOMPARE(upper ? t.upperKana[poem] : t.lowerKana[poem], verseKana);
  QCOMPARE(record::VerseKana(order, poem), verseKana);
}

void TestRecord::readAloud_data() {
  QTest::addColumn<QString>("verse");
  QTest::addColumn<QString>("sound");
  QTest::newRow("を ゐ ゑ anywhere") << "をゐゑ をゐゑ"
                                     << "おいえおいえ";
  QTest::newRow("h-row after the first kana") << "はひふへほ はひふへほ"
                                              << "はいうえおわいうえお";
  QTest::newRow("voiced h-row stays") << "ばびぶべぼ ぱ"
                                      << "ばびぶべぼぱ";
  QTest::newRow("opening あふ") << "あふことの"
                                << "おうことの";
  QTest::newRow("あふ not at the opening") << "こあふ"
                                           << "こあう";
  QTest::newRow("opening おほ") << "おほけなく"
                                << "おうけなく";
  QTest::newRow("opening をほ") << "をほ"
                                << "おう";
  QTest::newRow("おほ not at the opening") << "かおほ"
                                           << "かおお";
  QTest::newRow("blanks") << "あ い　う"
                          << "あいう";
}

void TestRecord::readAloud() {
  QFETCH(QString, verse);
  QFETCH(QString, sound);
  QCOMPARE(Q(kimariji::Sound(verse.toStdString())), sound);
  // The reading keeps one sound per written kana, so lengths count written kana.
  QCOMPARE(kimariji::Kana(verse.toStdString()).size(), kimariji::Sound(verse.toStdString()).size());
}

void TestRecord::judgements() {
  record::Record rec;
  QVERIFY(rec.Empty());
  rec.Judge(Order::A, 1, false, 3);
  QCOMPARE(rec.At(Order::A, 1), (record::PoemRecord{1, 0, 0, 0}));
  rec.Judge(Order::A, 1, true, 7);
  rec.Judge(Order::A, 1, true, 3);
  rec.Judge(Order::A, 1, true, 10);
  QCOMPARE(rec.At(Order::A, 1), (record::PoemRecord{4, 3, 10, 3}));
  // Beyond the verse counts as the whole verse (poem 1's upper verse has 18 kana).
  rec.Judge(Order::A, 1, true, 40);
  QCOMPARE(rec.At(Order::A, 1), (record::PoemRecord{5, 4, 18, 3}));
  // The orders are kept apart, and a number that is no poem changes nothing.
  QVERIFY(!rec.At(Order::B, 1).Has());
  rec.Judge(Order::B, 0, true, 1);
  rec.Judge(Order::B, 101, true, 1);
  for (int n = 1; n <= 100; ++n) QVERIFY(!rec.At(Order::B, n).Has());
  rec.Judge(Order::B, 100, true, 0);
  QCOMPARE(rec.At(Order::B, 100), (record::PoemRecord{1, 1, 0, 0}));
  rec.Clear();
  QVERIFY(rec.Empty());
  QVERIFY(!rec.At(Order::A, 1).Has());
}

void TestRecord::roundTrip() {
  record::Record rec;
  rec.Judge(Order::A, 12, true, 5);
  rec.Judge(Order::A, 12, true, 3);
  rec.Judge(Order::A, 12, false, 0);
  rec.Judge(Order::A, 3, false, 0);
  rec.Judge(Order::B, 7, true, 14);
  rec.Judge(Order::B, 100, false, 2);
  ini::IniFile file;
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()),
           QByteArray("[Pivra100.Record]\r\nA3=1,0\r\nA12=3,2,3,3\r\nA12.last=3,0\r\nB7=1,1,14,14\r\nB100=1,0\r\n"));
  const record::Record back = settings::ReadRecord(ini::IniFile::Parse(file.Serialize()));
  for (Order o : {Order::A, Order::B})
    for (int n = 1; n <= 100; ++n) QCOMPARE(back.At(o, n), rec.At(o, n));
}

void TestRecord::programKeysUnchangedByRecord() {
  record::Record rec;
  rec.Judge(Order::A, 12, true, 4);
  rec.Judge(Order::B, 99, false, 0);

  ini::IniFile plain;
  settings::WriteStoredState(SomeState(), &plain);
  ini::IniFile withRecord;
  settings::WriteStoredState(SomeState(), &withRecord);
  settings::WriteRecord(rec, &withRecord);
  const std::string a = plain.Serialize(), b = withRecord.Serialize();
  // The record comes after the program's section, which is byte for byte the same.
  QVERIFY(b.size() > a.size());
  QCOMPARE(QByteArray::fromStdString(b.substr(0, a.size())), QByteArray::fromStdString(a));
  QCOMPARE(QByteArray::fromStdString(b.substr(a.size())),
           QByteArray("[Pivra100.Record]\r\nA12=1,1,4,4\r\nB99=1,0\r\n"));
  QCOMPARE(static_cast<int>(std::count(a.begin(), a.end(), '\n')), SectionLines());

  // Saved again over a file that holds a record, the program's keys come out the same and the
  // record stays where it is.
  ini::IniFile again = ini::IniFile::Parse(b);
  settings::WriteStoredState(SomeState(), &again);
  settings::WriteRecord(rec, &again);
  QCOMPARE(QByteArray::fromStdString(again.Serialize()), QByteArray::fromStdString(b));

  // Loading a file with the record gives the same program state as one without.
  ini::IniFile reread;
  settings::WriteStoredState(settings::ReadStoredState(ini::IniFile::Parse(b)), &reread);
  QCOMPARE(QByteArray::fromStdString(reread.Serialize()), QByteArray::fromStdString(a));
  // And a file without the section has no record.
  QVERIFY(settings::ReadRecord(plain).Empty());
}

void TestRecord::loadingDropsBadValues_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("kept");
  // Poem 1 in the normal order: its upper verse has 18 kana.
  QTest::newRow("full") << "5,3,4,2" << true;
  QTest::newRow("nothing correct") << "5,0" << true;
  QTest::newRow("whole verse") << "2,2,18,18" << true;
  QTest::newRow("no kana on screen") << "1,1,0,0" << true;
  QTest::newRow("blanks around the value") << "  5,0  " << true;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("word") << "viel" << false;
  QTest::newRow("one field") << "5" << false;
  QTest::newRow("three fields") << "5,3,4" << false;
  QTest::newRow("five fields") << "5,3,4,2,1" << false;
  QTest::newRow("empty field") << "5,,4,2" << false;
  QTest::newRow("trailing comma") << "5,0," << false;
  QTest::newRow("blank inside") << "5, 0" << false;
  QTest::newRow("sign") << "+5,0" << false;
  QTest::newRow("negative") << "-5,0" << false;
  QTest::newRow("hexadecimal") << "0x5,0" << false;
  QTest::newRow("ten digits") << "1000000000,0" << false;
  QTest::newRow("beyond 32 bits") << "99999999999999999999,0" << false;
  QTest::newRow("never judged") << "0,0" << false;
  QTest::newRow("more correct than judged") << "3,4,2,1" << false;
  QTest::newRow("correct without kana") << "3,2" << false;
  QTest::newRow("kana without correct") << "3,0,2,1" << false;
  QTest::newRow("more kana than the verse") << "3,2,19,1" << false;
  QTest::newRow("fewest above last") << "3,2,3,4" << false;
}

void TestRecord::loadingDropsBadValues() {
  QFETCH(QString, value);
  QFETCH(bool, kept);
  // The bad key stands between two good ones, in a file with the program's section.
  const QByteArray bytes =
      "[Pivra100]\r\nA1=1\r\n[Pivra100.Record]\r\nB1=2,1,14,9\r\nA1=" + value.toUtf8() + "\r\nA2=4,0\r\n";
  const ini::IniFile file = ini::IniFile::Parse(bytes.toStdString());
  const record::Record rec = settings::ReadRecord(file);
  QCOMPARE(rec.At(Order::A, 1).Has(), kept);
  QCOMPARE(rec.At(Order::B, 1), (record::PoemRecord{2, 1, 14, 9}));
  QCOMPARE(rec.At(Order::A, 2), (record::PoemRecord{4, 0, 0, 0}));
  QCOMPARE(settings::ReadStoredState(file).UtaStatusA[1].Correct, uint8_t{1});
  // The lower verse of poem 1 has 14 kana: what fits the upper verse may not fit it.
  const auto lower = settings::ParseRecordValue("2,2,15,15", record::VerseKana(Order::B, 1));
  QVERIFY(!lower);
}

void TestRecord::clearedRecordLeavesNoKeys() {
  const std::string before = "[Pivra100.Record]\r\nA5=2,1,3,3\r\nnote=mine\r\nb100=1,0\r\n\r\n[Other]\r\nA5=keep\r\n";
  ini::IniFile file = ini::IniFile::Parse(before);
  record::Record rec = settings::ReadRecord(file);
  QVERIFY(!rec.Empty());
  rec.Clear();
  rec.Judge(Order::A, 9, false, 0);
  settings::WriteRecord(rec, &file);
  // Keys of poems without a record go, whatever their letter case; what is not ours stays.
  QCOMPARE(QByteArray::fromStdString(file.Serialize()),
           QByteArray("[Pivra100.Record]\r\nnote=mine\r\nA9=1,0\r\n\r\n[Other]\r\nA5=keep\r\n"));
  const record::Record back = settings::ReadRecord(file);
  QVERIFY(!back.At(Order::A, 5).Has());
  QVERIFY(!back.At(Order::B, 100).Has());
}

void TestRecord::kanaAtPress_data() {
  QTest::addColumn<quint32>("first");  // tick of the first kana
  QTest::addColumn<qint64>("press");   // press time against the first kana, or none
  QTest::addColumn<int>("seen");
  // Poem 87's upper verse "むらさめの つゆもまだひぬ まきのはに" at 150 ms a kana and
  // 750 ms across each phrase break: five kana, then seven, then five.
  QTest::newRow("before the first kana") << 1000u << qint64(-1) << 0;
  QTest::newRow("as む appears") << 1000u << qint64(0) << 1;
  QTest::newRow("early: む only") << 1000u << qint64(149) << 1;
  QTest::newRow("early: むら") << 1000u << qint64(150) << 2;
  QTest::newRow("in the phrase break") << 1000u << qint64(600 + 700) << 5;
  QTest::newRow("late: last kana shown") << 1000u << qint64(600 + 750 + 900 + 750 + 600) << 17;
  QTest::newRow("late: long after") << 1000u << qint64(100000) << 17;
  QTest::newRow("asked after the question") << 1000u << qint64(-100000000) << 17;  // stands for no press
  QTest::newRow("tick wraps mid-verse") << 0xFFFFFE00u << qint64(600) << 5;
}

void TestRecord::kanaAtPress() {
  QFETCH(quint32, first);
  QFETCH(qint64, press);
  QFETCH(int, seen);
  std::vector<uint32_t> shown;
  uint32_t t = first;
  for (int phrase : {5, 7, 5}) {
    for (int k = 0; k < phrase; ++k) {
      shown.push_back(t);
      t += 150;
    }
    t += 600;  // the blank and the longer pause after it
  }
  QCOMPARE(static_cast<int>(shown.size()), record::VerseKana(Order::A, 87));
  const std::optional<uint32_t> tick =
      press == -100000000 ? std::nullopt : std::optional<uint32_t>(first + static_cast<uint32_t>(press));
  QCOMPARE(record::KanaAtPress(shown, 17, tick), seen);
}

void TestRecord::pressTick_data() {
  QTest::addColumn<quint32>("event");
  QTest::addColumn<quint32>("previous");
  QTest::addColumn<quint32>("handled");
  QTest::addColumn<quint32>("press");
  QTest::newRow("inside the span") << 5100u << 5000u << 5150u << 5100u;
  QTest::newRow("at the previous pump") << 5000u << 5000u << 5150u << 5000u;
  QTest::newRow("at the handling") << 5150u << 5000u << 5150u << 5150u;
  QTest::newRow("before: another clock") << 4999u << 5000u << 5150u << 5000u;
  QTest::newRow("after: another clock") << 5151u << 5000u << 5150u << 5000u;
  QTest::newRow("far off") << 123u << 5000u << 5150u << 5000u;
  QTest::newRow("span across the wrap") << 0x10u << 0xFFFFFFF0u << 0x40u << 0x10u;
  QTest::newRow("before a wrapped span") << 0xFFFFFFE0u << 0xFFFFFFF0u << 0x40u << 0xFFFFFFF0u;
}

void TestRecord::pressTick() {
  QFETCH(quint32, event);
  QFETCH(quint32, previous);
  QFETCH(quint32, handled);
  QFETCH(quint32, press);
  QCOMPARE(record::PressTick(event, previous, handled), press);
}

void TestRecord::erasingKeys_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");
  // The record holds poem 12 in order A only.
  QTest::newRow("every line of a key, either case")
      << QByteArray("[Pivra100.Record]\r\nA3=1,0\r\nx=1\r\na3=2,0\r\n[Other]\r\nA3=9\r\n")
      << QByteArray("[Pivra100.Record]\r\nx=1\r\nA12=1,1,4,4\r\n[Other]\r\nA3=9\r\n");
  QTest::newRow("a kept key stays where it stands")
      << QByteArray("[Pivra100.Record]\nB1=1,0\nA12=7,0\nA0=1\nA101=1\nA012=1\n")
      << QByteArray("[Pivra100.Record]\nA12=1,1,4,4\nA0=1\nA101=1\nA012=1\n");  // the line keeps its LF
  QTest::newRow("no section") << QByteArray("[Pivra100]\r\nRound=1\r\n")
                              << QByteArray("[Pivra100]\r\nRound=1\r\n[Pivra100.Record]\r\nA12=1,1,4,4\r\n");
}

// Saving removes the keys of poems without a record, in one pass, and nothing else: not keys
// that only look alike ("A0", "A101", "A012"), not keys of other sections.
void TestRecord::erasingKeys() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  record::Record rec;
  rec.Judge(Order::A, 12, true, 4);
  ini::IniFile file = ini::IniFile::Parse(before.toStdString());
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()), after);
  // Written twice in one operation it comes out the same.
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()), after);
}

void TestRecord::lastJudgement_data() {
  QTest::addColumn<QByteArray>("section");  // the lines of [Pivra100.Record]
  QTest::addColumn<int>("last");            // of A5: record::Last
  QTest::addColumn<QByteArray>("saved");    // the section after a save
  // Poem 5's upper verse has 17 kana.
  QTest::newRow("no record") << QByteArray("") << int(record::Last::Never) << QByteArray("");
  QTest::newRow("never right: wrong") << QByteArray("A5=2,0\r\n") << int(record::Last::Wrong)
                                      << QByteArray("A5=2,0\r\n");
  QTest::newRow("right before: taken as right")
      << QByteArray("A5=3,2,3,3\r\n") << int(record::Last::Correct) << QByteArray("A5=3,2,3,3\r\n");
  QTest::newRow("a miss after a right answer")
      << QByteArray("A5=3,2,3,3\r\nA5.last=3,0\r\n") << int(record::Last::Wrong)
      << QByteArray("A5=3,2,3,3\r\nA5.last=3,0\r\n");
  QTest::newRow("either case") << QByteArray("a5=3,2,3,3\r\na5.LAST=3,0\r\n") << int(record::Last::Wrong)
                               << QByteArray("a5=3,2,3,3\r\na5.LAST=3,0\r\n");
  QTest::newRow("judged since by an older version")
      << QByteArray("A5=4,3,3,3\r\nA5.last=3,0\r\n") << int(record::Last::Correct) << QByteArray("A5=4,3,3,3\r\n");
  QTest::newRow("right, told by the key")
      << QByteArray("A5=3,2,3,3\r\nA5.last=3,1\r\n") << int(record::Last::Correct) << QByteArray("A5=3,2,3,3\r\n");
  QTest::newRow("not a judgement") << QByteArray("A5=3,2,3,3\r\nA5.last=3,2\r\n") << int(record::Last::Correct)
                                   << QByteArray("A5=3,2,3,3\r\n");
  QTest::newRow("no count") << QByteArray("A5=3,2,3,3\r\nA5.last=0\r\n") << int(record::Last::Correct)
                            << QByteArray("A5=3,2,3,3\r\n");
  QTest::newRow("without its record") << QByteArray("A5.last=1,0\r\n") << int(record::Last::Never) << QByteArray("");
  QTest::newRow("the other order's") << QByteArray("A5=3,2,3,3\r\nB5.last=3,0\r\n") << int(record::Last::Correct)
                                     << QByteArray("A5=3,2,3,3\r\n");
  QTest::newRow("only looks alike: kept")
      << QByteArray("A5=3,2,3,3\r\nA5.lastx=3,0\r\nA105.last=1,0\r\n") << int(record::Last::Correct)
      << QByteArray("A5=3,2,3,3\r\nA5.lastx=3,0\r\nA105.last=1,0\r\n");
}

void TestRecord::lastJudgement() {
  QFETCH(QByteArray, section);
  QFETCH(int, last);
  QFETCH(QByteArray, saved);
  ini::IniFile file = ini::IniFile::Parse(("[Pivra100.Record]\r\n" + section).toStdString());
  const record::Record rec = settings::ReadRecord(file);
  QCOMPARE(int(rec.LastJudgement(Order::A, 5)), last);
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()), "[Pivra100.Record]\r\n" + saved);
}

// Judged by this program, the last judgement is known; the file holds a key for it only where
// the counts cannot tell it.
void TestRecord::lastJudgementKept() {
  record::Record rec;
  rec.Judge(Order::A, 5, false, 0);
  QCOMPARE(rec.LastJudgement(Order::A, 5), record::Last::Wrong);
  rec.Judge(Order::A, 5, true, 4);
  QCOMPARE(rec.LastJudgement(Order::A, 5), record::Last::Correct);
  rec.Judge(Order::A, 5, false, 0);
  QCOMPARE(rec.LastJudgement(Order::A, 5), record::Last::Wrong);
  QCOMPARE(rec.LastJudgement(Order::B, 5), record::Last::Never);
  rec.Judge(Order::B, 5, true, 2);
  ini::IniFile file;
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()),
           QByteArray("[Pivra100.Record]\r\nA5=3,1,4,4\r\nA5.last=3,0\r\nB5=1,1,2,2\r\n"));
  // Right again: the key goes.
  rec.Judge(Order::A, 5, true, 2);
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()),
           QByteArray("[Pivra100.Record]\r\nA5=4,2,2,2\r\nB5=1,1,2,2\r\n"));
}

void TestRecord::historyRoundTrip() {
  record::Record rec;
  rec.Judge(Order::A, 87, true, 1, "2026-12-16");  // む: at its 決まり字
  rec.Judge(Order::A, 1, true, 18, "2026-12-16");  // あきの: late
  rec.Judge(Order::A, 31, true, 5, "2026-12-16");  // あさぼらけあ: a guess, not at the 決まり字
  rec.Judge(Order::B, 1, false, 3, "2026-12-15");
  rec.Judge(Order::B, 87, true, 1, "2026-12-15");  // き: at its 決まり字
  rec.Judge(Order::A, 2, false, 0, "2027-01-01");
  rec.Judge(Order::A, 3, true, 2, "not a day");  // counted in the record only
  QCOMPARE(rec.Days().At("2026-12-16", Order::A), (record::DayCounts{3, 3, 1}));
  ini::IniFile file;
  settings::WriteRecord(rec, &file);
  const QByteArray bytes = QByteArray::fromStdString(file.Serialize());
  QCOMPARE(bytes, QByteArray("[Pivra100.Record]\r\nA1=1,1,18,18\r\nA2=1,0\r\nA3=1,1,2,2\r\nA31=1,1,5,5\r\n"
                             "A87=1,1,1,1\r\nB1=1,0\r\nB87=1,1,1,1\r\n[Pivra100.History]\r\n2026-12-15=0,0,0,2,1,1\r\n"
                             "2026-12-16=3,3,1,0,0,0\r\n2027-01-01=1,0,0,0,0,0\r\n"));
  const record::Record back = settings::ReadRecord(ini::IniFile::Parse(bytes.toStdString()));
  QVERIFY(back.Days().Days() == rec.Days().Days());
  QCOMPARE(back.Days().Days().size(), size_t{3});
  // Saved again, it comes out the same.
  ini::IniFile again = ini::IniFile::Parse(bytes.toStdString());
  settings::WriteRecord(back, &again);
  QCOMPARE(QByteArray::fromStdString(again.Serialize()), bytes);
}

// The most recent 366 days that have judgements, however far apart: counted, not by the clock.
void TestRecord::historyKeepsTheLatestDays() {
  record::History h;
  h.Add("2001-01-01", Order::A, true, true);  // long ago, and kept while there is room
  h.Add("2026-12-16", Order::B, false, false);
  QCOMPARE(h.Days().size(), size_t{2});
  // 400 days more, every third day from 2020-01-02, written out of order.
  QStringList days;
  for (int i = 0; i < 400; ++i) days << QDate(2020, 1, 2).addDays(3 * i).toString(Qt::ISODate);
  for (int i = 399; i >= 0; --i) h.Add(days[i].toStdString(), Order::A, false, false);
  QCOMPARE(h.Days().size(), size_t{366});
  // Kept: the latest 366 dates of the 402, which are 2026-12-16 and the last 365 of the 400.
  QCOMPARE(QString::fromStdString(h.Days().begin()->first), days[35]);
  QCOMPARE(QString::fromStdString(h.Days().rbegin()->first), QStringLiteral("2026-12-16"));
  QCOMPARE(h.At("2001-01-01", Order::A), record::DayCounts{});

  // A file with all 402 gives the same 366.
  std::string text = "[Pivra100.History]\r\n2001-01-01=1,1,1,0,0,0\r\n";
  for (const QString& d : days) text += d.toStdString() + "=1,0,0,0,0,0\r\n";
  text += "2026-12-16=0,0,0,1,0,0\r\n";
  const ini::IniFile file = ini::IniFile::Parse(text);
  QVERIFY(settings::ReadHistory(file).Days() == h.Days());
}

void TestRecord::historyDropsBadValues_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("kept");
  QTest::newRow("good") << "2026-12-16"
                        << "3,2,1,4,4,4" << true;
  QTest::newRow("blanks around") << "2026-12-16"
                                 << " 1,1,0,0,0,0 " << true;
  QTest::newRow("nothing judged") << "2026-12-16"
                                  << "0,0,0,0,0,0" << false;
  QTest::newRow("more correct than judged") << "2026-12-16"
                                            << "1,2,0,0,0,0" << false;
  QTest::newRow("more at the 決まり字 than correct") << "2026-12-16"
                                                     << "0,0,0,3,1,2" << false;
  QTest::newRow("three fields") << "2026-12-16"
                                << "1,1,1" << false;
  QTest::newRow("seven fields") << "2026-12-16"
                                << "1,1,1,0,0,0,0" << false;
  QTest::newRow("sign") << "2026-12-16"
                        << "+1,1,1,0,0,0" << false;
  QTest::newRow("ten digits") << "2026-12-16"
                              << "1000000000,0,0,0,0,0" << false;
  QTest::newRow("empty field") << "2026-12-16"
                               << "1,,1,0,0,0" << false;
}

void TestRecord::historyDropsBadValues() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(bool, kept);
  const QByteArray before = "[Pivra100.History]\r\nnote=mine\r\n2026-12-15=1,1,1,0,0,0\r\n" + key.toUtf8() + "=" +
                            value.toUtf8() + "\r\n2026-13-01=1,0,0,0,0,0\r\n";
  ini::IniFile file = ini::IniFile::Parse(before.toStdString());
  const record::Record rec = settings::ReadRecord(file);
  QCOMPARE(rec.Days().At(key.toStdString(), Order::A).judged + rec.Days().At(key.toStdString(), Order::B).judged > 0,
           kept);
  QCOMPARE(rec.Days().At("2026-12-15", Order::A), (record::DayCounts{1, 1, 1}));
  // A save removes a dropped day; what is no day (13th month, a note) stays.
  settings::WriteRecord(rec, &file);
  const QByteArray after = QByteArray::fromStdString(file.Serialize());
  QCOMPARE(after.contains(key.toUtf8() + "="), kept);
  QVERIFY(after.contains("note=mine\r\n"));
  QVERIFY(after.contains("2026-13-01=1,0,0,0,0,0\r\n"));
}

void TestRecord::clearTakesTheHistory() {
  ini::IniFile file = ini::IniFile::Parse(
      "[Pivra100.Record]\r\nA5=3,2,3,3\r\nA5.last=3,0\r\n[Pivra100.History]\r\n2026-12-16=1,1,1,0,0,0\r\nnote="
      "mine\r\n");
  record::Record rec = settings::ReadRecord(file);
  QVERIFY(!rec.Days().Empty());
  rec.Clear();
  QVERIFY(rec.Days().Empty());
  QCOMPARE(rec.LastJudgement(Order::A, 5), record::Last::Never);
  settings::WriteRecord(rec, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()),
           QByteArray("[Pivra100.Record]\r\n[Pivra100.History]\r\nnote=mine\r\n"));
}

namespace {
int VerseKanaOlder(int order, int poem) { return record::VerseKana(order == 0 ? Order::A : Order::B, poem); }

// A file as this version writes it: the program's keys, a record with misses after right
// answers, and days.
std::string NewFile() {
  record::Record rec;
  rec.Judge(Order::A, 12, true, 4, "2026-12-14");
  rec.Judge(Order::A, 12, false, 0, "2026-12-16");  // A12.last
  rec.Judge(Order::A, 87, true, 1, "2026-12-16");
  rec.Judge(Order::B, 99, true, 6, "2026-12-15");
  rec.Judge(Order::B, 99, false, 2, "2026-12-16");  // B99.last
  rec.Judge(Order::B, 3, false, 2, "2026-12-16");
  ini::IniFile file;
  settings::WriteStoredState(SomeState(), &file);
  settings::WriteRecord(rec, &file);
  return file.Serialize();
}
}  // namespace

// Opened and saved by an older version (the 成績 window without the history), a file of this version comes back byte
// for byte; read again by this version, everything is there.
void TestRecord::olderVersionLosesNothing() {
  const std::string written = NewFile();
  QVERIFY(written.find("A12.last=2,0") != std::string::npos);
  QVERIFY(written.find("[Pivra100.History]") != std::string::npos);

  ini::IniFile file = ini::IniFile::Parse(written);
  const settings::StoredState st = settings::ReadStoredState(file);
  const older::Record old = older::Read(file, VerseKanaOlder);
  QCOMPARE(old.poems[0][12].judged, 2);  // it reads the record as its own
  settings::WriteStoredState(st, &file);
  older::Write(old, &file);
  QCOMPARE(QByteArray::fromStdString(file.Serialize()), QByteArray::fromStdString(written));

  const record::Record back = settings::ReadRecord(ini::IniFile::Parse(file.Serialize()));
  QCOMPARE(back.LastJudgement(Order::A, 12), record::Last::Wrong);
  QCOMPARE(back.LastJudgement(Order::B, 99), record::Last::Wrong);
  QCOMPARE(back.LastJudgement(Order::A, 87), record::Last::Correct);
  QCOMPARE(back.Days().At("2026-12-16", Order::A), (record::DayCounts{2, 1, 1}));
  QCOMPARE(back.Days().At("2026-12-16", Order::B), (record::DayCounts{2, 0, 0}));
  QCOMPARE(back.Days().At("2026-12-15", Order::B), (record::DayCounts{1, 1, 0}));

  // The other way: a file of the older version is read whole and saved unchanged.
  ini::IniFile oldFile;
  settings::WriteStoredState(SomeState(), &oldFile);
  older::Record mine{};
  older::Judge(&mine, 0, 12, true, 4);
  older::Judge(&mine, 0, 12, false, 0);
  older::Judge(&mine, 1, 7, false, 0);
  older::Write(mine, &oldFile);
  const std::string oldBytes = oldFile.Serialize();
  const record::Record read = settings::ReadRecord(oldFile);
  QCOMPARE(read.At(Order::A, 12), (record::PoemRecord{2, 1, 4, 4}));
  QCOMPARE(read.LastJudgement(Order::A, 12), record::Last::Correct);  // nothing tells otherwise
  QCOMPARE(read.LastJudgement(Order::B, 7), record::Last::Wrong);
  ini::IniFile resaved = ini::IniFile::Parse(oldBytes);
  settings::WriteStoredState(settings::ReadStoredState(resaved), &resaved);
  settings::WriteRecord(read, &resaved);
  QCOMPARE(QByteArray::fromStdString(resaved.Serialize()), QByteArray::fromStdString(oldBytes));
}

// The older version judges a poem whose miss this version noted: the note no longer belongs to the
// count, so it is not believed, and the next save removes it.
void TestRecord::olderVersionJudgedInBetween() {
  ini::IniFile file = ini::IniFile::Parse(NewFile());
  older::Record old = older::Read(file, VerseKanaOlder);
  older::Judge(&old, 0, 12, true, 3);
  older::Write(old, &file);
  const std::string between = file.Serialize();
  QVERIFY(between.find("A12=3,2,3,3\r\nA12.last=2,0") != std::string::npos);

  const record::Record rec = settings::ReadRecord(ini::IniFile::Parse(between));
  QCOMPARE(rec.LastJudgement(Order::A, 12), record::Last::Correct);
  QCOMPARE(rec.LastJudgement(Order::B, 99), record::Last::Wrong);  // untouched there
  ini::IniFile again = ini::IniFile::Parse(between);
  settings::WriteRecord(rec, &again);
  const std::string after = again.Serialize();
  QVERIFY(after.find("A12.last") == std::string::npos);
  QVERIFY(after.find("B99.last=2,0") != std::string::npos);
  QVERIFY(after.find("2026-12-16=2,1,1,2,0,0") != std::string::npos);
}

QTEST_MAIN(TestRecord)
#include "test_record.moc"
