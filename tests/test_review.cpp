// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 今日の復習 in the real window: F3 from the waiting drill asks exactly the poems of the set due
// today in the order in use, and the new poems left for today; a miss comes back in the next
// round; its rows in the review log say so; with nothing to ask, a message says when the next
// poem is due; the key and the menu entry act only while the drill waits; the review's settings
// chosen in their dialog are kept in the settings file and read back.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "core/log/ReviewLog.h"
#include "core/record/History.h"
#include "support/Harness.h"
#include "support/ReviewLogRows.h"

using record::Order;

class TestReview : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void asksTheDuePoemsOfTheSet_data();
  void asksTheDuePoemsOfTheSet();
  void aMissComesBackInTheNextRound();
  void nothingDueSaysWhen_data();
  void nothingDueSaysWhen();
  void f3OnlyWhileTheDrillWaits_data();
  void f3OnlyWhileTheDrillWaits();
  void menuEntryStartsIt();
  void settingsKeptAndReadBack();
  void retentionSetsTheDueDate();
  void cancelKeepsTheSettings();
  void resetRestoresTheDefaults();
};

namespace {

// Today is a Wednesday.
std::string Today() { return "2026-12-16"; }

const QString kDone = QStringLiteral("今日の復習を終えました。");
const QString kRoundOver = QStringLiteral("　　　　　詠み終えました。　　　　　");

// The verses of the poems the fixtures ask, upper and lower.
const std::map<int, std::pair<QString, QString>> kVerses = {
    {3, {"あしびきの やまどりのをの しだりをの", "ながながしよを ひとりかもねむ"}},
    {5, {"おくやまに もみぢふみわけ なくしかの", "こゑきくときぞ あきはかなしき"}},
    {6, {"かささぎの わたせるはしに おくしもの", "しろきをみれば よぞふけにける"}},
    {12, {"あまつかぜ くものかよひぢ ふきとぢよ", "をとめのすがた しばしとどめむ"}},
    {14, {"みちのくの しのぶもぢずり たれゆゑに", "みだれそめにし われならなくに"}},
    {30, {"ありあけの つれなくみえし わかれより", "あかつきばかり うきものはなし"}},
};

QString LogPath(const Harness& h) { return QDir(h.Dir()).filePath(QStringLiteral("Pivra100.reviews.sqlite")); }

std::vector<reviewlog::Entry> Rows(const Harness& h) {
  return reviewlog::Log(QFile::encodeName(LogPath(h)).toStdString()).All();
}

using Judged = LogRow;

// A log as earlier days left it; each poem's last row says when it is due.
void WriteLog(const Harness& h, const std::vector<Judged>& judged) { WriteReviewLog(h.Dir(), judged); }

// The set 青 (3 5 6 12 14 24 30 31 50 57 61 62 69 70 74 75 76 82 91 100), two new poems a day.
// Upper verse first: 3 overdue, 12 missed yesterday and due today, 5 known Easy yesterday and
// due in nine days, 50 first judged today (one of today's two new poems), 1 due but not in the
// set. Lower verse first: 30 overdue. Never judged: every other poem.
const std::vector<Judged> kFixture = {
    {Order::A, 3, "2026-12-10", "2026-12-14"}, {Order::A, 12, "2026-12-15", "2026-12-16"},
    {Order::A, 5, "2026-12-15", "2026-12-25"}, {Order::A, 50, "2026-12-16", "2026-12-18"},
    {Order::A, 1, "2026-12-01", "2026-12-05"}, {Order::B, 30, "2026-12-11", "2026-12-12"},
};
const QByteArray kBlue = "[Pivra100.Review]\r\nSet=colour1\r\nRetention=90\r\nNewPerDay=2\r\n";

// The drill: range 1 only, every poem done but 23, round 3.
QByteArray Drill(const std::vector<std::pair<QString, QString>>& extra = {}) {
  std::vector<std::pair<QString, QString>> keys = {{"Round", "3"}};
  for (const auto& e : extra) keys.push_back(e);
  return IniWithOnlyPoem(23, keys);
}

// Answers the poem on screen after its whole question and judges it; returns the question.
QString AnswerAndJudge(Harness& h, TStudyFrm* f, bool correct) {
  const QString question = f->EdtKAMI->text();
  h.Press(Qt::Key_Return);  // 下の句 (or 上の句)
  h.Click(correct ? f->BtnSUC : f->BtnFAIL);
  return question;
}

// The poem whose verse was asked, in the order.
int PoemOf(const QString& question, Order order) {
  for (const auto& [n, v] : kVerses)
    if ((order == Order::A ? v.first : v.second) == question) return n;
  return 0;
}

QMenu* OpenWindowMenu(TStudyFrm* f) {
  QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : f;
  QTest::keyClick(at, Qt::Key_Menu);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* Entry(QMenu* menu, const QString& startsWith) {
  for (QAction* a : menu->actions())
    if (a->text().startsWith(startsWith)) return a;
  return nullptr;
}

// Chooses the entry by keyboard: Down until it is the active one, then Enter.
void Choose(QMenu* menu, QAction* entry) {
  for (int i = 0; i < 40 && menu->activeAction() != entry; ++i) QTest::keyClick(menu, Qt::Key_Down);
  QVERIFY(menu->activeAction() == entry);
  QTest::keyClick(menu, Qt::Key_Return);
}

// Opens 復習の設定… from the window's menu by keyboard and runs `inside` on the dialog.
void WithSettingsDialog(TStudyFrm* f, const std::function<void(QDialog*)>& inside) {
  bool ran = false;
  std::function<void(int)> attempt;
  attempt = [&](int tries) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (tries > 0) QTimer::singleShot(0, [&, tries] { attempt(tries - 1); });
      return;
    }
    ran = true;
    inside(dialog);
    if (dialog->isVisible()) dialog->reject();
  };
  QMenu* menu = OpenWindowMenu(f);
  QVERIFY(menu);
  QAction* entry = Entry(menu, QStringLiteral("復習の設定…"));
  QVERIFY(entry);
  QVERIFY(entry->isEnabled());
  QTimer::singleShot(0, [&] { attempt(100); });
  Choose(menu, entry);
  QVERIFY(ran);
}

}  // namespace

void TestReview::init() { record::SetToday(&Today); }
void TestReview::cleanup() { record::SetToday(nullptr); }

void TestReview::asksTheDuePoemsOfTheSet_data() {
  QTest::addColumn<int>("yomijun");
  QTest::addColumn<QList<int>>("asked");  // ascending
  // Due: 3 (overdue), 12 (missed yesterday); new: 6 alone, since 50 was new today. Not 5 (Easy
  // yesterday), 1 (not 青), 30 (the other order), nor 14 and on (past today's two new ones).
  QTest::newRow("upper verse first") << 1 << QList<int>{3, 6, 12};
  // Due: 30; new: 3 and 5, the first two never judged in this order.
  QTest::newRow("lower verse first") << 0 << QList<int>{3, 5, 30};
}

void TestReview::asksTheDuePoemsOfTheSet() {
  QFETCH(int, yomijun);
  QFETCH(QList<int>, asked);
  const Order order = yomijun == 1 ? Order::A : Order::B;
  Harness h;
  h.WriteIni(Drill({{"Yomijun", QString::number(yomijun)}}) + kBlue);
  WriteLog(h, kFixture);
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  QCOMPARE(f->ReviewDueCount(), asked.size());
  h.Press(Qt::Key_F3);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("0"));
  QCOMPARE(QApplication::focusWidget(), f->BtnANSWER);
  QList<int> poems;
  for (int i = 0; i < asked.size(); ++i) {
    QVERIFY(h.messages.empty());
    poems << PoemOf(AnswerAndJudge(h, f, true), order);
  }
  std::sort(poems.begin(), poems.end());
  QCOMPARE(poems, asked);
  QCOMPARE(h.MessageTexts(), QStringList{kDone});
  QCOMPARE(h.beeps, 0);
  // The drill as it was, waiting for 開始.
  QCOMPARE(DrillView(f), before);
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  // A row per answer, each the review's, in the order asked.
  QList<int> logged;
  for (const reviewlog::Entry& e : Rows(h)) {
    if (e.day != "2026-12-16" || e.poem == 50) continue;  // the fixture's own
    QCOMPARE(e.source, reviewlog::Source::Review);
    QCOMPARE(e.order, order);
    QVERIFY(e.correct);
    logged << e.poem;
  }
  std::sort(logged.begin(), logged.end());
  QCOMPARE(logged, asked);
  // Nothing is left for today.
  QCOMPARE(f->ReviewDueCount(), 0);
}

void TestReview::aMissComesBackInTheNextRound() {
  Harness h;
  h.WriteIni(Drill() + kBlue);
  WriteLog(h, kFixture);
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  h.Press(Qt::Key_F3);
  const int missed = PoemOf(AnswerAndJudge(h, f, false), Order::A);
  QVERIFY(missed != 0);
  AnswerAndJudge(h, f, true);
  AnswerAndJudge(h, f, true);
  // The round is over as a drill's round is; the review waits for 開始.
  QCOMPARE(h.MessageTexts(), QStringList{kRoundOver});
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
  QCOMPARE(ButtonStates(f), QStringLiteral("START=on* ANSWER=off SUC=off FAIL=off SET=on QUIT=on"));
  // F3 is no second review while this one waits.
  h.Press(Qt::Key_F3);
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
  h.Press(Qt::Key_Return);  // 開始: the second round asks the miss alone
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 2"));
  QCOMPARE(PoemOf(f->EdtKAMI->text(), Order::A), missed);
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("3"));
  QCOMPARE(f->EdtSUC->text(), QStringLiteral("2"));
  AnswerAndJudge(h, f, true);
  QCOMPARE(h.MessageTexts(), QStringList({kRoundOver, kDone}));
  QCOMPARE(DrillView(f), before);
  // Four rows of the review: the miss, the two others, the miss again, right.
  QString rows;
  for (const reviewlog::Entry& e : Rows(h))
    if (e.source == reviewlog::Source::Review) rows += QStringLiteral("%1%2 ").arg(e.poem).arg(e.correct ? "+" : "-");
  QVERIFY2(rows.startsWith(QStringLiteral("%1- ").arg(missed)), qPrintable(rows));
  QVERIFY2(rows.endsWith(QStringLiteral(" %1+ ").arg(missed)), qPrintable(rows));
  QCOMPARE(rows.count(QLatin1Char(' ')), 4);
}

void TestReview::nothingDueSaysWhen_data() {
  QTest::addColumn<QByteArray>("review");
  QTest::addColumn<int>("yomijun");
  QTest::addColumn<QString>("message");
  QTest::newRow("no new poems: the next of those judged")
      << QByteArray("[Pivra100.Review]\r\nSet=colour1\r\nNewPerDay=0\r\n") << 1
      << QStringLiteral("今日の復習はありません。次は2026年12月18日（金）です。");
  QTest::newRow("today's new poems done: tomorrow")
      << QByteArray("[Pivra100.Review]\r\nSet=colour1\r\nNewPerDay=1\r\n") << 1
      << QStringLiteral("今日の復習はありません。次は明日、2026年12月17日（木）です。");
  QTest::newRow("no new poems, none judged")
      << QByteArray("[Pivra100.Review]\r\nSet=colour2\r\nNewPerDay=0\r\n") << 1
      << QStringLiteral(
             "今日の復習はありません。組「桃」の歌はまだどれも答えたことがなく、新しい歌は1日0首の設定です。");
  QTest::newRow("a set of the upper verse, lower verse first")
      << QByteArray("[Pivra100.Review]\r\nSet=sound1\r\n") << 0
      << QStringLiteral(
             "今日の復習はありません。復習する組「一枚札 "
             "むすめふさほせ」には、この詠み順で出す歌がありません。");
}

void TestReview::nothingDueSaysWhen() {
  QFETCH(QByteArray, review);
  QFETCH(int, yomijun);
  QFETCH(QString, message);
  Harness h;
  h.WriteIni(Drill({{"Yomijun", QString::number(yomijun)}}) + review);
  // Nothing due today: 3 and 12 judged today (50 is today's one new poem), 5 due on the 18th.
  WriteLog(h, {{Order::A, 3, "2026-12-16", "2026-12-20"},
               {Order::A, 12, "2026-12-16", "2026-12-19"},
               {Order::A, 5, "2026-12-15", "2026-12-18"},
               {Order::A, 50, "2026-12-16", "2026-12-21"}});
  TStudyFrm* f = h.Open();
  const QString before = DrillView(f);
  QCOMPARE(f->ReviewDueCount(), 0);
  h.Press(Qt::Key_F3);
  QCOMPARE(h.MessageTexts(), QStringList{message});
  QCOMPARE(h.messages.back().kind, platform::MessageKind::Plain);
  // The drill waits as before.
  QCOMPARE(DrillView(f), before);
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  QVERIFY(!f->SideDrillRunning());
}

void TestReview::f3OnlyWhileTheDrillWaits_data() {
  QTest::addColumn<QString>("when");
  QTest::addColumn<bool>("acts");
  QTest::newRow("waiting for 開始") << "S0" << true;
  QTest::newRow("a question shown") << "question" << false;
  QTest::newRow("the answer shown") << "answer" << false;
  QTest::newRow("the settings view") << "settings" << false;
  QTest::newRow("a practice waiting for its next round") << "practice" << false;
  QTest::newRow("after the settings' OK") << "after OK" << true;
}

// F3 acts exactly when the menu's entry is on: only while the drill waits for 開始.
void TestReview::f3OnlyWhileTheDrillWaits() {
  QFETCH(QString, when);
  QFETCH(bool, acts);
  Harness h;
  // 3 and 6 missed, for the practice, which draws from 青 too.
  h.WriteIni(Drill() + kBlue + "[Pivra100.Record]\r\nA3=1,0\r\nA6=1,0\r\n");
  WriteLog(h, kFixture);
  TStudyFrm* f = h.Open();
  if (when == "question") {
    h.Press(Qt::Key_Return);  // 開始
  } else if (when == "answer") {
    h.Press(Qt::Key_Return);  // 開始
    h.Press(Qt::Key_Return);  // 下の句
  } else if (when == "settings") {
    h.Click(f->BtnSET);
  } else if (when == "after OK") {
    h.Click(f->BtnSET);
    h.Click(f->BtnOK);
  } else if (when == "practice") {
    f->StartPractice(Order::A);
    AnswerAndJudge(h, f, false);
    AnswerAndJudge(h, f, true);
    QCOMPARE(h.MessageTexts(), QStringList{kRoundOver});
    QVERIFY(f->BtnSTART->isEnabled());
  }
  // The menu's entry, with its key, is on exactly when F3 acts.
  QMenu* menu = OpenWindowMenu(f);
  QVERIFY(menu);
  QAction* entry = Entry(menu, QStringLiteral("今日の復習"));
  QVERIFY(entry);
  QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F3));
  QCOMPARE(entry->isEnabled(), acts);
  QCOMPARE(entry->text(), acts ? QStringLiteral("今日の復習 3首") : QStringLiteral("今日の復習"));
  menu->close();
  const QString view = DrillView(f);
  const size_t messages = h.messages.size();
  h.Press(Qt::Key_F3);
  if (acts) {
    QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
    QVERIFY(f->SideDrillRunning());
  } else {
    QCOMPARE(DrillView(f), view);
    QCOMPARE(h.messages.size(), messages);
    QVERIFY(when == "practice" ? f->EdtROUND->text() == QStringLiteral("苦手 1") : !f->SideDrillRunning());
  }
}

// Chosen from the window's menu by keyboard, 今日の復習 starts as F3 does.
void TestReview::menuEntryStartsIt() {
  Harness h;
  h.WriteIni(Drill() + kBlue);
  WriteLog(h, kFixture);
  TStudyFrm* f = h.Open();
  QMenu* menu = OpenWindowMenu(f);
  QVERIFY(menu);
  QAction* entry = Entry(menu, QStringLiteral("今日の復習"));
  QVERIFY(entry);
  Choose(menu, entry);
  QTRY_COMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
  QVERIFY(kVerses.count(PoemOf(f->EdtKAMI->text(), Order::A)) == 1);
}

// The dialog, by keyboard: the set, the retention, new poems a day; OK keeps them for the save,
// the next start reads them, and the review asks from them.
void TestReview::settingsKeptAndReadBack() {
  Harness h;
  h.WriteIni(Drill());
  TStudyFrm* f = h.Open();
  h.Close();
  const QByteArray untouched = Section(h.ReadIni(), "[Pivra100]");
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Review]"), QByteArray());  // defaults: no section
  f = h.Open();
  WithSettingsDialog(f, [&](QDialog* d) {
    QCOMPARE(d->windowTitle(), QStringLiteral("復習の設定"));
    auto* set = d->findChild<QComboBox*>(QStringLiteral("ReviewSet"));
    auto* retention = d->findChild<QSpinBox*>(QStringLiteral("ReviewRetention"));
    auto* perDay = d->findChild<QSpinBox*>(QStringLiteral("ReviewNewPerDay"));
    QVERIFY(set && retention && perDay);
    QCOMPARE(set->accessibleName(), QStringLiteral("復習する歌の組"));
    QCOMPARE(retention->accessibleName(), QStringLiteral("思い出せる確率の目標（パーセント）"));
    QCOMPARE(perDay->accessibleName(), QStringLiteral("新しい歌、1日に（首）"));
    QCOMPARE(set->currentText(), QStringLiteral("範囲の歌"));
    QCOMPARE(retention->value(), 90);
    QCOMPARE(perDay->value(), 10);
    QCOMPARE(retention->minimum(), 70);
    QCOMPARE(retention->maximum(), 99);
    QCOMPARE(perDay->minimum(), 0);
    QCOMPARE(perDay->maximum(), 100);
    // Every set of either order is offered, in a list's order.
    QStringList names;
    for (int i = 0; i < set->count(); ++i) names << set->itemText(i);
    QCOMPARE(names, (QStringList{"範囲の歌",
                                 "百首",
                                 "青",
                                 "桃",
                                 "黄",
                                 "緑",
                                 "橙",
                                 "1字決まり",
                                 "2字決まり",
                                 "3字決まり",
                                 "4字決まり",
                                 "5字決まり",
                                 "6字決まり（上の句から）",
                                 "7字決まり（下の句から）",
                                 "8字決まり（下の句から）",
                                 "一枚札 むすめふさほせ（上の句から）",
                                 "二枚札 うつしもゆ（上の句から）",
                                 "三枚札 いちひき（上の句から）",
                                 "四枚札 はやよか（上の句から）",
                                 "五枚札 み（上の句から）",
                                 "六枚札 たこ（上の句から）",
                                 "七枚札 おわ（上の句から）",
                                 "八枚札 な（上の句から）",
                                 "十六枚札 あ（上の句から）"}));
    // By keys alone: the set has the focus; Tab goes on to the two numbers.
    QTRY_COMPARE(QApplication::focusWidget(), set);
    for (int i = 0; i < 3; ++i) QTest::keyClick(set, Qt::Key_Down);  // 範囲の歌 → 桃
    QCOMPARE(set->currentText(), QStringLiteral("桃"));
    QTest::keyClick(set, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), retention);
    retention->selectAll();
    QTest::keyClicks(retention, QStringLiteral("85"));
    QTest::keyClick(retention, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), perDay);
    perDay->selectAll();
    QTest::keyClicks(perDay, QStringLiteral("1"));
    QTest::keyClick(perDay, Qt::Key_Return);  // OK
    QVERIFY(!d->isVisible());
  });
  // The focus back where it was; asked from 桃 (1 4 13 16 22 …) with one new poem: poem 1.
  QTRY_COMPARE(QApplication::focusWidget(), f->BtnSTART);
  QCOMPARE(f->ReviewDueCount(), 1);
  h.Press(Qt::Key_F3);
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("あきのたの かりほのいほの とまをあらみ"));
  h.Close();
  const QByteArray file = h.ReadIni();
  QCOMPARE(Section(file, "[Pivra100]"), untouched);  // the drill's keys as they were
  QCOMPARE(Section(file, "[Pivra100.Review]"),
           QByteArray("[Pivra100.Review]\r\nSet=colour2\r\nRetention=85\r\nNewPerDay=1\r\n"));
  // Read back at the next start, and shown by the dialog.
  f = h.Open();
  WithSettingsDialog(f, [&](QDialog* d) {
    QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("ReviewSet"))->currentText(), QStringLiteral("桃"));
    QCOMPARE(d->findChild<QSpinBox*>(QStringLiteral("ReviewRetention"))->value(), 85);
    QCOMPARE(d->findChild<QSpinBox*>(QStringLiteral("ReviewNewPerDay"))->value(), 1);
  });
}

// The retention chosen is the one the scheduler uses: the same answer to a new poem falls due
// later when a lower chance of recall is enough.
void TestReview::retentionSetsTheDueDate() {
  std::map<int, std::string> due;
  for (int retention : {70, 99}) {
    Harness h;
    h.WriteIni(
        Drill() +
        QStringLiteral("[Pivra100.Review]\r\nSet=all\r\nRetention=%1\r\nNewPerDay=1\r\n").arg(retention).toLatin1());
    TStudyFrm* f = h.Open();
    h.Press(Qt::Key_F3);
    QCOMPARE(f->EdtKAMI->text(), QStringLiteral("あきのたの かりほのいほの とまをあらみ"));
    AnswerAndJudge(h, f, true);  // right after the whole verse
    const std::vector<reviewlog::Entry> rows = Rows(h);
    QCOMPARE(rows.size(), size_t{1});
    due[retention] = rows[0].due;
  }
  QVERIFY2(due[70] > due[99], (due[70] + " " + due[99]).c_str());
  QVERIFY(due[99] > "2026-12-16");
}

void TestReview::cancelKeepsTheSettings() {
  Harness h;
  h.WriteIni(Drill() + kBlue);
  TStudyFrm* f = h.Open();
  WithSettingsDialog(f, [&](QDialog* d) {
    auto* set = d->findChild<QComboBox*>(QStringLiteral("ReviewSet"));
    QCOMPARE(set->currentText(), QStringLiteral("青"));
    QTest::keyClick(set, Qt::Key_Down);
    QTest::keyClick(set, Qt::Key_Escape);  // キャンセル
    QVERIFY(!d->isVisible());
  });
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Review]"), kBlue);
}

// 初期化する writes the review's defaults, and the close after it keeps them.
void TestReview::resetRestoresTheDefaults() {
  Harness h;
  h.WriteIni(Drill() + kBlue);
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->BtnCLEAR);
  const QByteArray defaults("[Pivra100.Review]\r\nSet=ranges\r\nRetention=90\r\nNewPerDay=10\r\n");
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Review]"), defaults);
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Review]"), defaults);
}

QTEST_MAIN(TestReview)
#include "test_review.moc"
