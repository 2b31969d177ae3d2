// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 record in the real window: how early an answer was asked for, recording off, the
// reset, and the 成績 window opened by its key and menus, read as a screen reader reads it.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "support/ControlNames.h"
#include "support/Harness.h"
#include "support/ReviewLogRows.h"
#include "window/RecordView.h"

using record::Order;

class TestRecordWindow : public QObject {
  Q_OBJECT

 private slots:
  void kanaSeenAtTheAnswer_data();
  void kanaSeenAtTheAnswer();
  void recordingOffLeavesTheRecordAlone();
  void resetAndRestartKeepTheRecord();
  void eraseAsksFirst_data();
  void eraseAsksFirst();
  void eraseBoxDefaultsToNo();
  void windowReadThroughAccessibility();
  void displayWaitsWhileTheWindowIsOpen();
  void contextMenus();
  void heldEnterClosesTheWindowOnly();
  void endOfSessionClosesTheWindowAndSaves();
  void daysThroughTheDrill();
  void missAfterRightThroughTheDrill();
  void enterAtOnceAfterTheAnswer_data();
  void enterAtOnceAfterTheAnswer();
  void aGuessStaysWeak();
  void countsFollowTheConfirmedRanges_data();
  void countsFollowTheConfirmedRanges();
  void reviewPageFromTheLog_data();
  void reviewPageFromTheLog();
  void reviewButton_data();
  void reviewButton();
};

namespace {

std::string TestDay() { return "2026-12-16"; }

// A key press that went down at the given tick of the test's clock, delivered with the other
// waiting events (at the display's next step), as the window system delivers a user's key.
void PostEnterAt(QWidget* target, uint32_t tick) {
  auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  press->setTimestamp(tick);
  QCoreApplication::postEvent(target, press);
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
}

// The accessible name of every descendant of the interface, depth first.
void Names(QAccessibleInterface* a, QStringList* out) {
  for (int i = 0; i < a->childCount(); ++i) {
    QAccessibleInterface* c = a->child(i);
    if (!c) continue;
    *out << c->text(QAccessible::Name);
    Names(c, out);
  }
}

}  // namespace

void TestRecordWindow::kanaSeenAtTheAnswer_data() {
  QTest::addColumn<QString>("when");      // the question's text when the key goes down
  QTest::addColumn<int>("pressLater");    // the key went down this many ms after that text
  QTest::addColumn<QByteArray>("value");  // A1 after a correct judgement
  // Poem 1: あきのたの かりほのいほの とまをあらみ, 18 kana.
  QTest::newRow("after the whole question") << QString() << 0 << QByteArray("1,1,18,18");
  QTest::newRow("at the third kana") << QStringLiteral("あきの") << 0 << QByteArray("1,1,3,3");
  // During the long pause after the blank the key is handled only once か is on screen; the
  // key's own time says it went down while five kana were shown.
  QTest::newRow("in the pause after a phrase") << QStringLiteral("あきのたの ") << 300 << QByteArray("1,1,5,5");
}

void TestRecordWindow::kanaSeenAtTheAnswer() {
  QFETCH(QString, when);
  QFETCH(int, pressLater);
  QFETCH(QByteArray, value);
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  bool posted = false;
  kami.onChange = [&](const QString& t) {
    if (posted || when.isEmpty() || t != when) return;
    posted = true;
    const uint32_t at = h.clock.now + uint32_t(pressLater);
    if (pressLater == 0) {
      PostEnterAt(f->BtnANSWER, at);
    } else {
      // Delivered at the step that shows the next kana, after the pause.
      kami.onChange = [&, at](const QString& next) {
        if (next.size() == when.size() + 1) PostEnterAt(f->BtnANSWER, at);
      };
    }
  };
  h.Press(Qt::Key_Return);                      // start: the question runs to its end, the answer inside it if asked
  if (when.isEmpty()) h.Press(Qt::Key_Return);  // the answer after the whole question
  QCOMPARE(f->EdtSHIMO->text(), QStringLiteral("わがころもでは つゆにぬれつつ"));
  h.Click(f->BtnSUC);
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), "[Pivra100.Record]\r\nA1=" + value + "\r\n");
}

void TestRecordWindow::recordingOffLeavesTheRecordAlone() {
  Harness h;
  const QByteArray record = "[Pivra100.Record]\r\nA5=3,2,4,4\r\nb9=1,0\r\n";
  h.WriteIni(IniWithOnlyPoem(5, {{"SavePref", "0"}}) + record);
  TStudyFrm* f = h.Open();
  QCOMPARE(St().Record.At(Order::A, 5).judged, 3);  // loaded all the same, kept as it is
  const record::Record before = St().Record;
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);  // judged, not recorded
  h.Press(Qt::Key_Return);
  h.Click(f->BtnFAIL);
  for (Order o : {Order::A, Order::B})
    for (int n = 1; n <= 100; ++n) QVERIFY2(St().Record.At(o, n) == before.At(o, n), qPrintable(QString::number(n)));
  bool ran = false;
  WhileRecordOpen(
      [](QWidget* view) {
        QStringList names;
        Names(QAccessible::queryAccessibleInterface(view), &names);
        QVERIFY2(names.join('|').contains(QStringLiteral("成績は記録していません")), qPrintable(names.join('|')));
        // The record is shown as it stands.
        QString five;
        for (const QString& n : names)
          if (n.startsWith(QStringLiteral("5番「おくやまに」猿丸大夫。"))) five = n;
        QVERIFY2(
            five.contains(QStringLiteral("。通算の記録：判定 3回、正解 2回。見えていた字数：最後 4字、最少 4字。")),
            qPrintable(five));
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), record);
}

// The restart after a finished drill and the reset (初期化する) are about the drill: the 成績
// record and its days are the learner's, and stay as they are, in memory and in the file.
void TestRecordWindow::resetAndRestartKeepTheRecord() {
  record::SetToday(TestDay);
  Harness h;
  h.WriteIni(IniWithOnlyPoem(30) + "[Pivra100.Record]\r\nA12=2,1,7,7\r\nOther=kept\r\n" +
             "[Pivra100.History]\r\n2026-12-01=2,1,0,0,0,0\r\n");
  TStudyFrm* f = h.Open();
  // The last poem of range 2 judged correct: well done, and the next start begins again.
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);
  h.Press(Qt::Key_Return);
  QVERIFY(h.MessageTexts().contains(QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　")));
  QCOMPARE(St().Record.At(Order::A, 12).judged, 2);  // the restart keeps the record
  QCOMPARE(St().Record.At(Order::A, 30).correct, 1);
  // Recorded at the close as it stands now, before the reset.
  const QByteArray record = "[Pivra100.Record]\r\nA12=2,1,7,7\r\nOther=kept\r\nA30=1,1,17,17\r\n";
  const QByteArray days = "[Pivra100.History]\r\n2026-12-01=2,1,0,0,0,0\r\n2026-12-16=1,1,0,0,0,0\r\n";
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), record);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.History]"), days);
  f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->BtnCLEAR);
  // The defaults are written at once; the two sections keep every byte.
  for (const char* key : {"\r\nRound=0\r\n", "\r\nUta1=1\r\n", "\r\nA30=0\r\n"}) QVERIFY(h.ReadIni().contains(key));
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), record);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.History]"), days);
  QCOMPARE(St().Record.At(Order::A, 12).judged, 2);
  QCOMPARE(St().Record.Days().Days().size(), size_t(2));
  h.Close();
  record::SetToday(nullptr);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), record);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.History]"), days);
}

namespace {
const QByteArray kErasable =
    "[Pivra100.Record]\r\nA12=2,1,7,7\r\nA12.last=2,0\r\nB7=1,0\r\nNote=mine\r\n"
    "[Pivra100.History]\r\n2026-12-01=2,1,0,1,0,0\r\n2026-12-02=3,3,1,0,0,0\r\n";
const QString kEraseQuestion = QStringLiteral(
    "成績を消しますか？\n"
    "・判定の記録：上の句から 1首、下の句から 1首（判定と正解の回数、見えていた字数、前回はずれ）\n"
    "・日ごとの記録：2日分\n"
    "消した成績は元に戻せません。ドリルの進み具合（済・未）と設定はそのまま残ります。");
}  // namespace

void TestRecordWindow::eraseAsksFirst_data() {
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("recording");
  QTest::newRow("いいえ keeps everything") << false << true;
  QTest::newRow("はい empties the record and the days") << true << true;
  QTest::newRow("はい with recording off") << true << false;
  QTest::newRow("いいえ with recording off") << false << false;
}

// 成績を消す… in the 成績 window asks what is lost; only はい empties the record of both orders
// and the days, in the window at once and in the file at the close. The drill keeps its
// progress and settings.
void TestRecordWindow::eraseAsksFirst() {
  QFETCH(bool, yes);
  QFETCH(bool, recording);
  Harness h;
  h.answerYes = yes;
  h.WriteIni(IniWith({{"SavePref", recording ? "1" : "0"}, {"A12", "1"}, {"Round", "4"}}) + kErasable);
  h.Open();
  bool ran = false;
  QString cellAfter, summaryAfter;
  bool eraseOnAfter = true;
  WhileRecordOpen(
      [&](QWidget* w) {
        auto* view = qobject_cast<RecordView*>(w);
        QVERIFY(view);
        QPushButton* erase = view->EraseButton();
        QCOMPARE(erase->text(), QStringLiteral("成績を消す…"));
        QVERIFY(erase->isEnabled());
        QTest::mouseClick(erase, Qt::LeftButton);
        cellAfter = view->Cell(12)->accessibleName();
        summaryAfter = view->Summary()->text();
        eraseOnAfter = erase->isEnabled();
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QCOMPARE(h.MessageTexts(), QStringList{kEraseQuestion});
  QCOMPARE(h.messages.front().kind, platform::MessageKind::Question);
  QCOMPARE(St().Record.Empty(), yes);
  QCOMPARE(St().Record.Days().Empty(), yes);
  QCOMPARE(cellAfter.contains(QStringLiteral("判定 2回")), !yes);
  QCOMPARE(summaryAfter.contains(QStringLiteral("苦手 1 首")), !yes);
  QCOMPARE(eraseOnAfter, !yes);  // nothing left to erase
  // The drill is untouched.
  QCOMPARE(St().UtaStatusA[12].Correct, uint8_t(recording ? 1 : 0));
  QCOMPARE(St().RoundNo, recording ? 4 : 0);
  h.Close();
  const QByteArray file = h.ReadIni();
  if (yes) {
    // The poems' keys and the days go; a key of the learner's own stays.
    QCOMPARE(Section(file, "[Pivra100.Record]"), QByteArray("[Pivra100.Record]\r\nNote=mine\r\n"));
    QCOMPARE(Section(file, "[Pivra100.History]"), QByteArray("[Pivra100.History]\r\n"));
  } else {
    QCOMPARE(file.mid(file.indexOf("[Pivra100.Record]")), kErasable);
  }
  // The next start shows what the file holds.
  h.Open();
  QCOMPARE(St().Record.Empty(), yes);
}

// The real box: はい and いいえ, いいえ the default, so Enter keeps the record.
void TestRecordWindow::eraseBoxDefaultsToNo() {
  Harness h;
  h.WriteIni(IniWith({}) + kErasable);
  h.Open();
  platform::SetMessageHook(nullptr);
  bool ran = false, asked = false;
  QStringList buttons;
  QString defaultButton;
  WhileRecordOpen(
      [&](QWidget* w) {
        auto* view = qobject_cast<RecordView*>(w);
        QVERIFY(view);
        QTimer::singleShot(0, [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return;
          asked = true;
          for (QAbstractButton* b : box->buttons()) buttons << b->text();
          if (box->defaultButton()) defaultButton = box->defaultButton()->text();
          QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(view->EraseButton(), Qt::LeftButton);
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran && asked);
  buttons.sort();
  QCOMPARE(buttons, (QStringList{QStringLiteral("いいえ"), QStringLiteral("はい")}));
  QCOMPARE(defaultButton, QStringLiteral("いいえ"));
  QVERIFY(!St().Record.Empty());
  QVERIFY(!St().Record.Days().Empty());
}

// A short drill with an early answer, then the 成績 window opened by its key and its cell for
// that poem read as a screen reader reads it; Esc closes it and the focus is where it was.
void TestRecordWindow::windowReadThroughAccessibility() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(87));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  kami.onChange = [&](const QString& t) {
    if (t == QStringLiteral("む")) PostEnterAt(f->BtnANSWER, h.clock.now);
  };
  h.Press(Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), f->BtnSUC);  // after an early answer
  h.Press(Qt::Key_Return);                           // correct: the round is over
  QCOMPARE(QApplication::focusWidget(), f->BtnSTART);
  bool ran = false;
  QString cell;
  WhileRecordOpen(
      [&](QWidget* view) {
        QCOMPARE(view->windowTitle(), QStringLiteral("成績"));
        QStringList names;
        Names(QAccessible::queryAccessibleInterface(view), &names);
        for (const QString& n : names)
          if (n.startsWith(QStringLiteral("87番"))) cell = n;
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QCOMPARE(cell, QStringLiteral("87番「むらさめの」寂蓮法師。今の周回：済（正解済み）。通算の記録：判定 1回、正解 1回・"
                                "決まり字で取れた。見えていた字数：最後 1字、最少 1字。決まり字「む」（1字）"));
  // The window system gives the window back its activation after the box has gone.
  QTRY_COMPARE(QApplication::focusWidget(), f->BtnSTART);
  h.Press(Qt::Key_Return);  // Enter still starts the next round
  QCOMPARE(h.MessageTexts().last(), QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　"));
}

// Opened while a question is being shown, the window holds the display, as the about box
// does; closed, the display goes on where it stopped.
void TestRecordWindow::displayWaitsWhileTheWindowIsOpen() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  bool ran = false;
  QString during;
  kami.onChange = [&](const QString& t) {
    if (t != QStringLiteral("あきの")) return;
    WhileRecordOpen([&](QWidget*) { during = f->EdtKAMI->text(); }, &ran);
    QMetaObject::invokeMethod(
        qApp, [] { Harness::Press(Qt::Key_F2); }, Qt::QueuedConnection);
  };
  h.Press(Qt::Key_Return);
  QVERIFY(ran);
  QCOMPARE(during, QStringLiteral("あきの"));
  QCOMPARE(f->EdtKAMI->text(), QStringLiteral("あきのたの かりほのいほの とまをあらみ"));
  QTRY_COMPARE(QApplication::focusWidget(), f->BtnANSWER);
}

// Enter pressed on 閉じる closes the 成績 window; held on, its repeats reach the drill behind it,
// whose はずれ holds the focus, and must not judge the poem.
void TestRecordWindow::heldEnterClosesTheWindowOnly() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);  // 開始
  h.Press(Qt::Key_Return);  // 下の句
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  const QString answer = f->EdtSHIMO->text();
  QVERIFY(!answer.isEmpty());
  bool ran = false;
  WhileRecordOpen(
      [](QWidget* view) {
        QPushButton* close = nullptr;
        for (auto* b : view->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("閉じる")) close = b;
        QVERIFY(close);
        close->setFocus();
        Harness::WindowKey(view, QEvent::KeyPress, Qt::Key_Return, 10);
        QVERIFY(!view->isVisible());
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QVERIFY(QTest::qWaitForWindowActive(f));
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  for (ulong t = 260; t < 600; t += 33) Harness::WindowKey(f, QEvent::KeyPress, Qt::Key_Return, t);
  Harness::WindowKey(f, QEvent::KeyRelease, Qt::Key_Return, 620);
  QCOMPARE(f->EdtSHIMO->text(), answer);
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  QCOMPARE(St().AskCount, 1);
  // The next stroke judges.
  Harness::WindowKey(f, QEvent::KeyPress, Qt::Key_Return, 900);
  Harness::WindowKey(f, QEvent::KeyRelease, Qt::Key_Return, 950);
  QVERIFY(f->EdtSHIMO->text() != answer);
}

void TestRecordWindow::contextMenus() {
  Harness h;
  TStudyFrm* f = h.Open();
  auto* action = f->findChild<QAction*>(QStringLiteral("ActRecord"));
  QVERIFY(action);
  QCOMPARE(action->text(), QStringLiteral("成績…"));
  QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F2));
  for (QWidget* w : {static_cast<QWidget*>(f->Label2), static_cast<QWidget*>(f), static_cast<QWidget*>(f->EdtKAMI)}) {
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &ev);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu, qPrintable(w->objectName()));
    QVERIFY(menu->actions().contains(action));
    // The window's entries; the fields keep their own (Copy, Select All) above them.
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    const QStringList& window = WindowMenuEntries();
    if (w == f->EdtKAMI)
      QVERIFY2(texts.size() > window.size() + 1 && texts.mid(texts.size() - window.size()) == window,
               qPrintable(texts.join('|')));
    else
      QCOMPARE(texts, window);
    menu->close();
  }
}

// A signal or the end of the desktop session while the 成績 window is open: it goes, and the
// program saves and closes as it always does then.
void TestRecordWindow::endOfSessionClosesTheWindowAndSaves() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Click(f->BtnSUC);  // the round is over, poem 1 recorded
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = QApplication::activeModalWidget() != nullptr;
    f->EndSession();
  });
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QVERIFY(f->IsClosed());
  QVERIFY(!QApplication::activeModalWidget());
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), QByteArray("[Pivra100.Record]\r\nA1=1,1,18,18\r\n"));
}

namespace {

// Poem 87 asked and answered after む, its 決まり字, then judged as given.
void AnswerAtMu(Harness& h, TStudyFrm* f, bool correct) {
  FieldRecorder kami(f->EdtKAMI, h.clock);
  kami.onChange = [&](const QString& t) {
    if (t == QStringLiteral("む")) PostEnterAt(f->BtnANSWER, h.clock.now);
  };
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtSHIMO->text(), QStringLiteral("きりたちのぼる あきのゆふぐれ"));
  h.Click(correct ? f->BtnSUC : f->BtnFAIL);
}
}  // namespace

// A judgement in the drill counts for today, in the file's history section, and the 成績
// window's chart tells it with the days before.
void TestRecordWindow::daysThroughTheDrill() {
  record::SetToday(TestDay);
  Harness h;
  h.WriteIni(IniWithOnlyPoem(87) + "[Pivra100.History]\r\n2026-12-10=4,2,1,0,0,0\r\n");
  TStudyFrm* f = h.Open();
  AnswerAtMu(h, f, true);
  bool ran = false;
  QString summary;
  WhileRecordOpen(
      [&](QWidget* view) {
        for (QRadioButton* r : view->findChildren<QRadioButton*>())
          if (r->text() == QStringLiteral("日ごとの記録")) QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, 4));
        for (QLabel* l : view->findChildren<QLabel*>())
          if (l->isVisible() && l->text().startsWith(QStringLiteral("直近30日"))) summary = l->text();
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QCOMPARE(summary,
           QStringLiteral("直近30日（11月17日〜12月16日、上の句から）：判定 5回、正解 3回（うち決まり字で 2回）、"
                          "正解の割合 60%（決まり字で 40%）。記録のある日 2日、最も多い日は12月10日（判定 4回）。"));
  h.Close();
  record::SetToday(nullptr);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.History]"),
           QByteArray("[Pivra100.History]\r\n2026-12-10=4,2,1,0,0,0\r\n2026-12-16=1,1,1,0,0,0\r\n"));
}

// Right before, wrong now: the file keeps the miss beside the counts, and the window shows it
// when the program starts again.
void TestRecordWindow::missAfterRightThroughTheDrill() {
  record::SetToday(TestDay);
  Harness h;
  h.WriteIni(IniWithOnlyPoem(87) + "[Pivra100.Record]\r\nA87=1,1,3,3\r\n");
  TStudyFrm* f = h.Open();
  AnswerAtMu(h, f, false);
  h.Close();
  record::SetToday(nullptr);
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"),
           QByteArray("[Pivra100.Record]\r\nA87=2,1,3,3\r\nA87.last=2,0\r\n"));
  h.Open();
  bool ran = false;
  QString cell;
  WhileRecordOpen(
      [&](QWidget* view) {
        QStringList names;
        Names(QAccessible::queryAccessibleInterface(view), &names);
        for (const QString& n : names)
          if (n.startsWith(QStringLiteral("87番"))) cell = n;
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QCOMPARE(cell,
           QStringLiteral("87番「むらさめの」寂蓮法師。今の周回：未（まだ正解していません）。通算の記録：判定 2回、"
                          "正解 1回・前回はずれ・苦手。見えていた字数：最後 3字、最少 3字。決まり字「む」（1字）"));
}

void TestRecordWindow::enterAtOnceAfterTheAnswer_data() {
  QTest::addColumn<int>("interval");
  QTest::addColumn<bool>("early");        // the answer asked for at the third kana
  QTest::addColumn<QByteArray>("value");  // A1 after Enter
  QTest::newRow("early answer, Interval 150: 正解") << 150 << true << QByteArray("1,1,3,3");
  QTest::newRow("early answer, Interval 600: 正解") << 600 << true << QByteArray("1,1,3,3");
  QTest::newRow("answer after the whole question: はずれ") << 150 << false << QByteArray("1,0");
}

// Enter pressed the moment the answer has been shown: after an early answer the rest of the
// question is still being shown, and the learner, who knew the poem, gets 正解 recorded.
void TestRecordWindow::enterAtOnceAfterTheAnswer() {
  QFETCH(int, interval);
  QFETCH(bool, early);
  QFETCH(QByteArray, value);
  Harness h;
  h.WriteIni(IniWithOnlyPoem(1, {{"Interval", QString::number(interval)}}));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  const QString answer = QStringLiteral("わがころもでは つゆにぬれつつ");
  bool pressed = false;
  kami.onChange = [&](const QString& t) {
    if (early && t == QStringLiteral("あきの")) PostEnterAt(f->BtnANSWER, h.clock.now);
    // The question's first step after the answer was complete: Enter at once.
    if (early && !pressed && f->EdtSHIMO->text() == answer) {
      pressed = true;
      QCOMPARE(t, QStringLiteral("あきのた"));
      h.QueuePress(Qt::Key_Return);
    }
  };
  h.Press(Qt::Key_Return);  // 開始
  if (!early) {
    h.Press(Qt::Key_Return);  // 下の句 after the whole question
    h.Press(Qt::Key_Return);  // and Enter at once
  }
  QCOMPARE(pressed, early);
  QCOMPARE(f->EdtKAMI->text(), kStartPrompt);  // judged: the round of one poem is over
  h.Close();
  QCOMPARE(Section(h.ReadIni(), "[Pivra100.Record]"), "[Pivra100.Record]\r\nA1=" + value + "\r\n");
}

// 正解 after only 「か」 of poem 6 (決まり字 かさ) is a guess: the cell says so, and the poem
// stays 苦手, counted for the practice.
void TestRecordWindow::aGuessStaysWeak() {
  Harness h;
  h.WriteIni(IniWithOnlyPoem(6));
  TStudyFrm* f = h.Open();
  FieldRecorder kami(f->EdtKAMI, h.clock);
  kami.onChange = [&](const QString& t) {
    if (t == QStringLiteral("か")) PostEnterAt(f->BtnANSWER, h.clock.now);
  };
  h.Press(Qt::Key_Return);
  QCOMPARE(f->EdtSHIMO->text(), QStringLiteral("しろきをみれば よぞふけにける"));
  h.Click(f->BtnSUC);
  QCOMPARE(St().Record.At(Order::A, 6).lastKana, 1);
  bool ran = false;
  QString cell, button;
  WhileRecordOpen(
      [&](QWidget* view) {
        QStringList names;
        Names(QAccessible::queryAccessibleInterface(view), &names);
        for (const QString& n : names)
          if (n.startsWith(QStringLiteral("6番"))) cell = n;
        for (QPushButton* b : view->findChildren<QPushButton*>())
          if (b->text().contains(QStringLiteral("練習"))) button = b->text();
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  QVERIFY2(cell.contains(QStringLiteral("当て推量")) && cell.contains(QStringLiteral("苦手")), qPrintable(cell));
  QCOMPARE(button, QStringLiteral("苦手 1首を練習"));
}

void TestRecordWindow::countsFollowTheConfirmedRanges_data() {
  QTest::addColumn<bool>("cancel");  // else the 成績 window is opened with the panel still open
  QTest::newRow("after Cancel") << true;
  QTest::newRow("while the panel is open") << false;
}

// The 成績 window counts the poems of the ranges in force: a range unticked in the panel and not
// confirmed changes nothing.
void TestRecordWindow::countsFollowTheConfirmedRanges() {
  QFETCH(bool, cancel);
  Harness h;
  h.WriteIni(IniWith({{"A3", "1"}, {"A30", "1"}, {"A31", "1"}, {"A80", "1"}}));
  TStudyFrm* f = h.Open();
  const auto summary = [f] {
    // The window system gives the window back its activation after the 成績 window has gone.
    if (!QTest::qWaitForWindowActive(f)) qWarning("the window did not become active again");
    QString text;
    bool ran = false;
    WhileRecordOpen(
        [&](QWidget* view) {
          auto* label = view->findChild<QLabel*>(QStringLiteral("summary"));
          if (label) text = label->text();
        },
        &ran);
    Harness::Press(Qt::Key_F2);
    return text;
  };
  const QString before = summary();
  QVERIFY2(before.startsWith(QStringLiteral("正解 4 / 100 首")), qPrintable(before));
  h.Click(f->BtnSET);
  h.Click(f->CbUta2);
  QVERIFY(!f->CbUta2->isChecked());
  if (cancel) h.Click(f->BtnCANCEL);
  QCOMPARE(summary(), before);
}

namespace {

// Today is 2026-12-16, in the set 青 (3 5 6 12 14 24 30 31 50 57 61 62 69 70 74 75 76 82 91 100),
// one new poem a day. Upper verse first: 3 judged four times, last on the 10th (stability 4,
// due the 14th); 12 in yesterday's review (due today); 14 in yesterday's review (due the 18th);
// 5 yesterday, no reaction time (due the 25th); 50 first judged today (today's new poem, due
// the 18th); 57 in a review before the chart's days (due next year). Lower verse first: 30 due
// the 12th, 31 in yesterday's review (due the 15th). The record's days: the 15th, four
// judgements upper verse first (three correct, one at the 決まり字), two lower (one correct).
const std::vector<LogRow> kReviewRows = {
    {Order::A, 3, "2026-12-07", "2026-12-08", 1, 100, reviewlog::Source::Drill},
    {Order::A, 3, "2026-12-08", "2026-12-09", 2, 1500, reviewlog::Source::Drill},
    {Order::A, 3, "2026-12-09", "2026-12-10", 3, 1000, reviewlog::Source::Drill},
    {Order::A, 3, "2026-12-10", "2026-12-14", 4, 800, reviewlog::Source::Drill},
    {Order::A, 12, "2026-12-15", "2026-12-16", 2, 800, reviewlog::Source::Review},
    {Order::A, 14, "2026-12-15", "2026-12-18", 3, 700, reviewlog::Source::Review},
    {Order::A, 5, "2026-12-15", "2026-12-25", 10, std::nullopt, reviewlog::Source::Drill},
    {Order::A, 50, "2026-12-16", "2026-12-18", 3, 600, reviewlog::Source::Drill},
    {Order::A, 57, "2026-11-01", "2027-01-30", 90, 500, reviewlog::Source::Review},
    {Order::B, 30, "2026-12-11", "2026-12-12", 2, 1000, reviewlog::Source::Drill},
    {Order::B, 31, "2026-12-15", "2026-12-15", 1, 1000, reviewlog::Source::Review},
};

QByteArray ReviewIni() {
  return IniWithOnlyPoem(23, {{"Round", "3"}}) +
         "[Pivra100.History]\r\n2026-12-15=4,3,1,2,1,0\r\n"
         "[Pivra100.Review]\r\nSet=colour1\r\nRetention=90\r\nNewPerDay=1\r\n";
}

QRadioButton* RadioOf(QWidget* view, const QString& text) {
  for (QRadioButton* r : view->findChildren<QRadioButton*>())
    if (r->text() == text) return r;
  return nullptr;
}

}  // namespace

void TestRecordWindow::reviewPageFromTheLog_data() {
  QTest::addColumn<bool>("lower");
  QTest::addColumn<QStringList>("cells");  // the names of cells 3, 12, 5, 6 (30, 31 lower)
  QTest::addColumn<QString>("forecast");
  QTest::addColumn<QString>("chart");
  // The chance of recall by the published forgetting curve of FSRS-6, (1 + f t / S)^-0.1542,
  // f = 0.9^(-1/0.1542) - 1: 6 days at stability 4 give 87 %, 1 at 2 94 %, 1 at 10 99 %, 5 at
  // 2 83 %.
  QTest::newRow("upper verse first")
      << false
      << QStringList{"3番「あしびきの」柿本人麻呂。思い出せる確率：今 87%。次の復習：今日（12月14日から）。"
                     "反応時間：直近3回の中央値 1.00秒。決まり字「あし」（2字）",
                     "12番「あまつかぜ」僧正遍昭。思い出せる確率：今 94%。次の復習：今日。反応時間：直近1回の中央値 "
                     "0.80秒。決まり字「あまつ」（3字）",
                     "5番「おくやまに」猿丸大夫。思い出せる確率：今 99%。次の復習：12月25日（あと9日）。反応時間："
                     "記録なし。決まり字「おく」（2字）",
                     "6番「かささぎの」中納言家持。思い出せる確率：まだ答えていません。次の復習：新しい歌。反応時間："
                     "記録なし。決まり字「かさ」（2字）"}
      << "復習の予定：12/17 0首　12/18 2首　12/19 0首　12/20 0首　12/21 0首　12/22 0首　12/23 0首"
      << "直近30日（11月17日〜12月16日、上の句から）：判定 4回、正解 3回（うち決まり字で 1回）、正解の割合 75%"
         "（決まり字で 25%）。記録のある日 1日、最も多い日は12月15日（判定 4回）。このうち今日の復習の判定 2回。";
  QTest::newRow("lower verse first")
      << true
      << QStringList{"30番「あかつきばかり」壬生忠岑。思い出せる確率：今 83%。次の復習：今日（12月12日から）。"
                     "反応時間：直近1回の中央値 1.00秒。決まり字「あか」（2字）"}
      << "復習の予定：12/17 0首　12/18 0首　12/19 0首　12/20 0首　12/21 0首　12/22 0首　12/23 0首"
      << "直近30日（11月17日〜12月16日、下の句から）：判定 2回、正解 1回（うち決まり字で 0回）、正解の割合 50%"
         "（決まり字で 0%）。記録のある日 1日、最も多い日は12月15日（判定 2回）。このうち今日の復習の判定 1回。";
}

// The page 復習 reached by the keyboard: each cell's chance of recall now, its day and the
// median of its last three reaction times, written out from the fixture's log; the counts due
// on the next seven days; the day chart's line with the review's judgements of the order.
void TestRecordWindow::reviewPageFromTheLog() {
  QFETCH(bool, lower);
  QFETCH(QStringList, cells);
  QFETCH(QString, forecast);
  QFETCH(QString, chart);
  record::SetToday(TestDay);
  const auto restore = qScopeGuard([] { record::SetToday(nullptr); });
  Harness h;
  h.WriteIni(ReviewIni());
  WriteReviewLog(h.Dir(), kReviewRows);
  h.Open();
  bool ran = false;
  WhileRecordOpen(
      [&](QWidget* window) {
        auto* view = qobject_cast<RecordView*>(window);
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        if (lower)
          QTest::mouseClick(RadioOf(view, QStringLiteral("下の句から読む（逆順）")), Qt::LeftButton, {}, QPoint(4, 4));
        // The switch of pages by its arrows, then Tab into the cells.
        QRadioButton* byNumber = RadioOf(view, QStringLiteral("歌番号順"));
        byNumber->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), RadioOf(view, QStringLiteral("復習")));
        QCOMPARE(view->Shown(), RecordView::Arrangement::Review);
        QCOMPARE(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name),
                 QStringLiteral("復習"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->ReviewCell(1));
        QCOMPARE(view->Forecast()->text(), forecast);
        if (const QByteArray dir = qgetenv("PIVRA_ARTIFACTS"); !dir.isEmpty())
          view->grab().save(
              QString::fromLocal8Bit(dir) +
              QStringLiteral("/recordreview%1-scale%2.png").arg(lower ? "B" : "A").arg(view->devicePixelRatio()));
        for (const QString& cell : cells) {
          const int poem = cell.section(QStringLiteral("番"), 0, 0).toInt();
          QWidget* w = view->ReviewCell(poem);
          QVERIFY(w->isVisible());
          QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), cell);
          QCOMPARE(w->toolTip(), QString(cell).replace(QStringLiteral("。"), QStringLiteral("\n")));
          QTest::mouseClick(w, Qt::LeftButton);
          QCOMPARE(view->Detail()->text(), cell);
        }
        // The field of a poem whose day has come is orange; the others keep the field's colour.
        const auto field = [](QWidget* cell) {
          const QImage img = cell->grab().toImage();
          const qreal dpr = img.devicePixelRatio();
          return img.pixelColor(QPoint(int(cell->width() / 2 * dpr), int((cell->height() - 4) * dpr)));
        };
        const QColor base = view->palette().color(QPalette::Base);
        for (int poem = 1; poem <= 100; ++poem) {
          const bool due = lower ? poem == 30 || poem == 31 : poem == 3 || poem == 12;
          const QColor c = field(view->ReviewCell(poem));
          QVERIFY2(due ? c.hslHue() >= 22 && c.hslHue() <= 45 && c.hslSaturation() >= 60 : c == base,
                   qPrintable(QStringLiteral("%1: %2").arg(poem).arg(c.name())));
        }
        // Tab goes on from the cells to the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->ReviewButton());
        // The day chart's line.
        QTest::mouseClick(RadioOf(view, QStringLiteral("日ごとの記録")), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(view->ChartSummary()->text(), chart);
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
}

void TestRecordWindow::reviewButton_data() {
  QTest::addColumn<QString>("when");  // S0, S2 (a round running), other order, nothing due
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<int>("yomijun");  // of the review started (1 upper verse first, 0 lower), -1 for none
  // Upper verse first: 3 and 12 due, today's one new poem taken by 50. Lower: 30 and 31 due,
  // and one new poem.
  QTest::newRow("at S0") << "S0"
                         << "今日の復習 2首" << true << 1;
  QTest::newRow("the other order") << "other order"
                                   << "今日の復習 3首（下の句から）" << true << 0;
  QTest::newRow("a round running") << "S2"
                                   << "今日の復習 2首" << false << -1;
  QTest::newRow("nothing due") << "nothing due"
                               << "今日の復習 0首" << false << -1;
}

// 今日の復習 N首 on the page 復習: the count of the order shown, off unless the drill waits for
// 開始 and something is due; pressed, it closes the window and starts the review of that order.
void TestRecordWindow::reviewButton() {
  QFETCH(QString, when);
  QFETCH(QString, caption);
  QFETCH(bool, enabled);
  QFETCH(int, yomijun);
  record::SetToday(TestDay);
  const auto restore = qScopeGuard([] { record::SetToday(nullptr); });
  Harness h;
  h.WriteIni(when == "nothing due" ? IniWithOnlyPoem(23, {{"Round", "3"}}) +
                                         "[Pivra100.Review]\r\nSet=colour1\r\nRetention=90\r\nNewPerDay=0\r\n"
                                   : ReviewIni());
  if (when != "nothing due") WriteReviewLog(h.Dir(), kReviewRows);
  TStudyFrm* f = h.Open();
  if (when == "S2") h.Press(Qt::Key_Return);
  const QString before = f->EdtROUND->text();
  bool ran = false;
  WhileRecordOpen(
      [&](QWidget* window) {
        auto* view = qobject_cast<RecordView*>(window);
        if (when == "other order")
          QTest::mouseClick(RadioOf(view, QStringLiteral("下の句から読む（逆順）")), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(RadioOf(view, QStringLiteral("復習")), Qt::LeftButton, {}, QPoint(4, 4));
        QPushButton* b = view->ReviewButton();
        QVERIFY(b->isVisible());
        QCOMPARE(b->text(), caption);
        QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), caption);
        QCOMPARE(b->isEnabled(), enabled);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(window->isVisible(), !enabled);
      },
      &ran);
  h.Press(Qt::Key_F2);
  QVERIFY(ran);
  if (yomijun < 0) {
    QCOMPARE(f->EdtROUND->text(), before);
    QVERIFY(!f->SideDrillRunning());
    return;
  }
  QVERIFY(f->SideDrillRunning());
  QCOMPARE(f->EdtROUND->text(), QStringLiteral("復習 1"));
  QCOMPARE(f->RunningDrill().Yomijun, yomijun);
  QCOMPARE(f->EdtCOUNT->text(), QStringLiteral("1"));
}

QTEST_MAIN(TestRecordWindow)
#include "test_record_window.moc"
