// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler against the reference implementation's table, the rating the drill gives,
// which poems are due, the sets and the review's own settings.
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "core/schedule/Fsrs.h"
#include "core/schedule/Review.h"
#include "core/schedule/Sets.h"
#include "core/settings/IniFile.h"
#include "core/settings/ReviewSection.h"

using record::Order;
using schedule::Rating;

// Checks the scheduling core without a window: the memory formula, the rating taken from a
// judgement, the choice of due poems, the poem sets, the stored review settings and the day
// numbers. Qt Test runs the private slots in the order they are declared, and each builds its own
// deck, settings or rows, so no state passes from one to the next. Most due-day tests follow one
// path: a rating and a day go through Fsrs::Review into a Memory, that Memory is put into a Deck,
// and the Deck is asked what is due. Expected values come from tables on disk or are written out
// here.
class TestSchedule : public QObject {
  Q_OBJECT

 private slots:
  void matchesTheReferenceTable();
  // Qt Test pairs a slot with the one of the same name plus _data and runs the test once for each
  // row added there. The column names and types must match the QFETCH lines of the test.
  void ratingFromTheJudgement_data();
  void ratingFromTheJudgement();
  void sameDayJudgementsUseTheShortTermFormula();
  void intervalsStopAtTheMaximum();
  void dueToday_data();
  void dueToday();
  void newPoemsCappedPerDay();
  void dueKeepsTheOrderGiven();
  void nextDueDayAndForecast();
  void colourSetsAreTheSchools();
  void kimarijiSetsFollowTheLengths();
  void firstSoundGroups();
  void setKeysRoundTrip();
  void reviewSettingsInTheirOwnSection();
  void dayNumbers();
};

namespace {

// The source directory is compiled in as an absolute prefix, so the tables are found whatever
// directory the test is started from.
const QString kFixture = QStringLiteral(PIVRA_SOURCE_DIR "/tools/fsrs-fixture/fixture.tsv");
const QString kData = QStringLiteral(PIVRA_SOURCE_DIR "/tests/data/");

// Splits a tab-separated table into its rows, leaving out blank lines, # comments and a header
// that begins with "no". A file that cannot be opened gives an empty list and no error, so a
// caller must check the number of rows before it indexes them or trusts a loop over them.
QList<QStringList> Rows(const QString& path) {
  QList<QStringList> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  while (!f.atEnd()) {
    // Trimming takes off the line ending, but also any tabs at the end: a row whose last columns
    // are empty comes out shorter.
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(QLatin1String("no\t"))) continue;
    rows << line.split('\t');
  }
  return rows;
}

constexpr int32_t kDay = 2461000;  // any day number will do

// The memory of a poem judged for the first time on the given day: Review starts from an empty
// Memory, with the scheduler's default settings. The due days that follow are 1 day for Again and
// Hard, 2 for Good and 8 for Easy.
schedule::Memory Judged(Rating r, int32_t day) { return schedule::Fsrs().Review({}, day, r); }

}  // namespace

// Every history of the table, judgement by judgement: difficulty, stability, due date and the
// chance of recall on the due date and three days after it.
void TestSchedule::matchesTheReferenceTable() {
  const QList<QStringList> rows = Rows(kFixture);
  // Without this check a missing table would give no rows, and the loop below would pass having
  // compared nothing.
  QVERIFY2(rows.size() > 500, qPrintable(kFixture));
  const schedule::Fsrs fsrs;
  std::map<int, schedule::Memory> cards;
  for (const QStringList& r : rows) {
    QCOMPARE(r.size(), 10);
    const int card = r[0].toInt();
    const int32_t day = kDay + r[2].toInt();
    // The map makes an empty Memory the first time a case number turns up, so a case's first row
    // counts as a first judgement. Each later row builds on the one before, which means the rows
    // of a case must stand in step order.
    schedule::Memory& m = cards[card];
    m = fsrs.Review(m, day, static_cast<Rating>(r[3].toInt()));
    const QString where = QStringLiteral("case %1 step %2").arg(r[0], r[1]);
    QVERIFY2(qAbs(m.difficulty - r[4].toDouble()) < 1e-8,
             qPrintable(where + " difficulty " + QString::number(m.difficulty, 'f', 8)));
    // The tolerance grows with stability above 1, since a fixed 1e-8 would be too strict for large
    // values: at a stability of 200 a difference of 2e-6 is allowed. Difficulty above keeps the
    // fixed tolerance.
    QVERIFY2(qAbs(m.stability - r[5].toDouble()) < 1e-8 * qMax(1.0, m.stability),
             qPrintable(where + " stability " + QString::number(m.stability, 'f', 8)));
    QVERIFY2(m.dueDay - day == r[6].toInt(), qPrintable(where + " interval " + QString::number(m.dueDay - day)));
    // The same due date from the other end: column 6 counts from this judgement, column 7 from the
    // start of the case. Judged on day 2 with an interval of 5, the poem is due on day 7.
    QCOMPARE(m.dueDay, kDay + r[7].toInt());
    QVERIFY2(qAbs(fsrs.Recall(m, m.dueDay) - r[8].toDouble()) < 1e-8, qPrintable(where + " recall at due"));
    QVERIFY2(qAbs(fsrs.Recall(m, m.dueDay + 3) - r[9].toDouble()) < 1e-8, qPrintable(where + " recall later"));
  }
}

// Ratings are 1 Again, 2 Hard, 3 Good, 4 Easy. A wrong answer is 1 however many kana were shown. A
// right one is 2 before the kimariji is complete, 4 exactly at it, 3 between it and the last kana,
// and 2 again once the whole verse is out. The rows sit on both sides of each of these borders.
void TestSchedule::ratingFromTheJudgement_data() {
  QTest::addColumn<bool>("correct");
  QTest::addColumn<int>("kana");
  QTest::addColumn<int>("kimariji");
  QTest::addColumn<int>("verse");
  QTest::addColumn<int>("rating");
  QTest::newRow("wrong, early") << false << 2 << 2 << 17 << 1;
  QTest::newRow("wrong, whole verse") << false << 17 << 2 << 17 << 1;
  QTest::newRow("guess: before the kimariji") << true << 1 << 3 << 17 << 2;
  QTest::newRow("guess: nothing on screen") << true << 0 << 1 << 17 << 2;
  QTest::newRow("at the kimariji") << true << 3 << 3 << 17 << 4;
  QTest::newRow("one-kana kimariji at once") << true << 1 << 1 << 17 << 4;
  QTest::newRow("one after the kimariji") << true << 4 << 3 << 17 << 3;
  QTest::newRow("one before the end") << true << 16 << 3 << 17 << 3;
  QTest::newRow("whole verse") << true << 17 << 3 << 17 << 2;
  QTest::newRow("lower verse, eight kana") << true << 8 << 8 << 14 << 4;
  QTest::newRow("lower verse, whole") << true << 14 << 8 << 14 << 2;
}

void TestSchedule::ratingFromTheJudgement() {
  QFETCH(bool, correct);
  QFETCH(int, kana);
  QFETCH(int, kimariji);
  QFETCH(int, verse);
  QFETCH(int, rating);
  QCOMPARE(static_cast<int>(schedule::RatingOf(correct, kana, kimariji, verse)), rating);
}

// A second judgement on the same day: Good raises a first Good's stability by the short-term
// factor, Again lowers it; the due date counts from that day.
void TestSchedule::sameDayJudgementsUseTheShortTermFormula() {
  const schedule::Fsrs fsrs;
  const schedule::Memory first = Judged(Rating::Good, kDay);
  // A first judgement takes its stability straight from the weight for its rating, so the value is
  // compared as it stands.
  QCOMPARE(first.stability, 2.3065);
  // Again is rating 1, which makes the exponent's bracket 1 - 3 + 0.0912 = -1.9088. The stability
  // falls from 2.3065 to about 0.78.
  const schedule::Memory again = fsrs.Review(first, kDay, Rating::Again);
  // S * S^-w19 * e^(w17 * (1 - 3 + w18))
  QVERIFY(qAbs(again.stability - 2.3065 * std::pow(2.3065, -0.0658) * std::exp(0.5425 * (-2 + 0.0912))) < 1e-7);
  QCOMPARE(again.lastDay, kDay);
  QCOMPARE(again.firstDay, kDay);
  // A judgement dated before the last one counts as the same day.
  QCOMPARE(fsrs.Review(first, kDay - 5, Rating::Again), again);
}

void TestSchedule::intervalsStopAtTheMaximum() {
  const schedule::Fsrs fsrs;
  QCOMPARE(fsrs.Interval(1e9), schedule::kMaxInterval);
  // However weak the memory, the next judgement is at least one day away.
  QCOMPARE(fsrs.Interval(0.001), 1);
  schedule::Memory m = Judged(Rating::Easy, kDay);
  // Each judgement falls on the due day itself, so the elapsed time grows along with the interval
  // and forty Easy answers push both towards their limits.
  for (int i = 0; i < 40; ++i) m = fsrs.Review(m, m.dueDay, Rating::Easy);
  QVERIFY(m.dueDay - m.lastDay <= schedule::kMaxInterval + 2);
  QVERIFY(m.stability <= 36500);
}

// A poem is due once the days since its judgement reach its first interval: 1 for Again and Hard,
// 2 for Good, 8 for Easy. Hence Easy after 7 days is not due and after 8 it is, and an Again is
// not asked a second time on the same day.
void TestSchedule::dueToday_data() {
  QTest::addColumn<int>("rating");
  QTest::addColumn<int>("daysAgo");
  QTest::addColumn<bool>("due");
  QTest::newRow("Again yesterday") << 1 << 1 << true;
  QTest::newRow("Hard yesterday") << 2 << 1 << true;
  QTest::newRow("Good yesterday") << 3 << 1 << false;
  QTest::newRow("Good two days ago") << 3 << 2 << true;
  QTest::newRow("Easy yesterday") << 4 << 1 << false;
  QTest::newRow("Easy a week ago") << 4 << 7 << false;
  QTest::newRow("Easy eight days ago") << 4 << 8 << true;
  QTest::newRow("Again today") << 1 << 0 << false;
}

void TestSchedule::dueToday() {
  QFETCH(int, rating);
  QFETCH(int, daysAgo);
  QFETCH(bool, due);
  schedule::Deck deck;
  deck.At(Order::A, 12) = Judged(static_cast<Rating>(rating), kDay - daysAgo);
  // Poem 12 only, and no new poems: the list is poem 12 or nothing.
  const std::vector<int> list = schedule::DueToday(deck, Order::A, {12, 13}, kDay, 0);
  QCOMPARE(list, due ? std::vector<int>{12} : std::vector<int>{});
  // The other order knows nothing of it.
  QCOMPARE(schedule::DueToday(deck, Order::B, {12}, kDay, 0), std::vector<int>{});
}

// Never-judged poems come after the due ones, at most N a day, poems first judged today counted.
void TestSchedule::newPoemsCappedPerDay() {
  schedule::Deck deck;
  std::vector<int> all;
  for (int n = 1; n <= 100; ++n) all.push_back(n);
  QCOMPARE(schedule::DueToday(deck, Order::A, all, kDay, 10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  QCOMPARE(schedule::DueToday(deck, Order::A, all, kDay, 3), (std::vector<int>{1, 2, 3}));
  QCOMPARE(schedule::DueToday(deck, Order::A, all, kDay, 0), std::vector<int>{});
  // Three new poems were judged today (one of them Again): seven more new ones today.
  deck.At(Order::A, 1) = Judged(Rating::Good, kDay);
  deck.At(Order::A, 2) = Judged(Rating::Again, kDay);
  deck.At(Order::A, 3) = Judged(Rating::Easy, kDay);
  QCOMPARE(schedule::DueToday(deck, Order::A, all, kDay, 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
  // Tomorrow poem 2 (Again) is due, poems 1 and 3 not, and ten new ones again.
  QCOMPARE(schedule::DueToday(deck, Order::A, all, kDay + 1, 10),
           (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  // The cap is per order.
  QCOMPARE(schedule::DueToday(deck, Order::B, all, kDay, 2), (std::vector<int>{1, 2}));
}

void TestSchedule::dueKeepsTheOrderGiven() {
  schedule::Deck deck;
  // An Again from three days ago fell due two days ago; an overdue poem stays on the list until it
  // is judged.
  for (int n : {40, 7, 93}) deck.At(Order::B, n) = Judged(Rating::Again, kDay - 3);
  deck.At(Order::B, 55) = Judged(Rating::Easy, kDay - 1);
  // Poems 93, 40 and 7 are due and keep their given order; 55, Easy yesterday, is not. The cap of
  // one lets in 2, the first unjudged poem listed, and drops 1. Poem 2 stands before 7 in the
  // input yet comes after it here, because new poems follow all the due ones.
  QCOMPARE(schedule::DueToday(deck, Order::B, {93, 55, 40, 2, 7, 1}, kDay, 1), (std::vector<int>{93, 40, 7, 2}));
}

void TestSchedule::nextDueDayAndForecast() {
  schedule::Deck deck;
  deck.At(Order::A, 5) = Judged(Rating::Easy, kDay);  // due in 8 days
  deck.At(Order::A, 6) = Judged(Rating::Good, kDay);  // in 2
  deck.At(Order::A, 7) = Judged(Rating::Good, kDay);  // in 2
  QCOMPARE(schedule::DueToday(deck, Order::A, {5, 6, 7}, kDay, 10), std::vector<int>{});
  QCOMPARE(schedule::NextDueDay(deck, Order::A, {5, 6, 7}, kDay, 10), std::optional<int32_t>(kDay + 2));
  QCOMPARE(schedule::NextDueDay(deck, Order::A, {5}, kDay, 10), std::optional<int32_t>(kDay + 8));
  // A poem never judged is there tomorrow, unless no new poems are taken.
  QCOMPARE(schedule::NextDueDay(deck, Order::A, {5, 9}, kDay, 10), std::optional<int32_t>(kDay + 1));
  // With no new poems allowed, the unjudged poem 9 never comes up, so the answer falls back to the
  // day of poem 5.
  QCOMPARE(schedule::NextDueDay(deck, Order::A, {5, 9}, kDay, 0), std::optional<int32_t>(kDay + 8));
  QCOMPARE(schedule::NextDueDay(deck, Order::A, {}, kDay, 10), std::nullopt);
  // The first slot is tomorrow, so the two Good poems, due in 2 days, land in the second. Poem 5
  // is due in 8 days, past the seven asked for, and the never-judged poem 9 is not counted. With
  // eight slots, below, poem 5 appears in the last.
  QCOMPARE(schedule::DueForecast(deck, Order::A, {5, 6, 7, 9}, kDay, 7), (std::vector<int>{0, 2, 0, 0, 0, 0, 0}));
  QCOMPARE(schedule::DueForecast(deck, Order::A, {5, 6, 7}, kDay, 8), (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 1}));
}

void TestSchedule::colourSetsAreTheSchools() {
  const QList<QStringList> rows = Rows(kData + "colour-sets.tsv");
  QCOMPARE(rows.size(), schedule::kColourCount);
  const uint8_t ranges[5] = {0, 1, 1, 1, 1};
  for (int c = 1; c <= schedule::kColourCount; ++c) {
    // Colours are numbered from 1 in the order of the table's rows, so moving a row would change
    // which colour a stored key such as colour3 is checked against.
    const QStringList& r = rows[c - 1];
    QCOMPARE(QString::fromStdString(schedule::ColourName(c)), r[0]);
    std::vector<int> expected;
    for (const QString& n : r[1].split(' ')) expected.push_back(n.toInt());
    // The table lists a colour's poems in its own order, while Poems gives them ascending.
    std::sort(expected.begin(), expected.end());
    for (Order order : {Order::A, Order::B})
      QCOMPARE(schedule::Poems({schedule::SetKind::Colour, c}, order, ranges), expected);
  }
}

void TestSchedule::kimarijiSetsFollowTheLengths() {
  const QList<QStringList> rows = Rows(kData + "kimariji.tsv");
  QCOMPARE(rows.size(), 100);
  // Only the first and last ranges are on. The kimariji sets below must still hold poems from all
  // hundred, while the ranges set near the end must shrink to 50.
  const uint8_t ranges[5] = {0, 1, 0, 0, 1};
  for (Order order : {Order::A, Order::B}) {
    std::map<int, std::vector<int>> expected;
    // Column 2 is the length with the upper verse first, column 4 with the lower. Poems are
    // appended in row order, so the table has to be sorted by poem number for the lists to match.
    for (const QStringList& r : rows) expected[r[order == Order::A ? 2 : 4].toInt()].push_back(r[0].toInt());
    const std::vector<int> lengths =
        order == Order::A ? std::vector<int>{1, 2, 3, 4, 5, 6} : std::vector<int>{1, 2, 3, 4, 5, 7, 8};
    std::vector<int> offered;
    for (const schedule::PoemSet& s : schedule::SetsFor(order))
      if (s.kind == schedule::SetKind::Kimariji) offered.push_back(s.value);
    QCOMPARE(offered, lengths);
    for (int k : lengths) QCOMPARE(schedule::Poems({schedule::SetKind::Kimariji, k}, order, ranges), expected[k]);
    QVERIFY(!schedule::Exists({schedule::SetKind::Kimariji, 6}, Order::B));
  }
  QCOMPARE(QString::fromStdString(schedule::Name({schedule::SetKind::Kimariji, 3})), QStringLiteral("3字決まり"));
  // The ranges in force and all hundred.
  QCOMPARE(schedule::Poems({schedule::SetKind::Ranges, 0}, Order::A, ranges).size(), size_t{50});
  // The first range fills indexes 0 to 24, so index 25 is the first poem of the fourth range, 76.
  QCOMPARE(schedule::Poems({schedule::SetKind::Ranges, 0}, Order::A, ranges)[25], 76);
  QCOMPARE(schedule::Poems({schedule::SetKind::All, 0}, Order::B, ranges).size(), size_t{100});
}

// The groups by the upper verse's first sound, as players count them: the names and the poems'
// first kana (を sounds お, an opening あふ sounds おう).
void TestSchedule::firstSoundGroups() {
  struct Group {
    // How many poems begin with each single sound of the group, not how many the group holds: the
    // group of 3 has four sounds and so 12 poems.
    int size;
    const char* name;
    const char* firstKana;
  };
  const Group groups[] = {
      {1, "一枚札 むすめふさほせ", "むすめふさほせ"},
      {2, "二枚札 うつしもゆ", "うつしもゆ"},
      {3, "三枚札 いちひき", "いちひき"},
      {4, "四枚札 はやよか", "はやよか"},
      {5, "五枚札 み", "み"},
      {6, "六枚札 たこ", "たこ"},
      {7, "七枚札 おわ", "おわ"},
      {8, "八枚札 な", "な"},
      {16, "十六枚札 あ", "あ"},
  };
  const QList<QStringList> poems = Rows(QStringLiteral(PIVRA_SOURCE_DIR "/tests/data/poems.tsv"));
  QCOMPARE(poems.size(), 100);
  const uint8_t ranges[5] = {0, 1, 1, 1, 1};
  int total = 0;
  std::vector<schedule::PoemSet> offered;
  for (const schedule::PoemSet& s : schedule::SetsFor(Order::A))
    if (s.kind == schedule::SetKind::FirstSound) offered.push_back(s);
  // Checked before the loop, which indexes offered by the group's position.
  QCOMPARE(offered.size(), std::size(groups));
  for (size_t g = 0; g < std::size(groups); ++g) {
    const schedule::PoemSet set{schedule::SetKind::FirstSound, groups[g].size};
    QCOMPARE(offered[g], set);
    QCOMPARE(QString::fromStdString(schedule::Name(set)), QString::fromUtf8(groups[g].name));
    const std::vector<int> members = schedule::Poems(set, Order::A, ranges);
    const QString kana = QString::fromUtf8(groups[g].firstKana);
    std::vector<int> expected;
    for (const QStringList& p : poems) {
      const QString upper = p[1];
      QChar sound = upper[0];
      // The table holds the written kana, but the groups go by sound, so these openings must be
      // moved to お before the lookup; otherwise を would match no group and あふ would be counted
      // under あ.
      if (sound == QChar(u'を') || upper.startsWith(QStringLiteral("あふ"))) sound = QChar(u'お');
      if (kana.contains(sound)) expected.push_back(p[0].toInt());
    }
    QCOMPARE(members, expected);
    QCOMPARE(int(members.size()) % groups[g].size, 0);
    total += int(members.size());
  }
  // Every poem falls into one group: 7 + 10 + 12 + 16 + 5 + 12 + 14 + 8 + 16 = 100.
  QCOMPARE(total, 100);
  QVERIFY(schedule::Poems({schedule::SetKind::FirstSound, 1}, Order::B, ranges).empty());
  QVERIFY(!schedule::Exists({schedule::SetKind::FirstSound, 1}, Order::B));
}

void TestSchedule::setKeysRoundTrip() {
  for (Order order : {Order::A, Order::B})
    for (const schedule::PoemSet& s : schedule::SetsFor(order)) QCOMPARE(schedule::FromKey(schedule::Key(s)), s);
  QCOMPARE(schedule::Key({schedule::SetKind::Colour, 3}), std::string("colour3"));
  QCOMPARE(schedule::Key({schedule::SetKind::FirstSound, 16}), std::string("sound16"));
  // A default PoemSet is the ranges in force, which is what a key that cannot be read falls back
  // to. The bad keys try numbers with no set, a missing number, trailing characters and the wrong
  // case.
  const schedule::PoemSet ranges{};
  for (const char* bad : {"", "colour6", "colour0", "kimariji9", "sound9", "sound", "colour03x", "ALL", "kimariji123"})
    QCOMPARE(schedule::FromKey(bad), ranges);
}

void TestSchedule::reviewSettingsInTheirOwnSection() {
  ini::IniFile file = ini::IniFile::Parse(std::string("[Pivra100]\r\nUta1=1\r\n"));
  QCOMPARE(settings::ReadReviewSettings(file), schedule::ReviewSettings{});
  // The defaults add nothing to a file without the section.
  settings::WriteReviewSettings(schedule::ReviewSettings{}, &file);
  QCOMPARE(file.Read("Pivra100.Review", "Set"), std::nullopt);
  schedule::ReviewSettings s;
  s.set = {schedule::SetKind::Colour, 2};
  s.retentionPercent = 85;
  s.newPerDay = 5;
  settings::WriteReviewSettings(s, &file);
  QCOMPARE(file.Read("Pivra100.Review", "Set"), std::optional<std::string>("colour2"));
  QCOMPARE(file.Read("Pivra100.Review", "Retention"), std::optional<std::string>("85"));
  QCOMPARE(file.Read("Pivra100.Review", "NewPerDay"), std::optional<std::string>("5"));
  // Writing the review section must leave the drill's own section as it was.
  QCOMPARE(file.Read("Pivra100", "Uta1"), std::optional<std::string>("1"));
  QCOMPARE(settings::ReadReviewSettings(file), s);
  // Out of span: the nearer end; a word: the default.
  file.Write("Pivra100.Review", "Retention", "100");
  file.Write("Pivra100.Review", "NewPerDay", "many");
  const schedule::ReviewSettings read = settings::ReadReviewSettings(file);
  QCOMPARE(read.retentionPercent, 99);
  QCOMPARE(read.newPerDay, 10);
  // Once the section is there, the defaults are written into it (as the reset does).
  settings::WriteReviewSettings(schedule::ReviewSettings{}, &file);
  // Were the defaults left out here too, the old colour2 and its companions would stay in the file
  // and come back at the next read.
  QCOMPARE(file.Read("Pivra100.Review", "Set"), std::optional<std::string>("ranges"));
  QCOMPARE(file.Read("Pivra100.Review", "Retention"), std::optional<std::string>("90"));
}

void TestSchedule::dayNumbers() {
  const auto d = schedule::DayNumber("2026-12-16");
  QVERIFY(d);
  QCOMPARE(schedule::DayNumber("2026-12-17"), std::optional<int32_t>(*d + 1));
  QCOMPARE(schedule::DayNumber("2027-01-01"), std::optional<int32_t>(*d + 16));
  // 16 days reach 1 January, 31 more 1 February and 28 more 1 March, 75 in all; the 76th is 2
  // March, as 2027 is no leap year.
  QCOMPARE(schedule::DateOf(*d + 76), std::string("2027-03-02"));
  // A date that does not exist is refused, not rolled over into March.
  QCOMPARE(schedule::DayNumber("2026-02-30"), std::nullopt);
  QCOMPARE(schedule::DayNumber("yesterday"), std::nullopt);
}

// The guiless main creates no GUI application, so the test needs no display. The .moc file
// included after it holds the meta-object code for the Q_OBJECT class, which is declared in this
// .cpp and not in a header.
QTEST_GUILESS_MAIN(TestSchedule)
#include "test_schedule.moc"
