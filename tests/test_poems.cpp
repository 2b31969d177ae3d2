// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shape and content of the poem table and the round captions.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <map>

#include "core/poems/Karuta.h"
#include "core/system/Cp932.h"
#include "window/StudyFrm.h"

// Checks the filled poem table and the round captions against expected values kept here, in a
// reference file and in the source records. Qt Test calls initTestCase first, which fills the
// shared globals Karuta and RoundLabels; the other slots only read them, so none depends on
// another. Both tables are indexed from 1 and hold CP932 bytes. Tests of wording therefore decode
// to QString first, while tests of size use Length() or size() on the stored text, which count
// bytes, two for a kana or kanji and one for a blank.
class TestPoems : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tableMatchesReference();
  void phraseShapes();
  void verseCharacters();
  void poets();
  void capacities();
  void marks();
  void sources();
  void fourRecordsByteForByte();
  void paraphraseLines();
  void oversizedTextIsRefused();
  void roundCaptions_data();
  void roundCaptions();
  void allRoundCaptions();
};

namespace {
// Decoding first makes size() count kana; on the stored string the count would be in bytes.
QString U(const ShortString<40>& s) { return platform::FromCp932(s.Str()); }
template <int N>
QString Text(const ShortString<N>& s) {
  return platform::FromCp932(s.Str());
}
// Joins the phrase lengths with hyphens: みかきもり ゑじのたくひの よるはもえ gives 5-7-5. Empty parts are kept by
// split, so a doubled blank would show as a 0 in the shape.
QString Shape(const QString& verse) {
  QStringList lens;
  for (const QString& p : verse.split(' ')) lens << QString::number(p.size());
  return lens.join('-');
}
}  // namespace

void TestPoems::initTestCase() {
  FillKarutaTable();
  BuildRoundLabels();
}

// Verses, poets and sources against tests/data/poems.tsv, a copy of the cross-checked
// reference kept apart from the table: one slip of a kana, a poet or a book shows here.
void TestPoems::tableMatchesReference() {
  QFile file(QStringLiteral(PIVRA_TEST_DATA "/poems.tsv"));
  QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
  // Skipping empty parts drops the piece after a final newline, so the count is the header plus
  // one line per poem.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // value(0) yields an empty string for an empty file, where lines[0] would be out of range. The
  // size check after it must come before the loop indexes lines[n].
  QCOMPARE(lines.value(0), QStringLiteral("no\tkami\tshimo\tpoet\tsource"));
  QCOMPARE(lines.size(), kPoemCount + 1);
  // Mismatches are collected rather than failing at the first, so one run lists them all.
  QStringList wrong;
  for (int n = 1; n <= kPoemCount; ++n) {
    const QStringList cols = lines[n].split(u'\t');
    // Five columns must be certain before the loop below reads cols[i + 1] up to index 4.
    QCOMPARE(cols.size(), 5);
    QCOMPARE(cols[0].toInt(), n);
    const std::pair<const char*, QString> fields[] = {{"upper verse", Text(Karuta[n].Kami)},
                                                      {"lower verse", Text(Karuta[n].Shimo)},
                                                      {"poet", Text(Karuta[n].Sakusha)},
                                                      {"source", Text(Karuta[n].Shutten)}};
    // Column 0 is the number, so field i is compared with column i + 1.
    for (int i = 0; i < 4; ++i)
      if (fields[i].second != cols[i + 1])
        wrong << QStringLiteral("poem %1 %2: %3, reference %4")
                     .arg(n)
                     .arg(QString::fromLatin1(fields[i].first), fields[i].second, cols[i + 1]);
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestPoems::phraseShapes() {
  // Counts how often each shape occurs. Comparing whole maps also fails on a shape that is not
  // expected at all, and each expected map adds up to 100 poems.
  std::map<QString, int> upper, lower;
  for (int n = 1; n <= kPoemCount; ++n) {
    ++upper[Shape(U(Karuta[n].Kami))];
    ++lower[Shape(U(Karuta[n].Shimo))];
    // The byte range follows from the shapes: 17 kana and two blanks take 36 bytes, 19 kana and
    // two blanks take 40.
    QVERIFY2(Karuta[n].Kami.Length() >= 36 && Karuta[n].Kami.Length() <= 40, qPrintable(QString::number(n)));
    // Likewise for one blank: 14 kana take 29 bytes, 16 take 33.
    QVERIFY2(Karuta[n].Shimo.Length() >= 29 && Karuta[n].Shimo.Length() <= 33, qPrintable(QString::number(n)));
  }
  const std::map<QString, int> expectedUpper{{"5-7-5", 79}, {"5-7-6", 6}, {"6-7-5", 7}, {"5-8-5", 7}, {"6-8-5", 1}};
  const std::map<QString, int> expectedLower{{"7-7", 88}, {"7-8", 9}, {"8-7", 2}, {"8-8", 1}};
  QCOMPARE(upper, expectedUpper);
  QCOMPARE(lower, expectedLower);
  // Poem 4 is the only 6-8-5 verse, and at 40 bytes it is the longest upper verse allowed above.
  QCOMPARE(Shape(U(Karuta[4].Kami)), QStringLiteral("6-8-5"));
  QCOMPARE(Karuta[4].Kami.Length(), 40);
  QCOMPARE(Shape(U(Karuta[21].Shimo)), QStringLiteral("8-8"));
  QCOMPARE(U(Karuta[49].Kami), QStringLiteral("みかきもり ゑじのたくひの よるはもえ"));
}

void TestPoems::verseCharacters() {
  // Hiragana only, no small kana, no ん, no semi-voiced kana; single blanks between phrases.
  const QRegularExpression allowed(
      QStringLiteral("^[あいうえおか-ぢつ-もやゆよ-ろわゐゑを]+( [あいうえおか-ぢつ-もやゆよ-ろわゐゑを]+)*$"));
  // Needs its own pattern because the range つ-も above spans the semi-voiced kana. The small っ lies
  // between ぢ and つ, which is why the ranges break there.
  const QRegularExpression semiVoiced(QStringLiteral("[ぱぴぷぺぽ]"));
  QSet<QChar> historical;
  for (int n = 1; n <= kPoemCount; ++n)
    for (const QString& v : {U(Karuta[n].Kami), U(Karuta[n].Shimo)}) {
      QVERIFY2(allowed.match(v).hasMatch(), qPrintable(QString::number(n) + ": " + v));
      QVERIFY2(!semiVoiced.match(v).hasMatch(), qPrintable(v));
      for (QChar c : v)
        if (c == u'ゐ' || c == u'ゑ' || c == u'を') historical << c;
    }
  // All three old kana must turn up somewhere in the table; a text with modernised spelling could
  // lose ゐ or ゑ and still match the pattern.
  QCOMPARE(historical.size(), 3);
  QCOMPARE(U(Karuta[5].Shimo), QStringLiteral("こゑきくときぞ あきはかなしき"));
  QCOMPARE(U(Karuta[17].Shimo), QStringLiteral("からくれなゐに みづくくるとは"));
  QCOMPARE(U(Karuta[10].Kami), QStringLiteral("これやこの ゆくもかへるも わかれては"));
}

void TestPoems::poets() {
  QSet<QString> seen;
  // The mark 々 is listed separately because it lies outside the U+4E00 to U+9FFF block.
  const QRegularExpression kanjiOnly(QStringLiteral("^[\\x{4E00}-\\x{9FFF}々]{2,12}$"));
  for (int n = 1; n <= kPoemCount; ++n) {
    const QString poet = Text(Karuta[n].Sakusha);
    QVERIFY2(kanjiOnly.match(poet).hasMatch(), qPrintable(QString::number(n) + ": " + poet));
    seen << poet;
  }
  // A set as large as the table means no two poems share a poet.
  QCOMPARE(seen.size(), kPoemCount);
  QCOMPARE(Text(Karuta[1].Sakusha), QStringLiteral("天智天皇"));
  QCOMPARE(Text(Karuta[100].Sakusha), QStringLiteral("順徳院"));
}

void TestPoems::capacities() {
  // Every text converted and stored whole: the stored bytes convert back to the source text.
  for (int n = 1; n <= kPoemCount; ++n) {
    // The source array starts at 0 and the table at 1, hence n - 1.
    const PoemSource& s = kPoemSources[n - 1];
    const TKaruta& k = Karuta[n];
    QCOMPARE(Text(k.Kami), QString::fromUtf8(s.kami));
    QCOMPARE(Text(k.Shimo), QString::fromUtf8(s.shimo));
    QCOMPARE(Text(k.Sakusha), QString::fromUtf8(s.sakusha));
    QCOMPARE(Text(k.Imi1), QString::fromUtf8(s.imi1));
    QCOMPARE(Text(k.Imi2), QString::fromUtf8(s.imi2));
    QCOMPARE(Text(k.Shutten), QString::fromUtf8(s.shutten));
    QCOMPARE(Text(k.Betsu), QString::fromUtf8(s.betsu));
    QVERIFY(k.Shutten.Length() >= 10 && k.Shutten.Length() <= 14);
    // 4 to 24 bytes are the 2 to 12 kanji that poets() allows.
    QVERIFY(k.Sakusha.Length() >= 4 && k.Sakusha.Length() <= 24);
  }
}

void TestPoems::marks() {
  const QSet<int> ladies{2, 9, 19, 38, 53, 54, 56, 57, 58, 59, 60, 61, 62, 65, 67, 72, 80, 88, 89, 90, 92};
  const QSet<int> monks{8, 10, 12, 21, 47, 66, 69, 70, 82, 85, 86, 87, 95};
  for (int n = 1; n <= kPoemCount; ++n) {
    // The two sets do not overlap, so the order of the tests does not matter; a poem in neither
    // must have an empty mark.
    const std::string expected = ladies.contains(n) ? "H" : monks.contains(n) ? "B" : "";
    QCOMPARE(Karuta[n].Betsu.Str(), expected);
  }
}

void TestPoems::sources() {
  const char* table[][2] = {
      {"古今集",
       "春上: 15, 35; 春下: 9, 33; 夏: 36; 秋上: 5, 23; 秋下: 17, 22, 29, 32; 冬: 28, 31; 離別: 16; 羇旅: 7, 11, 24; "
       "恋二: 18; 恋三: 30; 恋四: 14, 21; 雑上: 12, 34; 雑下: 8"},
      {"後撰集", "秋中: 1, 37; 恋一: 39; 恋三: 13, 25; 恋五: 20; 雑一: 10"},
      {"拾遺集", "秋: 47; 恋一: 40, 41, 44; 恋二: 43; 恋三: 3; 恋四: 38, 53; 恋五: 45; 雑上: 55; 雑秋: 26"},
      {"後拾遺集",
       "春上: 73; 秋上: 70; 秋下: 69; 恋一: 51; 恋二: 50, 52, 58, 59; 恋三: 56, 63; 恋四: 42, 65; 雑一: 68; 雑二: 62"},
      {"金葉集", "秋: 71; 冬: 78; 恋下: 72; 雑上: 60, 66"},
      {"詞花集", "春: 61; 恋上: 48, 49, 77; 雑下: 76"},
      {"千載集", "夏: 81; 冬: 64; 恋二: 74, 85, 92; 恋三: 80, 82, 88; 恋四: 90; 恋五: 86; 雑上: 67, 75; 雑中: 83, 95"},
      {"新古今集", "夏: 2; 秋上: 79; 秋下: 87, 91, 94; 冬: 4, 6; 恋一: 19, 27, 46, 89; 恋三: 54; 雑上: 57; 雑下: 84"},
      {"新勅撰集", "夏: 98; 羇旅: 93; 恋三: 97; 雑一: 96"},
      {"続後撰集", "雑中: 99; 雑下: 100"}};
  std::map<int, QString> expected;
  for (const auto& row : table)
    for (const QString& book : QString::fromUtf8(row[1]).split(QStringLiteral("; "))) {
      // Splits a piece such as "春上: 15, 35" into the division and its poem numbers; under 古今集 it
      // makes the expected source of poem 15 古今集・春上. The separators include their blank and must
      // be typed exactly so.
      const QStringList parts = book.split(QStringLiteral(": "));
      for (const QString& num : parts[1].split(QStringLiteral(", ")))
        expected[num.toInt()] = QString::fromUtf8(row[0]) + QStringLiteral("・") + parts[0];
    }
  // Checked before the loop because a number typed twice overwrites its entry and one left out has
  // none; operator[] below would silently add an empty string for it.
  QCOMPARE(int(expected.size()), kPoemCount);
  for (int n = 1; n <= kPoemCount; ++n) QCOMPARE(Text(Karuta[n].Shutten), expected[n]);
}

// Compares the stored CP932 bytes themselves, where the other tests compare decoded text. In the
// last check, the three kanji of 後撰集 fill bytes 0 to 5, so the dot starts at offset 6.
void TestPoems::fourRecordsByteForByte() {
  struct Rec {
    int n;
    const char* kami;
    int kamiLen;
    const char* shimo;
    const char* shutten;
    const char* betsu;
  };
  const Rec recs[] = {
      {1, "あきのたの かりほのいほの とまをあらみ", 38, "わがころもでは つゆにぬれつつ", "後撰集・秋中", ""},
      {2, "はるすぎて なつきにけらし しろたへの", 36, "ころもほすてふ あまのかぐやま", "新古今集・夏", "H"},
      {4, "たごのうらに うちいでてみれば しろたへの", 40, "ふじのたかねに ゆきはふりつつ", "新古今集・冬", ""},
      {8, "わがいほは みやこのたつみ しかぞすむ", 36, "よをうぢやまと ひとはいふなり", "古今集・雑下", "B"}};
  for (const Rec& r : recs) {
    const TKaruta& k = Karuta[r.n];
    QCOMPARE(k.Kami.Str(), platform::ToCp932(QString::fromUtf8(r.kami)));
    // Poem 1 has 5, 7 and 6 kana: 18 times two bytes plus two blanks is 38.
    QCOMPARE(k.Kami.Length(), r.kamiLen);
    QCOMPARE(k.Shimo.Str(), platform::ToCp932(QString::fromUtf8(r.shimo)));
    // Each of the four lower verses has 14 kana and one blank.
    QCOMPARE(k.Shimo.Length(), 29);
    QCOMPARE(k.Shutten.Str(), platform::ToCp932(QString::fromUtf8(r.shutten)));
    QCOMPARE(k.Betsu.Str(), std::string(r.betsu));
  }
  QVERIFY(Karuta[4].Imi2.Empty());
  // The middle dot of the sources is U+30FB, stored as 81 45.
  QCOMPARE(Karuta[1].Shutten.Str().substr(6, 2), std::string("\x81\x45"));
}

void TestPoems::paraphraseLines() {
  const QSet<int> oneLine{3, 4, 5, 79, 94};
  for (int n = 1; n <= kPoemCount; ++n) {
    const QString l1 = Text(Karuta[n].Imi1);
    const QString l2 = Text(Karuta[n].Imi2);
    const QByteArray where = QByteArray::number(n);
    QVERIFY2(l1.size() >= 18 && l1.size() <= 47, where);
    QVERIFY2(l2.size() <= 48, where);
    // U+FFFD is the replacement character, which decoding puts in place of bytes it cannot read.
    QVERIFY2(!l1.contains(QChar(0xFFFD)) && !l2.contains(QChar(0xFFFD)), where);
    // The second line is empty for exactly the poems in the set, so a missing line and an
    // unexpected one both fail.
    QCOMPARE(l2.isEmpty(), oneLine.contains(n));
    // The sentence ends on whichever line is the last one filled.
    const QString last = l2.isEmpty() ? l1 : l2;
    QVERIFY2(last.endsWith(u'。') || last.endsWith(u'）'), where);
    QVERIFY2(Karuta[n].Imi1.Length() <= 94 && Karuta[n].Imi2.Length() <= 96, where);
  }
}

// A text of exactly the capacity fits. One byte more is refused and the old value stays, rather
// than being cut to "abcd" or cleared; an empty text is accepted and empties the string.
void TestPoems::oversizedTextIsRefused() {
  ShortString<4> s;
  QVERIFY(s.TryAssign("abcd"));
  QVERIFY(!s.TryAssign("abcde"));
  QCOMPARE(s.Str(), std::string("abcd"));
  QVERIFY(s.TryAssign(""));
  QVERIFY(s.Empty());
}

// The rows sit where the form of the numeral changes: 9 to 11, 19 to 21, and 99 to 100. Bytes are
// twice the characters, so 第二十一回 takes 10, while 第百回 drops back to 6.
void TestPoems::roundCaptions_data() {
  QTest::addColumn<int>("round");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("bytes");
  QTest::newRow("1") << 1 << "第一回" << 6;
  QTest::newRow("9") << 9 << "第九回" << 6;
  QTest::newRow("10") << 10 << "第十回" << 6;
  QTest::newRow("11") << 11 << "第十一回" << 8;
  QTest::newRow("19") << 19 << "第十九回" << 8;
  QTest::newRow("20") << 20 << "第二十回" << 8;
  QTest::newRow("21") << 21 << "第二十一回" << 10;
  QTest::newRow("99") << 99 << "第九十九回" << 10;
  QTest::newRow("100") << 100 << "第百回" << 6;
}

void TestPoems::roundCaptions() {
  QFETCH(int, round);
  QFETCH(QString, caption);
  QFETCH(int, bytes);
  QCOMPARE(RoundLabels[round], platform::ToCp932(caption));
  QCOMPARE(int(RoundLabels[round].size()), bytes);
}

void TestPoems::allRoundCaptions() {
  // Built here from the numerals: tens, then ones, between 第 and 回; the hundredth is 第百回.
  const char* const tens[] = {"", "十", "二十", "三十", "四十", "五十", "六十", "七十", "八十", "九十"};
  // The empty entry 0 leaves out a missing digit: 10 gives 第十回 and 20 gives 第二十回, with nothing for
  // the ones.
  const char* const ones[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int i = 1; i <= kRoundCount; ++i) {
    // 100 is handled apart because 100 / 10 would index past the ten entries of tens.
    const QString expected = i == 100 ? QStringLiteral("第百回")
                                      : QStringLiteral("第") + QString::fromUtf8(tens[i / 10]) +
                                            QString::fromUtf8(ones[i % 10]) + QStringLiteral("回");
    QCOMPARE(platform::FromCp932(RoundLabels[i]), expected);
  }
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestPoems)
#include "test_poems.moc"
