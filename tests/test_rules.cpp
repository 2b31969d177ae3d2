// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress rules and the mapping of the stored keys, on a bare drill state: no window.
#include <QFile>
#include <QTest>
#include <cctype>

#include "core/drill/Practice.h"
#include "core/drill/Progress.h"
#include "core/drill/SideDrill.h"
#include "core/settings/StoredState.h"
#include "core/system/Random.h"
#include "tests/support/StoredKeyNames.h"

class TestRules : public QObject {
  Q_OBJECT

 private slots:
  void ranges_data();
  void ranges();
  void countsFollowReadingOrderAndRange_data();
  void countsFollowReadingOrderAndRange();
  void updates_data();
  void updates();
  void drawTakesOnlyUnaskedPoemsInRange();
  void storedStateMapping();
  void keyTableHoldsTheFileKeys();
  void fuzzDictionaryNamesEverySetting();
  void weakPoems_data();
  void weakPoems();
  void practiceDrawsFromTheChosenSet_data();
  void practiceDrawsFromTheChosenSet();
  void sideDrillLeavesTheDrillAlone_data();
  void sideDrillLeavesTheDrillAlone();
};

namespace {

// "1010" -> UtaRange {_, 1, 0, 1, 0}
TDrillState WithRanges(const char* flags) {
  TDrillState s;
  for (int r = 1; r <= 4; ++r) s.UtaRange[r] = flags[r - 1] == '1' ? 1 : 0;
  return s;
}

}  // namespace

void TestRules::ranges_data() {
  QTest::addColumn<QString>("flags");
  QTest::addColumn<int>("sumi");
  QTest::addColumn<QList<int>>("firstAndLastInRange");  // pairs of poem numbers
  QTest::newRow("all") << "1111" << 100 << QList<int>{1, 100};
  QTest::newRow("second only") << "0100" << 25 << QList<int>{26, 50};
  QTest::newRow("first and third") << "1010" << 50 << QList<int>{1, 25, 51, 75};
  QTest::newRow("last only") << "0001" << 25 << QList<int>{76, 100};
  QTest::newRow("none") << "0000" << 0 << QList<int>{};
}

void TestRules::ranges() {
  QFETCH(QString, flags);
  QFETCH(int, sumi);
  QFETCH(QList<int>, firstAndLastInRange);
  TDrillState s = WithRanges(qPrintable(flags));
  // Stale flags from an earlier choice must be overwritten both ways.
  for (int n = 1; n <= 100; ++n) s.UtaStatusA[n].InRange = s.UtaStatusB[n].InRange = n % 2;
  s.UtaStatusA[3].Correct = s.UtaStatusA[3].Asked = 1;
  progress::SetRanges(s);
  QCOMPARE(s.SumiCount, sumi);
  for (int n = 1; n <= 100; ++n) {
    bool in = false;
    for (int i = 0; i + 1 < firstAndLastInRange.size(); i += 2)
      in = in || (n >= firstAndLastInRange[i] && n <= firstAndLastInRange[i + 1]);
    QCOMPARE(s.UtaStatusA[n].InRange, uint8_t(in));
    QCOMPARE(s.UtaStatusB[n].InRange, uint8_t(in));
  }
  QCOMPARE(s.UtaStatusA[3].Correct, uint8_t(1));  // results are left alone
  QCOMPARE(s.UtaStatusA[3].Asked, uint8_t(1));
}

void TestRules::countsFollowReadingOrderAndRange_data() {
  QTest::addColumn<int>("yomijun");
  QTest::addColumn<QString>("flags");
  QTest::addColumn<int>("count");
  // Poems 1..10 are asked in table A, poems 20..39 in table B.
  QTest::newRow("upper first, all ranges") << 1 << "1111" << 10;
  QTest::newRow("lower first, all ranges") << 0 << "1111" << 20;
  QTest::newRow("any value but 1 is the reverse order") << 2 << "1111" << 20;
  QTest::newRow("lower first, second range only") << 0 << "0100" << 14;
  QTest::newRow("upper first, asked poems out of range") << 1 << "0111" << 0;
}

void TestRules::countsFollowReadingOrderAndRange() {
  QFETCH(int, yomijun);
  QFETCH(QString, flags);
  QFETCH(int, count);
  TDrillState s = WithRanges(qPrintable(flags));
  s.Yomijun = uint8_t(yomijun);
  for (int n = 1; n <= 10; ++n) s.UtaStatusA[n].Asked = 1;
  for (int n = 20; n <= 39; ++n) s.UtaStatusB[n].Asked = 1;
  progress::SetRanges(s);
  QCOMPARE(progress::CountAsked(s), count);
}

void TestRules::updates_data() {
  QTest::addColumn<int>("yomijun");
  QTest::newRow("upper verse first") << 1;
  QTest::newRow("lower verse first") << 0;
}

// A round's updates: the draw marks both tables, a correct judgement only the current one, the
// carry-over brings back what was not correct, and the clearing keeps the ranges.
void TestRules::updates() {
  QFETCH(int, yomijun);
  TDrillState s = WithRanges("1111");
  s.Yomijun = uint8_t(yomijun);
  progress::SetRanges(s);
  TUtaStatus* current = yomijun == 1 ? s.UtaStatusA : s.UtaStatusB;
  TUtaStatus* other = yomijun == 1 ? s.UtaStatusB : s.UtaStatusA;

  progress::MarkAsked(s, 7);
  progress::MarkAsked(s, 8);
  QCOMPARE(current[7].Asked, uint8_t(1));
  QCOMPARE(other[7].Asked, uint8_t(1));
  progress::MarkCorrect(s, 7);  // 8 is judged wrong
  QCOMPARE(current[7].Correct, uint8_t(1));
  QCOMPARE(other[7].Correct, uint8_t(0));
  QCOMPARE(progress::CountAsked(s), 2);

  progress::CarryOver(s);
  QCOMPARE(current[7].Asked, uint8_t(1));
  QCOMPARE(current[8].Asked, uint8_t(0));
  QCOMPARE(other[7].Asked, uint8_t(0));
  QCOMPARE(progress::CountAsked(s), 1);

  progress::ClearResults(s);
  QCOMPARE(current[7].Asked + current[7].Correct + other[7].Asked, 0);
  QCOMPARE(current[7].InRange, uint8_t(1));
  QCOMPARE(s.SumiCount, 100);
}

void TestRules::drawTakesOnlyUnaskedPoemsInRange() {
  platform::SetSeedSource([] { return 12345u; });
  platform::Randomize();
  TDrillState s = WithRanges("0010");
  progress::SetRanges(s);
  for (int n = 51; n <= 75; ++n) s.UtaStatusA[n].Asked = n != 60 && n != 70;
  s.UtaStatusB[60].Asked = 1;  // the other order's marks play no part
  QSet<int> drawn;
  for (int i = 0; i < 200; ++i) drawn << progress::DrawUnasked(s);
  QCOMPARE(drawn, (QSet<int>{60, 70}));
  platform::SetSeedSource(nullptr);
}

void TestRules::storedStateMapping() {
  settings::StoredState st;
  st.SavePref = 0;
  st.Interval = 300;
  st.RoundNo = 7;
  st.UtaRange[2] = 0;
  st.Yomijun = 0;
  st.UtaStatusA[12].Correct = 1;
  st.UtaStatusB[99].Correct = 1;
  TDrillState s;
  settings::ApplyStoredState(st, &s);
  QCOMPARE(s.SavePref, uint8_t(0));
  QCOMPARE(s.Interval, 300);
  QCOMPARE(s.RoundNo, 7);
  QCOMPARE(s.UtaRange[2], uint8_t(0));
  QCOMPARE(s.Yomijun, uint8_t(0));
  // A stored result counts as both asked and correct.
  QCOMPARE(s.UtaStatusA[12].Asked, uint8_t(1));
  QCOMPARE(s.UtaStatusA[12].Correct, uint8_t(1));
  QCOMPARE(s.UtaStatusB[99].Asked, uint8_t(1));
  QCOMPARE(s.UtaStatusB[12].Correct, uint8_t(0));

  // Saving writes Correct, not Asked: a poem drawn but not judged correct is not done.
  s.UtaStatusA[13].Asked = 1;
  const settings::StoredState back = settings::StoredStateOf(s);
  QCOMPARE(back.UtaStatusA[12].Correct, uint8_t(1));
  QCOMPARE(back.UtaStatusA[13].Correct, uint8_t(0));
  QCOMPARE(back.UtaStatusB[99].Correct, uint8_t(1));
  QCOMPARE(back.RoundNo, 7);
  QCOMPARE(back.UtaRange[2], uint8_t(0));
}

void TestRules::weakPoems_data() {
  // Judgements of poem 1 (18 kana, 決まり字 あきの) upper verse first: c<kana> correct, w wrong.
  QTest::addColumn<QStringList>("judged");
  QTest::addColumn<bool>("weak");
  QTest::newRow("never judged") << QStringList{} << false;
  QTest::newRow("missed") << QStringList{"w"} << true;
  QTest::newRow("right at the 決まり字") << QStringList{"c3"} << false;
  QTest::newRow("right one kana before the end") << QStringList{"c17"} << false;
  QTest::newRow("right after the whole verse") << QStringList{"c18"} << true;
  QTest::newRow("late, then quick") << QStringList{"c18", "c4"} << false;
  QTest::newRow("quick, then missed") << QStringList{"c3", "w"} << true;
  QTest::newRow("missed, then quick") << QStringList{"w", "c5"} << false;
  QTest::newRow("a guess: right after two kana") << QStringList{"c2"} << true;
  QTest::newRow("a guess before any kana") << QStringList{"c0"} << true;
  QTest::newRow("known, then a guess") << QStringList{"c3", "c1"} << true;
  QTest::newRow("a guess, then known") << QStringList{"c1", "c3"} << false;
}

void TestRules::weakPoems() {
  QFETCH(QStringList, judged);
  QFETCH(bool, weak);
  record::Record rec;
  for (const QString& j : judged) rec.Judge(record::Order::A, 1, j[0] == 'c', j.mid(1).toInt());
  QCOMPARE(record::IsWeak(rec, record::Order::A, 1), weak);
  QVERIFY(!record::IsWeak(rec, record::Order::B, 1));  // the other order has its own record
  // Only the poems of the chosen ranges are practised.
  TDrillState s = WithRanges("0100");
  progress::SetRanges(s);
  rec.Judge(record::Order::A, 30, false, 0);
  QCOMPARE(practice::WeakPoems(rec, record::Order::A, s), std::vector<int>{30});
  s = WithRanges("1100");
  progress::SetRanges(s);
  QCOMPARE(practice::WeakPoems(rec, record::Order::A, s), weak ? (std::vector<int>{1, 30}) : std::vector<int>{30});
}

// The practice draws from the set chosen for the review: a colour set whatever the ranges, or
// the ranges in force. Poems 3 and 5 are 青, 1 and 4 桃, 30 青, 13 桃.
void TestRules::practiceDrawsFromTheChosenSet_data() {
  QTest::addColumn<QByteArray>("set");
  QTest::addColumn<QByteArray>("ranges");
  QTest::addColumn<std::vector<int>>("practised");
  QTest::newRow("the ranges in force") << QByteArray("ranges") << QByteArray("1000")
                                       << std::vector<int>{1, 3, 4, 5, 13};
  QTest::newRow("青, poems beyond the ranges too")
      << QByteArray("colour1") << QByteArray("1000") << std::vector<int>{3, 5, 30};
  QTest::newRow("桃") << QByteArray("colour2") << QByteArray("0100") << std::vector<int>{1, 4, 13};
  QTest::newRow("all hundred") << QByteArray("all") << QByteArray("0001") << std::vector<int>{1, 3, 4, 5, 13, 30, 77};
}

void TestRules::practiceDrawsFromTheChosenSet() {
  QFETCH(QByteArray, set);
  QFETCH(QByteArray, ranges);
  QFETCH(std::vector<int>, practised);
  record::Record rec;
  for (int n : {1, 3, 4, 5, 13, 30, 77}) rec.Judge(record::Order::A, n, false, 0);
  rec.Judge(record::Order::A, 2, true, 9);  // known: never practised
  TDrillState s = WithRanges(ranges.constData());
  progress::SetRanges(s);
  s.Review.set = schedule::FromKey(set.toStdString());
  QCOMPARE(practice::WeakPoems(rec, record::Order::A, s), practised);
}

// The table that loading, saving and the reset walk holds the file's keys, in the file's order,
// each with the default of a fresh state.
void TestRules::keyTableHoldsTheFileKeys() {
  std::vector<std::string> names;
  for (const settings::StoredKey& k : settings::StoredKeys()) names.push_back(k.name);
  QCOMPARE(names, StoredKeyNames());
  // Defaults and checks written out: SavePref Interval Round Uta1-4 Imi Sakusha Yomijun.
  const std::vector<int32_t> defaults = {1, 150, 0, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<std::pair<int32_t, int32_t>> clamps = {{0, 600}, {0, 100}};
  size_t clamp = 0;
  for (size_t i = 0; i < settings::StoredKeys().size(); ++i) {
    const settings::StoredKey& k = settings::StoredKeys()[i];
    QCOMPARE(k.defaultValue, i < defaults.size() ? defaults[i] : 0);
    if (k.rule == settings::KeyRule::Clamp) {
      QVERIFY2(clamp < clamps.size(), k.name.c_str());
      QCOMPARE(std::make_pair(k.min, k.max), clamps[clamp++]);
      QVERIFY(k.name == "Interval" || k.name == "Round");
    }
  }
  QCOMPARE(clamp, clamps.size());
}

// The fuzzer's dictionary leads its mutations to every setting's key.
void TestRules::fuzzDictionaryNamesEverySetting() {
  QFile dict(QStringLiteral(PIVRA_SOURCE_DIR "/tests/fuzz/settings_load.dict"));
  QVERIFY(dict.open(QIODevice::ReadOnly));
  const QByteArray text = dict.readAll();
  for (const std::string& name : StoredKeyNames()) {
    if (name.size() > 1 && (name[0] == 'A' || name[0] == 'B') && std::isdigit(static_cast<unsigned char>(name[1])))
      continue;  // the results: A1, A100, B1, B100 stand for all
    QVERIFY2(text.contains("\"" + QByteArray::fromStdString(name) + "=\"\n"), name.c_str());
  }
}

namespace {
// Every field of the stored state, as text.
QByteArray Bytes(const settings::StoredState& st) {
  QByteArray out = QByteArray::number(st.SavePref) + ',' + QByteArray::number(st.Interval) + ',' +
                   QByteArray::number(st.RoundNo) + ',' + QByteArray::number(st.DispImi) + ',' +
                   QByteArray::number(st.DispSakusha) + ',' + QByteArray::number(st.Yomijun) + ',';
  for (int r = 1; r <= kRangeCount; ++r) out += char('0' + st.UtaRange[r]);
  for (int n = 1; n <= kPoemCount; ++n) out += char('0' + st.UtaStatusA[n].Correct);
  for (int n = 1; n <= kPoemCount; ++n) out += char('0' + st.UtaStatusB[n].Correct);
  return out;
}
}  // namespace

// A side drill's flags and counters are its own: the progress rules run on it as on the drill,
// and the drill's state, which a save writes, stays as it was.
void TestRules::sideDrillLeavesTheDrillAlone_data() {
  QTest::addColumn<bool>("upperFirst");
  QTest::newRow("upper verse first") << true;
  QTest::newRow("lower verse first") << false;
}

void TestRules::sideDrillLeavesTheDrillAlone() {
  QFETCH(bool, upperFirst);
  TDrillState s = WithRanges("1000");
  progress::SetRanges(s);
  s.UtaStatusA[3] = {1, 1, 1};
  s.UtaStatusB[4] = {1, 1, 1};
  s.UtaNo = 3;
  s.AskCount = s.SucCount = 1;
  s.RoundNo = 7;
  const QByteArray before = Bytes(settings::StoredStateOf(s));
  TDrillProgress side = sidedrill::Begin(upperFirst ? record::Order::A : record::Order::B, {5, 9});
  QCOMPARE(side.Yomijun, uint8_t(upperFirst ? 1 : 0));
  QCOMPARE(side.SumiCount, 2);
  QCOMPARE(side.UtaNo, 5);
  QCOMPARE(side.RoundNo, 0);
  QCOMPARE(progress::CountAsked(side), 0);
  const TUtaStatus* table = upperFirst ? side.UtaStatusA : side.UtaStatusB;
  const TUtaStatus* other = upperFirst ? side.UtaStatusB : side.UtaStatusA;
  for (int n = 1; n <= 100; ++n) {
    QCOMPARE(table[n].InRange, uint8_t(n == 5 || n == 9 ? 1 : 0));
    QCOMPARE(other[n].InRange, uint8_t(0));
  }
  progress::MarkAsked(side, 9);
  progress::MarkCorrect(side, 9);
  QCOMPARE(progress::CountAsked(side), 1);
  QCOMPARE(progress::DrawUnasked(side), 5);
  progress::CarryOver(side);
  side.RoundNo = 2;
  QCOMPARE(Bytes(settings::StoredStateOf(s)), before);
  QCOMPARE(s.SumiCount, 25);
  QCOMPARE(s.UtaNo, 3);
  QCOMPARE(s.AskCount, 1);
  QCOMPARE(s.RoundNo, 7);
  QCOMPARE(s.UtaStatusA[9].Correct, uint8_t(0));
}

QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
