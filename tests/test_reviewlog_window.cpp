// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review log in the real window: a row for each judgement before the next poem shows,
// with the kana, the 決まり字 and the reaction from the key's own time; a screen reader's press
// flagged; recording off; the reset keeps the log; a log that cannot be written or read told
// once while the drill goes on and the settings file is saved as always.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/log/ReviewLog.h"
#include "support/Harness.h"
#include "tests/support/SqliteShell.h"
#include "window/RecordView.h"

using record::Order;

class TestReviewLogWindow : public QObject {
  Q_OBJECT

 private slots:
  void rowBeforeTheNextPoem();
  void reactionFromTheKeysOwnTime();
  void screenReaderPressFlagged();
  void schedulerStateOnTheRow();
  void recordingOffLogsNothing();
  void resetKeepsTheLog();
  void eraseEmptiesTheLog_data();
  void eraseEmptiesTheLog();
  void failureToldOnceDrillGoesOn_data();
  void failureToldOnceDrillGoesOn();
};

namespace {

QString LogPath(const Harness& h) { return QDir(h.Dir()).filePath(QStringLiteral("Pivra100.reviews.sqlite")); }

std::vector<reviewlog::Entry> Rows(const Harness& h) {
  return reviewlog::Log(QFile::encodeName(LogPath(h)).toStdString()).All();
}

void PostEnterAt(QWidget* target, uint32_t tick) {
  auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  press->setTimestamp(tick);
  QCoreApplication::postEvent(target, press);
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

}  // namespace

// Every judgement, right or wrong, is in the database when the next poem's first kana appears.
void TestReviewLogWindow::rowBeforeTheNextPoem() {
  Harness h;
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  std::vector<int> asked;
  std::vector<size_t> rowsAtFirstKana;
  kami.onChange = [&](const QString& t) {
    if (t.size() != 1) return;
    asked.push_back(St().UtaNo);
    rowsAtFirstKana.push_back(Rows(h).size());
  };
  h.Press(Qt::Key_Return);  // 開始
  const bool judgements[] = {true, false, false, true, true};
  for (bool right : judgements) {
    h.Press(Qt::Key_Return);  // 下の句
    if (right)
      h.Click(f->BtnSUC);
    else
      h.Press(Qt::Key_Return);  // はずれ holds the focus
  }
  QCOMPARE(rowsAtFirstKana, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
  const std::vector<reviewlog::Entry> rows = Rows(h);
  QCOMPARE(rows.size(), size_t{5});
  for (size_t i = 0; i < rows.size(); ++i) {
    QCOMPARE(rows[i].poem, asked[i]);
    QCOMPARE(rows[i].correct, judgements[i]);
    QCOMPARE(rows[i].order, Order::A);
    QCOMPARE(rows[i].source, reviewlog::Source::Drill);
    QCOMPARE(rows[i].day, record::Today());
    QVERIFY(!rows[i].handlerTime);
  }
}

// Poem 1 (あきの, three kana tell it), the answer key down 300 ms into the pause after the first
// phrase and handled only once the next kana is on screen: the row holds the five kana shown
// when it went down, the 決まり字's 3, and the time from the first kana to the key's own time.
void TestReviewLogWindow::reactionFromTheKeysOwnTime() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  uint32_t firstKana = 0, pressedAt = 0;
  kami.onChange = [&](const QString& t) {
    if (t.size() == 1) firstKana = h.clock.now;
    if (t == QStringLiteral("あきのたの ")) pressedAt = h.clock.now + 300;
    if (t == QStringLiteral("あきのたの か")) PostEnterAt(f->BtnANSWER, pressedAt);
  };
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  const std::vector<reviewlog::Entry> rows = Rows(h);
  QCOMPARE(rows.size(), size_t{1});
  QCOMPARE(rows[0].poem, 1);
  QCOMPARE(rows[0].kana, 5);
  QCOMPARE(rows[0].kimariji, 3);
  QVERIFY(pressedAt != 0 && firstKana != 0);
  QVERIFY(!rows[0].handlerTime);
  QCOMPARE(rows[0].reactionMs, std::optional<int32_t>(int32_t(pressedAt - firstKana)));
  // Five kana at 151 ms each (the wait passes the pace), then 300 ms into the pause.
  QCOMPARE(rows[0].reactionMs, std::optional<int32_t>(5 * 151 + 300));
}

// A screen reader's press has no event time: the handler's time is taken and the row says so.
void TestReviewLogWindow::screenReaderPressFlagged() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  uint32_t firstKana = 0;
  kami.onChange = [&](const QString& t) {
    if (t.size() == 1) firstKana = h.clock.now;
  };
  h.Press(Qt::Key_Return);  // the whole question is shown
  const uint32_t shown = h.clock.now;
  h.clock.now += 5000;  // the user listens for five seconds, then presses through the reader
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->BtnANSWER);
  QVERIFY(a && a->actionInterface());
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QTRY_VERIFY(!f->EdtSHIMO->text().isEmpty());
  h.Click(f->BtnSUC);
  const std::vector<reviewlog::Entry> rows = Rows(h);
  QCOMPARE(rows.size(), size_t{1});
  QVERIFY(rows[0].handlerTime);
  QCOMPARE(rows[0].reactionMs, std::optional<int32_t>(int32_t(shown + 5000 - firstKana)));
}

// The row carries the scheduler's memory after the judgement, and the window's memory of the
// poem is the same: a first Again is due tomorrow.
void TestReviewLogWindow::schedulerStateOnTheRow() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(30, {{"Yomijun", "0"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  h.Press(Qt::Key_Return);  // はずれ
  const std::vector<reviewlog::Entry> rows = Rows(h);
  QCOMPARE(rows.size(), size_t{1});
  QCOMPARE(rows[0].order, Order::B);
  QCOMPARE(rows[0].poem, 30);
  QCOMPARE(rows[0].difficulty, 6.4133);  // w4: the difficulty of a first Again
  QCOMPARE(rows[0].stability, 0.212);    // w0
  const auto today = schedule::DayNumber(record::Today());
  QVERIFY(today);
  QCOMPARE(rows[0].due, schedule::DateOf(*today + 1));
  const schedule::Memory m = St().Deck.At(Order::B, 30);
  QVERIFY(m.seen);
  QCOMPARE(m.dueDay, *today + 1);
  QVERIFY(!St().Deck.At(Order::A, 30).seen);
  // The next start reads it back from the log.
  h.Close();
  h.Open();
  QCOMPARE(St().Deck.At(Order::B, 30), m);
}

void TestReviewLogWindow::recordingOffLogsNothing() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(5, {{"SavePref", "0"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  h.Close();
  QVERIFY(!QFile::exists(LogPath(h)));
  QVERIFY(h.messages.empty());
}

// 初期化する clears the drill's results, not the review log nor what it says.
void TestReviewLogWindow::resetKeepsTheLog() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(5));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  QCOMPARE(Rows(h).size(), size_t{1});
  const schedule::Memory m = St().Deck.At(Order::A, 5);
  QVERIFY(m.seen);
  h.Click(f->BtnSET);
  h.Click(f->BtnCLEAR);
  QCOMPARE(St().UtaStatusA[5].Correct, uint8_t{0});  // the drill starts again
  QCOMPARE(Rows(h).size(), size_t{1});
  QCOMPARE(St().Deck.At(Order::A, 5), m);
}

void TestReviewLogWindow::eraseEmptiesTheLog_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("はい") << true;
  QTest::newRow("いいえ") << false;
}

// 成績を消す… in the 成績 window, answered はい, empties the review log at once and forgets what the
// scheduler knew; いいえ keeps both.
void TestReviewLogWindow::eraseEmptiesTheLog() {
  QFETCH(bool, yes);
  Harness h;
  h.answerYes = yes;
  h.WriteIni(IniWithOnlyPoem(5));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  QCOMPARE(Rows(h).size(), size_t{1});
  bool ran = false;
  WhileRecordOpen(
      [](QWidget* w) {
        auto* view = qobject_cast<RecordView*>(w);
        QVERIFY(view);
        QTest::mouseClick(view->EraseButton(), Qt::LeftButton);
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QCOMPARE(Rows(h).size(), size_t(yes ? 0 : 1));
  QCOMPARE(St().Deck.At(Order::A, 5).seen, !yes);
  QVERIFY(QFile::exists(LogPath(h)));
  h.Close();
  h.Open();
  QCOMPARE(St().Deck.At(Order::A, 5).seen, !yes);
}

void TestReviewLogWindow::failureToldOnceDrillGoesOn_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("atStart");  // told when the log is read at start-up
  QTest::newRow("corrupt") << "corrupt" << true;
  QTest::newRow("newer version") << "newer" << true;
  QTest::newRow("locked") << "locked" << false;
  QTest::newRow("unwritable: a folder in its place") << "folder" << true;
}

// Three judgements with a log that cannot be written: one message, naming the file; every
// poem asked and counted; the settings file saved with its record as without a log.
void TestReviewLogWindow::failureToldOnceDrillGoesOn() {
  QFETCH(QString, kind);
  QFETCH(bool, atStart);
  QVERIFY2(!Sqlite().isEmpty(), "sqlite3 (the command-line shell) is needed");
  Harness h;
  const QString path = LogPath(h);
  QProcess holder;
  if (kind == "corrupt") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x33'));
  } else if (kind == "newer") {
    RunSql(path, "PRAGMA application_id=1350988385; PRAGMA user_version=7; CREATE TABLE judgement(x)");
  } else if (kind == "locked") {
    {
      reviewlog::Log log(QFile::encodeName(path).toStdString());
      reviewlog::Entry e;
      e.day = "2026-01-01";
      e.poem = 99;
      e.difficulty = 5;
      e.stability = 1;
      e.due = "2026-01-02";
      std::string why;
      QVERIFY(log.Append(e, &why));
    }
    holder.start(Sqlite(), {path});
    QVERIFY(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE; INSERT INTO judgement SELECT * FROM judgement WHERE 0; SELECT 'held';\n");
    QVERIFY(holder.waitForReadyRead(10000));
  } else if (kind == "folder") {
    QVERIFY(QDir().mkdir(path));
  }
  const QByteArray before = QFileInfo(path).isFile() ? [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }()
                                                     : QByteArray();
  h.WriteIni(IniWith({{"Uta1", "1"}, {"Uta2", "0"}, {"Uta3", "0"}, {"Uta4", "0"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(h.messages.size(), size_t(atStart ? 1 : 0));
  h.Press(Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    h.Press(Qt::Key_Return);
    h.Click(f->BtnSUC);
  }
  QCOMPARE(St().AskCount, 4);  // the fourth poem is being asked
  QCOMPARE(St().SucCount, 3);
  QCOMPARE(h.messages.size(), size_t{1});
  const platform::MessageRequest& m = h.messages[0];
  QCOMPARE(m.kind, platform::MessageKind::Error);
  QVERIFY2(m.text.startsWith(QStringLiteral("復習の記録 ") + QDir::toNativeSeparators(path)), qPrintable(m.text));
  QVERIFY2(m.text.contains(QStringLiteral("練習はこのまま続けられます")), qPrintable(m.text));
  int judged = 0;
  for (int n = 1; n <= 25; ++n) judged += St().Record.At(Order::A, n).judged;
  QCOMPARE(judged, 3);
  if (holder.state() == QProcess::Running) {
    // The lock goes: what waited is written with the next judgement, nothing lost.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    h.Click(f->BtnSUC);
    QCOMPARE(Rows(h).size(), size_t{1 + 4});
  }
  h.Close();
  // The close still saved the settings file, its record included.
  const QByteArray ini = h.ReadIni();
  QVERIFY(ini.contains("[Pivra100.Record]\r\n"));
  QVERIFY(ini.contains("\r\nRound=1\r\n"));
  QCOMPARE(h.messages.size(), size_t{1});
  // Nothing was written into a file that is not ours to write.
  if (kind == "corrupt" || kind == "newer") {
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), before);
  }
}

QTEST_MAIN(TestReviewLogWindow)
#include "test_reviewlog_window.moc"
