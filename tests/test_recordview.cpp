// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window: its grid, what each cell says, the keyboard, and recording off.
#include <QAccessible>
#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "support/Harness.h"
#include "window/RecordView.h"

using record::Order;

class TestRecordView : public QObject {
  Q_OBJECT

 private slots:
  void cellColours();
  void gridLayout();
  void symbolsBesideColours();
  void cellTexts_data();
  void cellTexts();
  void summaryLine();
  void orderSwitch();
  void arrowKeys_data();
  void arrowKeys();
  void gridIsOneTabStop();
  void escAndButtonClose_data();
  void escAndButtonClose();
  void recordingOff();
  void marksRendered_data();
  void marksRendered();
  void weakMarkRendered_data();
  void weakMarkRendered();
  void slowerIsDeeper();
  void latestAnswerInTheCell_data();
  void latestAnswerInTheCell();
  void detailNeverRunsIntoTheLegend();
  void oneFaceForKanaAndDigits();
  void legendOnlyWithTheCells();
  void legendNamesEveryMarkOnce();
  void cellHoldsItsWidestMarks();
  void detailFollowsArrowsAndMouse_data();
  void detailFollowsArrowsAndMouse();
  void countsAgainstOneQuarter();
  void arrangementOrder_data();
  void arrangementOrder();
  void arrangementArrows_data();
  void arrangementArrows();
  void chartOfPreparedDays();
  void chartOfNoDays();
  void fitsFullHdAtTwiceTheScale_data();
  void fitsFullHdAtTwiceTheScale();
  void upAndDownInTheSwitches();
  void switchesByKeyboard();
};

namespace {

// Range 3 (51-75) not chosen. Normal order: 87 correct and known by its first kana, 1 correct
// only after the whole verse, 2 judged wrong twice, 61 correct before its range was dropped.
// Reverse order: 1 correct after two kana.
RecordViewModel Prepared(Order inUse = Order::A, bool off = false) {
  record::Record rec;
  rec.Judge(Order::A, 87, false, 17);
  rec.Judge(Order::A, 87, true, 5);
  rec.Judge(Order::A, 87, true, 1);
  rec.Judge(Order::A, 1, true, 18);
  rec.Judge(Order::A, 2, false, 3);
  rec.Judge(Order::A, 2, false, 17);
  rec.Judge(Order::B, 1, true, 2);
  auto correct = [](Order o, int n) { return o == Order::A ? (n == 1 || n == 87 || n == 61) : n == 1; };
  auto inRange = [](int n) { return n < 51 || n > 75; };
  return MakeRecordViewModel(rec, inUse, off, correct, inRange);
}

struct Open {
  explicit Open(const RecordViewModel& m) : view(std::make_unique<RecordView>(m)) {
    view->show();
    view->activateWindow();
    // qWaitForWindowActive may answer before the window system has made the switch.
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == view.get(); }))
      qWarning("the record view did not become active");
  }
  std::unique_ptr<RecordView> view;
};

QString Name(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

// The colour inside a cell, below its text and inside its frames.
QColor Fill(QWidget* cell) {
  const QImage img = cell->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  return img.pixelColor(QPoint(int(cell->width() / 2 * dpr), int((cell->height() - 4) * dpr)));
}

// Which pixels of a cell are drawn on its background: the marks, whatever their colour.
QImage Ink(QWidget* cell) {
  QImage img = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb bg =
      img.pixel(int(cell->width() / 2 * img.devicePixelRatio()), int((cell->height() - 4) * img.devicePixelRatio()));
  QImage mask(img.size(), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) mask.setPixel(x, y, img.pixel(x, y) == bg ? 0 : 1);
  return mask;
}

QRadioButton* Radio(QWidget* view, const QString& text) {
  for (QRadioButton* r : view->findChildren<QRadioButton*>())
    if (r->text() == text) return r;
  return nullptr;
}

// Every state and mark once, all ranges chosen, the normal order:
//   100 never judged; 2 judged wrong twice; 5 correct, then wrong; 87 correct at its 決まり字
//   む; 1 correct after all 18 kana (決まり字 3); 3 correct after 3 kana (決まり字 2); 4
//   correct after 1 kana (決まり字 2: a guess).
RecordViewModel Marked() {
  record::Record rec;
  rec.Judge(Order::A, 2, false, 3);
  rec.Judge(Order::A, 2, false, 17);
  rec.Judge(Order::A, 5, true, 3);
  rec.Judge(Order::A, 5, false, 2);
  rec.Judge(Order::A, 87, true, 1);
  rec.Judge(Order::A, 1, true, 18);
  rec.Judge(Order::A, 3, true, 3);
  rec.Judge(Order::A, 4, true, 1);
  auto correct = [](Order o, int n) { return o == Order::A && (n == 1 || n == 3 || n == 4 || n == 5 || n == 87); };
  return MakeRecordViewModel(rec, Order::A, false, correct, [](int) { return true; });
}

// Marked() with days of its own (below).
RecordViewModel WithDays();

// Pixels of a strong red (the miss mark), and of orange (the shade behind a slow count).
int Pixels(QWidget* w, int hueFrom, int hueTo, int minSaturation) {
  const QImage img = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.hslSaturation() >= minSaturation && c.hslHue() >= hueFrom && c.hslHue() <= hueTo && c.lightness() > 60) ++n;
    }
  return n;
}
int Red(QWidget* w) { return Pixels(w, 0, 12, 120) + Pixels(w, 348, 359, 120); }
// Orange in the bottom line alone (the shade behind the count; 苦 is drawn above it).
int ShadeOrange(QWidget* w) {
  const QImage img = w->grab().toImage();
  int n = 0;
  for (int y = img.height() / 2; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.hslSaturation() >= 60 && c.hslHue() >= 22 && c.hslHue() <= 45 && c.lightness() > 60) ++n;
    }
  return n;
}
// The deepest orange in the cell: its saturation against white, as the shade grows.
int OrangeDepth(QWidget* w) {
  const QImage img = w->grab().toImage();
  std::map<QRgb, int> count;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.hslHue() >= 22 && c.hslHue() <= 45 && c.hslSaturation() >= 60) ++count[c.rgb()];
    }
  // The shade fills a box, so its colour is the orange seen most often.
  QRgb most = 0;
  int best = 0;
  for (const auto& [rgb, n] : count)
    if (n > best) best = n, most = rgb;
  return best == 0 ? 0 : 255 - QColor(most).blue();
}

// The cells on show in the window, in reading order (top to bottom, left to right).
QList<int> VisibleCells(QWidget* view) {
  QList<QWidget*> cells;
  for (QWidget* w : view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^cell\\d+$"))))
    if (w->isVisibleTo(view)) cells << w;
  std::sort(cells.begin(), cells.end(), [view](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(view, QPoint(0, 0)), pb = b->mapTo(view, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  QList<int> poems;
  for (QWidget* w : cells) poems << Name(w).section(QStringLiteral("番"), 0, 0).toInt();
  return poems;
}

QStringList VisibleHeaders(QWidget* view) {
  QList<QLabel*> labels;
  for (QLabel* l : view->findChildren<QLabel*>())
    if (l->isVisibleTo(view) && l->text().contains(QStringLiteral("字決まり"))) labels << l;
  std::sort(labels.begin(), labels.end(), [view](QLabel* a, QLabel* b) {
    return a->mapTo(view, QPoint(0, 0)).y() < b->mapTo(view, QPoint(0, 0)).y();
  });
  QStringList texts;
  for (QLabel* l : labels) texts << l->text();
  return texts;
}

void Choose(QWidget* view, const QString& radio) {
  QRadioButton* r = Radio(view, radio);
  QVERIFY2(r, qPrintable(radio));
  QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, r->height() / 2));
  QVERIFY(r->isChecked());
}

}  // namespace

void TestRecordView::cellColours() {
  Open o(Prepared());
  RecordView* v = o.view.get();
  QCOMPARE(QApplication::focusWidget(), v->Cell(1));  // its focus frame must not change its colour
  if (const QByteArray dir = qgetenv("PIVRA_ARTIFACTS"); !dir.isEmpty())
    v->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/recordview-scale%1.png").arg(v->devicePixelRatio()));
  const QColor base = v->palette().color(QPalette::Base);
  const QColor correct = Fill(v->Cell(87)), notYet = Fill(v->Cell(2)), outside = Fill(v->Cell(60));
  // Correct is a green tint, not yet the plain field colour, outside a grey.
  QVERIFY2(correct.hslHue() >= 90 && correct.hslHue() <= 150 && correct.hslSaturation() > 60,
           qPrintable(correct.name()));
  QCOMPARE(notYet, base);
  QVERIFY2(outside.hslSaturation() < 30 && outside != base, qPrintable(outside.name()));
  // The same state gives the same colour, wherever the cell and whatever its record.
  QCOMPARE(Fill(v->Cell(1)), correct);
  QCOMPARE(Fill(v->Cell(100)), notYet);
  QCOMPARE(Fill(v->Cell(61)), outside);  // outside although correct: the range decides
  QCOMPARE(Fill(v->Cell(75)), outside);
}

void TestRecordView::gridLayout() {
  Open o(Prepared());
  RecordView* v = o.view.get();
  const QFontMetrics fm = v->Cell(1)->fontMetrics();
  for (int n = 1; n <= 100; ++n) {
    const QRect r = v->Cell(n)->geometry();
    // Room for the widest number and two lines of text, at any scale.
    QVERIFY(r.width() > fm.horizontalAdvance(QStringLiteral("100")));
    QVERIFY(r.height() >= 2 * fm.height());
    if (n % 10 != 0) {
      const QRect right = v->Cell(n + 1)->geometry();
      QCOMPARE(right.top(), r.top());
      QVERIFY(right.left() > r.right());
    }
    if (n <= 90) {
      const QRect below = v->Cell(n + 10)->geometry();
      QCOMPARE(below.left(), r.left());
      QVERIFY(below.top() > r.bottom());
    }
  }
  // The summary stands above the grid.
  QVERIFY(v->Summary()->geometry().bottom() < v->Cell(1)->mapTo(v, QPoint(0, 0)).y());
}

void TestRecordView::symbolsBesideColours() {
  // Poem 2 as correct, as not yet and as outside, with and without its 決まり字 mark: the
  // marks drawn must differ in every pair, not only the colours behind them.
  auto model = [](bool correct, bool inRange, int fewest) {
    RecordViewModel m = Prepared();
    RecordCellModel& c = m.a[2];
    c.correctFlag = correct;
    c.inRange = inRange;
    c.judged = c.correct = 1;
    c.lastKana = c.fewestKana = fewest;
    return m;
  };
  const RecordViewModel models[] = {model(true, true, 17), model(false, true, 17), model(false, false, 17),
                                    model(true, true, 1)};
  std::vector<QImage> ink;
  for (const RecordViewModel& m : models) {
    Open o(m);
    ink.push_back(Ink(o.view->Cell(2)));
  }
  for (size_t i = 0; i < ink.size(); ++i)
    for (size_t j = i + 1; j < ink.size(); ++j) QVERIFY2(ink[i] != ink[j], qPrintable(QString("%1 %2").arg(i).arg(j)));
}

void TestRecordView::cellTexts_data() {
  QTest::addColumn<int>("order");
  QTest::addColumn<int>("poem");
  QTest::addColumn<QString>("tip");
  QTest::newRow("known by its first kana")
      << 0 << 87
      << "87番「むらさめの」寂蓮法師\n今の周回：済（正解済み）\n通算の記録：判定 3回、正解 2回・決まり字で取れた\n"
         "見えていた字数：最後 1字、最少 1字\n決まり字「む」（1字）";
  QTest::newRow("correct after the whole verse")
      << 0 << 1
      << "1番「あきのたの」天智天皇\n今の周回：済（正解済み）\n通算の記録：判定 1回、正解 1回・苦手\n"
         "見えていた字数：最後 18字、最少 18字\n決まり字「あきの」（3字）";
  QTest::newRow("never right")
      << 0 << 2
      << "2番「はるすぎて」持統天皇\n今の周回：未（まだ正解していません）\n通算の記録：判定 2回、正解 0回・前回はずれ・"
         "苦手\n見えていた字数：記録なし\n決まり字「はるす」（3字）";
  QTest::newRow("outside, correct earlier")
      << 0 << 61
      << "61番「いにしへの」伊勢大輔\n今の周回：外（出題範囲外、正解済み）\n通算の記録：判定 0回、正解 0回\n"
         "見えていた字数：記録なし\n決まり字「いに」（2字）";
  QTest::newRow("reverse order, before the 決まり字")
      << 1 << 1
      << "1番「わがころもでは」天智天皇\n今の周回：済（正解済み）\n通算の記録：判定 1回、正解 1回・決まり字より前に"
         "正解（当て推量）・苦手\n見えていた字数：最後 2字、最少 2字\n決まり字「わがころもでは」（7字）";
}

void TestRecordView::cellTexts() {
  QFETCH(int, order);
  QFETCH(int, poem);
  QFETCH(QString, tip);
  Open o(Prepared(order == 0 ? Order::A : Order::B));
  QWidget* cell = o.view->Cell(poem);
  QCOMPARE(cell->toolTip(), tip);
  // A screen reader gets the same facts, a sentence each.
  QCOMPARE(Name(cell), QString(tip).replace('\n', QStringLiteral("。")));
}

void TestRecordView::summaryLine() {
  Open o(Prepared());
  // Range 3 is not chosen: 61, correct, is not counted.
  QCOMPARE(o.view->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首　苦手 2 首"));
  QCOMPARE(o.view->windowTitle(), QStringLiteral("成績"));
}

void TestRecordView::orderSwitch() {
  Open o(Prepared(Order::B));
  RecordView* v = o.view.get();
  QRadioButton* upper = Radio(v, QStringLiteral("上の句から読む"));
  QRadioButton* lower = Radio(v, QStringLiteral("下の句から読む（逆順）"));
  QVERIFY(upper && lower);
  // Opened in the order in use.
  QVERIFY(lower->isChecked());
  QVERIFY(Name(v->Cell(1)).startsWith(QStringLiteral("1番「わがころもでは」")));
  // Poem 1 there was right before its 決まり字: a guess, weak.
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 1 / 75 首　決まり字で取れた 0 首　苦手 1 首"));
  QCOMPARE(Fill(v->Cell(87)), v->palette().color(QPalette::Base));
  // Switched by the keyboard, the grid and the summary follow.
  lower->setFocus();
  QTest::keyClick(lower, Qt::Key_Left);
  QVERIFY(upper->isChecked());
  QCOMPARE(v->ShownOrder(), Order::A);
  QVERIFY(Name(v->Cell(1)).startsWith(QStringLiteral("1番「あきのたの」")));
  QVERIFY(Name(v->Cell(87)).contains(QStringLiteral("決まり字で取れた")));
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首　苦手 2 首"));
  QVERIFY(Fill(v->Cell(87)) != v->palette().color(QPalette::Base));
}

void TestRecordView::arrowKeys_data() {
  QTest::addColumn<QString>("keys");  // l r u d h(ome) e(nd)
  QTest::addColumn<int>("poem");
  QTest::newRow("right") << "r" << 2;
  QTest::newRow("down") << "d" << 11;
  QTest::newRow("down right up left") << "drul" << 1;
  QTest::newRow("no way up or left from 1") << "ul" << 1;
  QTest::newRow("end of the row") << "e" << 10;
  QTest::newRow("no wrap at the row's end") << "er" << 10;
  QTest::newRow("to the last cell") << "eddddddddd" << 100;
  QTest::newRow("no way down from 100") << "eddddddddddr" << 100;
  QTest::newRow("home from inside a row") << "ddrrrh" << 21;
}

void TestRecordView::arrowKeys() {
  QFETCH(QString, keys);
  QFETCH(int, poem);
  Open o(Prepared());
  QCOMPARE(QApplication::focusWidget(), o.view->Cell(1));
  const std::map<QChar, Qt::Key> k{{'l', Qt::Key_Left}, {'r', Qt::Key_Right}, {'u', Qt::Key_Up},
                                   {'d', Qt::Key_Down}, {'h', Qt::Key_Home},  {'e', Qt::Key_End}};
  for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), k.at(c));
  QCOMPARE(QApplication::focusWidget(), o.view->Cell(poem));
}

void TestRecordView::gridIsOneTabStop() {
  Open o(Prepared());
  RecordView* v = o.view.get();
  QTest::keyClick(v->Cell(1), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QCOMPARE(QApplication::focusWidget(), v->Cell(12));
  // Tab leaves the grid for the button; back-tab returns to the cell last in use.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* close = qobject_cast<QPushButton*>(QApplication::focusWidget());
  QVERIFY(close);
  QCOMPARE(close->text(), QStringLiteral("閉じる"));
  QTest::keyClick(close, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), v->Cell(12));
  // A click makes the clicked cell the one Tab comes back to.
  QTest::mouseClick(v->Cell(45), Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), v->Cell(45));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), v->Cell(45));
}

void TestRecordView::escAndButtonClose_data() {
  QTest::addColumn<bool>("byEsc");
  QTest::addColumn<bool>("off");
  QTest::newRow("Esc") << true << false;
  QTest::newRow("閉じる") << false << false;
  QTest::newRow("Esc, recording off") << true << true;
  QTest::newRow("閉じる, recording off") << false << true;
}

void TestRecordView::escAndButtonClose() {
  QFETCH(bool, byEsc);
  QFETCH(bool, off);
  // A window with the focus in a field, as the main window has it.
  QWidget owner;
  auto* layout = new QVBoxLayout(&owner);
  auto* field = new QLineEdit(&owner);
  layout->addWidget(new QLineEdit(&owner));
  layout->addWidget(field);
  owner.show();
  owner.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &owner);
  field->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), field);

  RecordView view(Prepared(Order::A, off), &owner);
  view.open();
  view.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &view);
  if (byEsc) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  } else {
    QPushButton* close = nullptr;
    for (QPushButton* b : view.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("閉じる")) close = b;
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
  }
  QVERIFY(!view.isVisible());
  QCOMPARE(view.result(), int(QDialog::Rejected));
  // The owner keeps its focus in the field, for when it is active again.
  QCOMPARE(owner.focusWidget(), field);
}

void TestRecordView::recordingOff() {
  Open o(Prepared(Order::A, true));
  RecordView* v = o.view.get();
  QStringList texts;
  for (QLabel* l : v->findChildren<QLabel*>()) texts << l->text();
  QVERIFY(texts.contains(QStringLiteral("成績は記録していません。設定の「正解結果を記録する」がオフになっています。")));
  QVERIFY(texts.contains(QStringLiteral("これまでの成績を表示しています。")));
  // The record as it stands, read the same way as with recording on.
  QCOMPARE(QApplication::focusWidget(), v->Cell(1));
  QCOMPARE(
      Name(v->Cell(87)),
      QStringLiteral("87番「むらさめの」寂蓮法師。今の周回：済（正解済み）。通算の記録：判定 3回、正解 2回・決まり字で"
                     "取れた。見えていた字数：最後 1字、最少 1字。決まり字「む」（1字）"));
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首　苦手 2 首"));
  // Without recording the line is not there.
  Open on(Prepared(Order::A, false));
  for (QLabel* l : on.view->findChildren<QLabel*>())
    QVERIFY(!l->text().startsWith(QStringLiteral("成績は記録していません")));
}

void TestRecordView::weakMarkRendered_data() {
  QTest::addColumn<int>("poem");
  QTest::addColumn<bool>("weak");
  QTest::newRow("right after the whole verse") << 1 << true;
  QTest::newRow("right at its 決まり字") << 87 << false;
  QTest::newRow("never judged") << 100 << false;
}

// A weak poem that was not missed last (no red ×) still carries a mark in its top line, drawn
// in orange; the slow count's shade is in the bottom line.
void TestRecordView::weakMarkRendered() {
  QFETCH(int, poem);
  QFETCH(bool, weak);
  Open o(Marked());
  QWidget* cell = o.view->Cell(poem);
  const QImage img = cell->grab().toImage();
  const QImage top = img.copy(0, 0, img.width(), img.height() / 2);
  int orange = 0;
  for (int y = 0; y < top.height(); ++y)
    for (int x = 0; x < top.width(); ++x) {
      const QColor c = top.pixelColor(x, y);
      if (c.hslSaturation() >= 60 && c.hslHue() >= 22 && c.hslHue() <= 45 && c.lightness() > 60) ++orange;
    }
  QCOMPARE(orange > 0, weak);
  QCOMPARE(Name(cell).contains(QStringLiteral("・苦手。")), weak);
}

void TestRecordView::marksRendered_data() {
  QTest::addColumn<int>("poem");
  QTest::addColumn<bool>("missMark");
  QTest::addColumn<bool>("shade");
  QTest::newRow("never judged") << 100 << false << false;
  QTest::newRow("missed, never right") << 2 << true << false;
  QTest::newRow("correct, then missed") << 5 << true << true;
  QTest::newRow("correct at its 決まり字") << 87 << false << false;
  QTest::newRow("correct, 15 kana late") << 1 << false << true;
  QTest::newRow("a guess that hit") << 4 << false << false;
}

// What the cells show, drawn: the red miss mark, and the orange behind a count over the
// 決まり字. The three states read apart by their marks: never asked, missed, correct.
void TestRecordView::marksRendered() {
  QFETCH(int, poem);
  QFETCH(bool, missMark);
  QFETCH(bool, shade);
  Open o(Marked());
  QWidget* cell = o.view->Cell(poem);
  QCOMPARE(Red(cell) > 0, missMark);
  QCOMPARE(ShadeOrange(cell) > 0, shade);
  // Never judged and missed share the state 未 and its colour: the mark tells them apart.
  QCOMPARE(Fill(o.view->Cell(2)), Fill(o.view->Cell(100)));
  QVERIFY(Ink(o.view->Cell(2)) != Ink(o.view->Cell(100)));
}

void TestRecordView::slowerIsDeeper() {
  Open o(Marked());
  // 3 kana against 2 is one over, 18 against 3 fifteen over.
  const int oneOver = OrangeDepth(o.view->Cell(3)), fifteenOver = OrangeDepth(o.view->Cell(1));
  QVERIFY2(oneOver > 0 && fifteenOver > oneOver + 40, qPrintable(QString("%1 %2").arg(oneOver).arg(fifteenOver)));
  QCOMPARE(OrangeDepth(o.view->Cell(87)), 0);
}

void TestRecordView::latestAnswerInTheCell_data() {
  // Correct judgements of poem 87 (決まり字 む, 1 kana), earliest first: kana on screen.
  QTest::addColumn<QList<int>>("kana");
  QTest::addColumn<int>("latest");
  QTest::addColumn<bool>("shade");
  QTest::newRow("fast long ago, slow now") << QList<int>{1, 12} << 12 << true;
  QTest::newRow("slow long ago, fast now") << QList<int>{12, 1} << 1 << false;
  QTest::newRow("fast, slow, fast, slow again") << QList<int>{1, 9, 1, 14} << 14 << true;
}

// The cell draws the latest correct answer's count and shades it by that answer: one fast
// answer long ago does not hide a poem now known late. The line under the grid gives the best.
void TestRecordView::latestAnswerInTheCell() {
  QFETCH(QList<int>, kana);
  QFETCH(int, latest);
  QFETCH(bool, shade);
  const auto model = [](const QList<int>& answers) {
    record::Record rec;
    for (int k : answers) rec.Judge(Order::A, 87, true, k);
    return MakeRecordViewModel(
        rec, Order::A, false, [](Order, int n) { return n == 87; }, [](int) { return true; });
  };
  QImage alone;  // the same latest answer, with no other
  {
    Open a(model({latest}));
    alone = Ink(a.view->Cell(87));
  }
  Open o(model(kana));
  QWidget* cell = o.view->Cell(87);
  QCOMPARE(Ink(cell), alone);
  QCOMPARE(ShadeOrange(cell) > 0, shade);
  const int best = *std::min_element(kana.begin(), kana.end());
  QTest::mouseClick(cell, Qt::LeftButton);
  QVERIFY2(
      o.view->Detail()->text().contains(QStringLiteral("見えていた字数：最後 %1字、最少 %2字。").arg(latest).arg(best)),
      qPrintable(o.view->Detail()->text()));
}

// Every cell's text, in either order, has room in the line under the grid: none runs into the
// legend below it, also with the larger font a desktop may set.
void TestRecordView::detailNeverRunsIntoTheLegend() {
  const QFont before = QApplication::font();
  QFont larger = before;
  larger.setPointSizeF(before.pointSizeF() * 1.4);
  QApplication::setFont(larger);
  const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
  // The longest texts: a long poet, outside the ranges though correct, judged often, every mark.
  record::Record rec;
  for (int n = 2; n <= 100; ++n)  // poem 1, shown first, never judged: a short text
    for (Order o : {Order::A, Order::B}) {
      rec.Judge(o, n, true, 1);
      for (int i = 0; i < 30; ++i) rec.Judge(o, n, false, 0);
    }
  RecordViewModel m = MakeRecordViewModel(
      rec, Order::A, true, [](Order, int) { return true; }, [](int n) { return n > 50; });
  for (auto* cells : {&m.a, &m.b})
    for (RecordCellModel& c : *cells) {
      if (c.poem == 1) continue;
      c.judged = c.correct = 999999999;
      c.poet = QStringLiteral("法性寺入道前関白太政大臣");  // the longest name of the hundred
      c.kimarijiText = QStringLiteral("いまひとたびのあ");  // and of the 決まり字
      c.kimarijiLength = 8;
    }
  Open o(m);
  RecordView* v = o.view.get();
  QLabel* detail = v->Detail();
  for (Order order : {Order::A, Order::B}) {
    v->ShowOrder(order);
    QCoreApplication::sendPostedEvents();
    const QSize size = v->size();
    for (int n = 1; n <= 100; ++n) {
      v->Cell(n)->setFocus();
      QCoreApplication::sendPostedEvents();  // as the window is laid out before it is drawn
      QVERIFY(detail->text().startsWith(QStringLiteral("%1番").arg(n)));
      QVERIFY2(detail->heightForWidth(detail->width()) <= detail->height(),
               qPrintable(QStringLiteral("%1: %2 > %3")
                              .arg(detail->text())
                              .arg(detail->heightForWidth(detail->width()))
                              .arg(detail->height())));
      QVERIFY(detail->geometry().bottom() < v->Legend()->geometry().top());
      QCOMPARE(v->size(), size);  // room kept from the start: nothing below moves
    }
  }
}

// The count at the top and the line under the grid are drawn in one face: the digits in the
// face of the kana, not in one of their own.
void TestRecordView::oneFaceForKanaAndDigits() {
  Open o(Prepared());
  for (QLabel* label : {o.view->Summary(), o.view->Detail()}) {
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
    QVERIFY2(faces.size() == 1, qPrintable(label->text() + ": " + QStringList(faces.values()).join(", ")));
  }
}

// The legend of the marks stands under the cells, by number and by 決まり字, and not under the
// chart, which has its own; the window keeps its size.
void TestRecordView::legendOnlyWithTheCells() {
  Open o(WithDays());
  RecordView* v = o.view.get();
  QLabel* marks = nullptr;
  for (QLabel* l : v->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("済 正解済み"))) marks = l;
  QVERIFY(marks);
  const QSize size = v->size();
  for (const auto& [page, shown] : std::vector<std::pair<QString, bool>>{
           {"決まり字順", true}, {"日ごとの記録", false}, {"歌番号順", true}, {"日ごとの記録", false}}) {
    Choose(v, page);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(marks->isVisible(), shown);
    QCOMPARE(v->size(), size);
  }
}

// The legend names the states, every mark and the count, each once, in lines that never break
// an entry.
void TestRecordView::legendNamesEveryMarkOnce() {
  Open o(Prepared());
  QStringList entries;
  for (QLabel* l : o.view->Legend()->findChildren<QLabel*>()) entries << l->text().split(QStringLiteral("　"));
  std::sort(entries.begin(), entries.end());
  QStringList expected{"済 正解済み",
                       "未 まだ",
                       "外 出題範囲外",
                       "★ 決まり字で取れた",
                       "？ 決まり字より前に正解（当て推量）",
                       "× 前回はずれ",
                       "苦 苦手",
                       "3/2 最後の正解の字数／決まり字の字数（多いほど濃い橙）"};
  std::sort(expected.begin(), expected.end());
  QCOMPARE(entries, expected);
}

// The cell has room for the most it draws at once: the widest number and both marks of the top
// line in bold, and in the bottom line 外 with 済, ★ and the widest count after a space.
void TestRecordView::cellHoldsItsWidestMarks() {
  RecordViewModel m = Prepared();
  RecordCellModel& c = m.a[100];
  c.inRange = false;
  c.correctFlag = true;
  c.judged = 2;
  c.correct = 1;
  c.lastKana = c.fewestKana = c.kimarijiLength = 18;
  c.last = record::Last::Wrong;
  c.weak = true;
  Open o(m);
  QWidget* cell = o.view->Cell(100);
  QVERIFY(Name(cell).contains(QStringLiteral("・決まり字で取れた・前回はずれ・苦手")));
  const QFontMetrics fm = cell->fontMetrics();
  QFont bold = cell->font();
  bold.setBold(true);
  const int top =
      fm.horizontalAdvance(QStringLiteral("100 ")) + QFontMetrics(bold).horizontalAdvance(QStringLiteral("苦×"));
  const int bottom = fm.horizontalAdvance(QStringLiteral("外済★ 18/18"));
  // What it asks for, as the window may give it more.
  QVERIFY2(cell->sizeHint().width() >= std::max(top, bottom) + 8,
           qPrintable(QString("%1: %2 %3").arg(cell->sizeHint().width()).arg(top).arg(bottom)));
  QVERIFY(cell->width() >= cell->sizeHint().width());
}

void TestRecordView::detailFollowsArrowsAndMouse_data() {
  QTest::addColumn<QString>("keys");  // l r u d e(nd), from poem 1
  QTest::addColumn<QString>("detail");
  const QString one = QStringLiteral(
      "1番「あきのたの」天智天皇。今の周回：済（正解済み）。通算の記録：判定 1回、正解 1回・苦手。見えていた字数："
      "最後 18字、最少 18字。決まり字「あきの」（3字）");
  QTest::newRow("at the start") << "" << one;
  QTest::newRow("right: missed")
      << "r"
      << "2番「はるすぎて」持統天皇。今の周回：未（まだ正解していません）。通算の記録：判定 2回、"
         "正解 0回・前回はずれ・苦手。見えていた字数：記録なし。決まり字「はるす」（3字）";
  QTest::newRow("a guess") << "rrr"
                           << "4番「たごのうらに」山部赤人。今の周回：済（正解済み）。通算の記録：判定 1回、正解 1回・"
                              "決まり字より前に正解（当て推量）・苦手。見えていた字数：最後 1字、最少 1字。決まり字"
                              "「たご」（2字）";
  QTest::newRow("correct, then missed")
      << "rrrr"
      << "5番「おくやまに」猿丸大夫。今の周回：済（正解済み）。通算の記録：判定 2回、正解 1回・前回はずれ・苦手。"
         "見えていた字数：最後 3字、最少 3字。決まり字「おく」（2字）";
  QTest::newRow("end, down: never judged")
      << "ed"
      << "20番「わびぬれば」元良親王。今の周回：未（まだ正解していません）。通算の記録：判定 0回、正解 0回。"
         "見えていた字数：記録なし。決まり字「わび」（2字）";
  QTest::newRow("down and back up") << "dul" << one;
}

void TestRecordView::detailFollowsArrowsAndMouse() {
  QFETCH(QString, keys);
  QFETCH(QString, detail);
  Open o(Marked());
  RecordView* v = o.view.get();
  QCOMPARE(QApplication::focusWidget(), v->Cell(1));
  const std::map<QChar, Qt::Key> k{
      {'l', Qt::Key_Left}, {'r', Qt::Key_Right}, {'u', Qt::Key_Up}, {'d', Qt::Key_Down}, {'e', Qt::Key_End}};
  for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), k.at(c));
  QCOMPARE(v->Detail()->text(), detail);
  QVERIFY(v->Detail()->isVisible());
  // The line stands under the grid.
  QVERIFY(v->Detail()->geometry().top() > v->Cell(100)->mapTo(v, QPoint(0, v->Cell(100)->height())).y());
  // The mouse on a cell shows that cell; off the grid, the selected one again.
  // (A cell near the top left: at twice the scale the test screen shows only part of the window.)
  QTest::mouseMove(v->Cell(3));
  QTRY_COMPARE(v->Detail()->text(),
               QStringLiteral("3番「あしびきの」柿本人麻呂。今の周回：済（正解済み）。通算の記録：判定 1回、正解 1回。"
                              "見えていた字数：最後 3字、最少 3字。決まり字「あし」（2字）"));
  QTest::mouseMove(v->Summary());
  QTRY_COMPARE(v->Detail()->text(), detail);
}

// Only the second quarter (26-50) is asked: the counts are of its 25 poems; 60, correct, and
// 1, missed, are outside and say so, dimmed.
void TestRecordView::countsAgainstOneQuarter() {
  record::Record rec;
  rec.Judge(Order::A, 30, true, 3);   // ありあ: at its 決まり字
  rec.Judge(Order::A, 31, true, 18);  // あさぼらけあ: late
  rec.Judge(Order::A, 60, true, 3);   // おほえ: at its 決まり字, outside
  rec.Judge(Order::A, 1, false, 5);
  auto correct = [](Order o, int n) { return o == Order::A && (n == 30 || n == 31 || n == 60); };
  Open o(MakeRecordViewModel(rec, Order::A, false, correct, [](int n) { return n >= 26 && n <= 50; }));
  RecordView* v = o.view.get();
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 2 / 25 首　決まり字で取れた 1 首　苦手 1 首"));
  QCOMPARE(Name(v->Cell(60)),
           QStringLiteral("60番「おほえやま」小式部内侍。今の周回：外（出題範囲外、正解済み）。通算の記録：判定 1回、"
                          "正解 1回・決まり字で取れた。見えていた字数：最後 3字、最少 3字。決まり字「おほえ」（3字）"));
  QVERIFY(Name(v->Cell(1))
              .contains(
                  QStringLiteral("。今の周回：外（出題範囲外）。通算の記録：判定 1回、正解 0回・前回はずれ・苦手。")));
  // Outside, the marks are there but dimmed: the darkest ink is lighter than inside.
  auto darkest = [](QWidget* w) {
    const QImage img = w->grab().toImage();
    int d = 255;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) d = std::min(d, img.pixelColor(x, y).lightness());
    return d;
  };
  QVERIFY2(darkest(v->Cell(60)) > darkest(v->Cell(30)) + 40,
           qPrintable(QString("%1 %2").arg(darkest(v->Cell(60))).arg(darkest(v->Cell(30)))));
  QVERIFY(Ink(v->Cell(60)) != Ink(v->Cell(59)));  // 外 with 済 is not 外 with 未
  // The groups by 決まり字 count the quarter too.
  Choose(v, QStringLiteral("決まり字順"));
  QCOMPARE(VisibleHeaders(v), (QStringList{
                                  "1字決まり（7首）　出題範囲の正解 0 / 0 首",
                                  "2字決まり（42首）　出題範囲の正解 0 / 10 首",
                                  "3字決まり（37首）　出題範囲の正解 1 / 11 首",
                                  "4字決まり（6首）　出題範囲の正解 0 / 2 首",
                                  "5字決まり（2首）　出題範囲の正解 0 / 0 首",
                                  "6字決まり（6首）　出題範囲の正解 1 / 2 首",
                              }));
}

void TestRecordView::arrangementOrder_data() {
  QTest::addColumn<bool>("reverse");
  QTest::addColumn<QList<int>>("poems");
  QTest::addColumn<QStringList>("headers");
  // From the reference list of 決まり字, sorted by hand: by length, then in the order of the
  // kana table with を as お and a voiced kana after its plain one.
  QTest::newRow("upper verse first")
      << false
      << QList<int>{70, 18, 77, 22, 81, 87, 57,  // さ す せ ふ ほ む め
                    52, 3,  43, 61, 74, 65, 5,  26, 72, 82, 51, 6,  91, 97,  24, 41, 10, 40, 37, 73,  // あけ … たき
                    55, 4,  16, 89, 34, 17, 23, 13, 36, 33, 90, 14, 94, 100, 66, 59, 47, 71, 46, 62, 85, 20,  // … わび
                    79, 1,  39, 78, 45, 44, 12, 7,  56, 69, 30, 58, 21, 63,  60, 95, 48, 98,  // あきか …
                    80, 84, 53, 86, 25, 96, 9,  2,  67, 35, 99, 49, 27, 32,  28, 8,  92, 38, 54, 29, 68, 75,
                    42, 88, 19,              // こころあ … なにはが
                    93, 83,                  // よのなかは よのなかよ
                    31, 64, 50, 15, 76, 11}  // あさぼらけあ … わたのはらや
      << QStringList{"1字決まり（7首）　出題範囲の正解 0 / 7 首",   "2字決まり（42首）　出題範囲の正解 0 / 42 首",
                     "3字決まり（37首）　出題範囲の正解 0 / 37 首", "4字決まり（6首）　出題範囲の正解 0 / 6 首",
                     "5字決まり（2首）　出題範囲の正解 0 / 2 首",   "6字決まり（6首）　出題範囲の正解 0 / 6 首"};
  QTest::newRow("lower verse first")
      << true
      << QList<int>{87, 51, 42, 37, 73, 90, 85,  // き さ す つ と ぬ ね
                    30, 71, 64, 21, 53, 78, 27, 70, 58, 82, 84, 29, 12, 72, 86, 59,  67, 17, 48, 5,  // あか … こゑ
                    33, 89, 10, 6,  81, 69, 55, 74, 49, 4,  96, 94, 60, 7,  98, 45,  43, 22, 40, 24,
                    79, 97, 83, 46, 18, 31, 62, 77,                                       // … われ
                    19, 75, 93, 39, 76, 57, 36, 54, 61, 68, 13, 65, 50, 3,  32, 100, 52,  // あはで …
                    35, 66, 44, 41, 63, 38, 28, 16, 34, 8,  99, 95,                       // … わがた
                    91, 2,  25, 11, 14, 80, 23, 9,  // ころもか … わがみよ
                    92, 47,                         // ひとこそし ひとこそみ
                    20, 88, 15, 1,                  // みをつくしても …
                    56, 26}                         // いまひとたびのあ …
      << QStringList{"1字決まり（7首）　出題範囲の正解 0 / 7 首",   "2字決まり（48首）　出題範囲の正解 0 / 48 首",
                     "3字決まり（29首）　出題範囲の正解 0 / 29 首", "4字決まり（8首）　出題範囲の正解 0 / 8 首",
                     "5字決まり（2首）　出題範囲の正解 0 / 2 首",   "7字決まり（4首）　出題範囲の正解 0 / 4 首",
                     "8字決まり（2首）　出題範囲の正解 0 / 2 首"};
}

void TestRecordView::arrangementOrder() {
  QFETCH(bool, reverse);
  QFETCH(QList<int>, poems);
  QFETCH(QStringList, headers);
  QCOMPARE(poems.size(), 100);
  Open o(MakeRecordViewModel(
      record::Record(), Order::A, false, [](Order, int) { return false; }, [](int) { return true; }));
  RecordView* v = o.view.get();
  Choose(v, QStringLiteral("決まり字順"));
  if (reverse) Choose(v, QStringLiteral("下の句から読む（逆順）"));
  if (const QByteArray dir = qgetenv("PIVRA_ARTIFACTS"); !dir.isEmpty())
    v->grab().save(QString::fromLocal8Bit(dir) +
                   QStringLiteral("/recordarranged%1-scale%2.png").arg(reverse ? "B" : "A").arg(v->devicePixelRatio()));
  QCOMPARE(VisibleCells(v), poems);
  QCOMPARE(VisibleHeaders(v), headers);
  // And back to the grid by number.
  Choose(v, QStringLiteral("歌番号順"));
  QList<int> byNumber;
  for (int n = 1; n <= 100; ++n) byNumber << n;
  QCOMPARE(VisibleCells(v), byNumber);
}

void TestRecordView::arrangementArrows_data() {
  QTest::addColumn<bool>("reverse");
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("keys");  // l r u d e(nd)
  QTest::addColumn<int>("to");
  // Upper verse first, rows of ten: さ…め (7) | 2-kana rows of 10, 10, 10, 10, 2 (85 20) |
  // 3-kana rows 10, 10, 10, 7 | 4-kana (6) | 5-kana (93 83) | 6-kana (31 64 50 15 76 11).
  QTest::newRow("from a short group down to a long one") << false << 57 << "d" << 5;
  QTest::newRow("up from a long row to the end of a short one") << false << 82 << "u" << 57;
  QTest::newRow("down into a row of two") << false << 62 << "d" << 20;
  QTest::newRow("down from a row of two") << false << 20 << "d" << 1;
  QTest::newRow("three groups down") << false << 54 << "ddd" << 64;
  QTest::newRow("no wrap at a group's end") << false << 70 << "er" << 57;
  QTest::newRow("no way up from the first row") << false << 18 << "u" << 18;
  QTest::newRow("to the last cell") << false << 31 << "e" << 11;
  QTest::newRow("all the way down") << false << 70 << "dddddddddddddd" << 31;
  QTest::newRow("lower verse first") << true << 85 << "d" << 27;
  QTest::newRow("lower verse first, into the last group") << true << 20 << "rd" << 26;
}

void TestRecordView::arrangementArrows() {
  QFETCH(bool, reverse);
  QFETCH(int, from);
  QFETCH(QString, keys);
  QFETCH(int, to);
  Open o(Marked());
  RecordView* v = o.view.get();
  Choose(v, QStringLiteral("決まり字順"));
  if (reverse) Choose(v, QStringLiteral("下の句から読む（逆順）"));
  const Order order = reverse ? Order::B : Order::A;
  QWidget* start = v->ArrangedCell(order, from);
  for (QScrollArea* s : v->findChildren<QScrollArea*>())
    if (s->isVisibleTo(v)) s->ensureWidgetVisible(start);
  QTest::mouseClick(start, Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), start);
  const std::map<QChar, Qt::Key> k{
      {'l', Qt::Key_Left}, {'r', Qt::Key_Right}, {'u', Qt::Key_Up}, {'d', Qt::Key_Down}, {'e', Qt::Key_End}};
  for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), k.at(c));
  QCOMPARE(QApplication::focusWidget(), v->ArrangedCell(order, to));
  // The cell reached is in view, and the detail line tells it.
  QVERIFY(!v->ArrangedCell(order, to)->visibleRegion().isEmpty());
  QVERIFY2(v->Detail()->text().startsWith(QStringLiteral("%1番「").arg(to)), qPrintable(v->Detail()->text()));
}

namespace {
// Days of the last 30 up to 2026-12-16: the upper verse first on the 16th (10 judged, 6
// correct, 2 of them at the 決まり字) and on the 10th (5, all at the 決まり字); the lower
// verse first on the 15th; one day just before the span.
RecordViewModel WithDays() {
  RecordViewModel m = Marked();
  auto add = [&m](const char* day, Order o, int judged, int correct, int atKimariji) {
    for (int i = 0; i < judged; ++i) m.history.Add(day, o, i < correct, i < atKimariji);
  };
  add("2026-12-16", Order::A, 10, 6, 2);
  add("2026-12-10", Order::A, 5, 5, 5);
  add("2026-12-15", Order::B, 8, 0, 0);
  add("2026-11-16", Order::A, 20, 20, 20);
  m.today = "2026-12-16";
  return m;
}

// The runs of colour in one column of the chart's plot, from the axis up, background left out.
QList<QPair<QRgb, int>> Runs(const QImage& img, int x, int top, int bottom, QRgb background) {
  QList<QPair<QRgb, int>> runs;
  for (int y = bottom; y >= top; --y) {
    const QRgb c = img.pixel(x, y);
    if (c == background) continue;
    if (!runs.isEmpty() && runs.last().first == c)
      ++runs.last().second;
    else
      runs.append({c, 1});
  }
  return runs;
}
}  // namespace

void TestRecordView::chartOfPreparedDays() {
  Open o(WithDays());
  RecordView* v = o.view.get();
  Choose(v, QStringLiteral("日ごとの記録"));
  QWidget* chart = v->Chart();
  QVERIFY(chart->isVisible());
  QVERIFY(!v->Cell(1)->isVisible());
  QCOMPARE(v->ChartSummary()->text(),
           QStringLiteral("直近30日（11月17日〜12月16日、上の句から）：判定 15回、正解 11回（うち"
                          "決まり字で 7回）、正解の割合 73%（決まり字で 47%）。記録のある日 2日、最も多い日は"
                          "12月16日（判定 10回）。"));
  QCOMPARE(chart->accessibleDescription(), v->ChartSummary()->text());
  if (const QByteArray dir = qgetenv("PIVRA_ARTIFACTS"); !dir.isEmpty())
    v->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/recordchart-scale%1.png").arg(v->devicePixelRatio()));

  // The plot: 30 equal slots, the 16th of December the last, the 10th six before it.
  const QImage img = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = img.devicePixelRatio();
  const QRect plot = static_cast<QWidget*>(chart)->property("plotArea").toRect();
  QVERIFY(plot.isValid());
  const QRgb background = img.pixel(int((plot.left() + plot.width() * 0.5 / 30) * dpr), int(plot.top() * dpr) + 1);
  auto column = [&](int slot) {
    const int x = int((plot.left() + plot.width() * (slot + 0.5) / 30) * dpr);
    return Runs(img, x, int(plot.top() * dpr), int(plot.bottom() * dpr) - 1, background);
  };
  const auto last = column(29), tenth = column(23);
  // Three parts on the 16th, bottom up: at the 決まり字 2, other correct 4, missed 4.
  QString runs;
  for (const auto& r : last) runs += QString("%1x%2 ").arg(r.first, 0, 16).arg(r.second);
  QVERIFY2(last.size() == 3, qPrintable(runs));
  const double unit = last[0].second / 2.0;
  QVERIFY(unit > 1);
  // Counts become whole pixels: a part may be off by one logical pixel.
  QVERIFY2(qAbs(last[1].second - 4 * unit) <= 2 * dpr && qAbs(last[2].second - 4 * unit) <= 2 * dpr,
           qPrintable(QString("%1 %2 %3").arg(last[0].second).arg(last[1].second).arg(last[2].second)));
  // The 10th: five, all at the 決まり字, in the colour of the bottom part.
  QCOMPARE(tenth.size(), 1);
  QCOMPARE(tenth[0].first, last[0].first);
  QVERIFY(qAbs(tenth[0].second - 5 * unit) <= 2 * dpr);
  // The other days have no bar: not the 15th (the other order), nor before the span.
  for (int slot = 0; slot < 30; ++slot)
    if (slot != 29 && slot != 23) QVERIFY2(column(slot).isEmpty(), qPrintable(QString::number(slot)));

  // Above the bars, each day's shares of its judgements, in the colours of the bars' parts: on
  // the 16th 6 of 10 correct and 2 of 10 at the 決まり字, on the 10th all five at the 決まり字.
  const QRect band = static_cast<QWidget*>(chart)->property("shareArea").toRect();
  QVERIFY(band.isValid() && band.bottom() < plot.top());
  const QRgb atKimariji = last[0].first, correct = last[1].first;
  auto height = [&](int slot, QRgb colour) {  // where the colour stands in the slot, 0 to 1; -1 if not there
    const int x = int((band.left() + band.width() * (slot + 0.5) / 30) * dpr);
    double sum = 0;
    int n = 0;
    for (int y = int((band.top() - 10) * dpr); y <= int((band.bottom() + 10) * dpr); ++y)
      if (img.pixel(x, y) == colour) sum += y, ++n;
    return n == 0 ? -1.0 : (band.bottom() - sum / n / dpr) / band.height();
  };
  const double tolerance = 2.5 / band.height();
  QVERIFY2(qAbs(height(29, correct) - 0.6) <= tolerance, qPrintable(QString::number(height(29, correct))));
  QVERIFY2(qAbs(height(29, atKimariji) - 0.2) <= tolerance, qPrintable(QString::number(height(29, atKimariji))));
  QVERIFY2(qAbs(height(23, atKimariji) - 1.0) <= tolerance, qPrintable(QString::number(height(23, atKimariji))));
  // Nothing before the first day with judgements.
  for (int slot = 0; slot < 23; ++slot) QCOMPARE(height(slot, correct), -1.0);

  // The other order has its own days.
  Choose(v, QStringLiteral("下の句から読む（逆順）"));
  QCOMPARE(v->ChartSummary()->text(),
           QStringLiteral("直近30日（11月17日〜12月16日、下の句から）：判定 8回、正解 0回（うち"
                          "決まり字で 0回）、正解の割合 0%（決まり字で 0%）。記録のある日 1日、最も多い日は"
                          "12月15日（判定 8回）。"));
  const QImage other = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int x = int((plot.left() + plot.width() * 28.5 / 30) * dpr);
  const auto fifteenth = Runs(other, x, int(plot.top() * dpr), int(plot.bottom() * dpr) - 1, background);
  QCOMPARE(fifteenth.size(), 1);
  QVERIFY(fifteenth[0].first != last[0].first);  // missed: the colour of the top part
}

void TestRecordView::chartOfNoDays() {
  RecordViewModel m = Marked();
  m.today = "2026-12-16";
  Open o(m);
  RecordView* v = o.view.get();
  Choose(v, QStringLiteral("日ごとの記録"));
  QCOMPARE(v->ChartSummary()->text(), QStringLiteral("直近30日（11月17日〜12月16日、上の句から）の記録はありません。"));
  // Nothing drawn: no axes, no bars, one colour all over.
  const QImage img = v->Chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb first = img.pixel(img.width() / 2, img.height() / 2);
  int other = 0;
  for (int y = int(4 * img.devicePixelRatio()); y < img.height() - int(4 * img.devicePixelRatio()); ++y)
    for (int x = int(4 * img.devicePixelRatio()); x < img.width() - int(4 * img.devicePixelRatio()); ++x)
      if (img.pixel(x, y) != first) ++other;
  QCOMPARE(other, 0);
}

void TestRecordView::fitsFullHdAtTwiceTheScale_data() {
  QTest::addColumn<bool>("off");
  QTest::addColumn<QString>("arrangement");
  for (bool off : {false, true})
    for (const char* a : {"歌番号順", "決まり字順", "日ごとの記録", "復習"})
      QTest::newRow(qPrintable(QString("%1%2").arg(off ? "recording off, " : "").arg(a))) << off << QString(a);
}

// 1920 by 1080 at scale 2 leaves 960 by 540; the window with its title bar (taken as 30)
// must fit, whatever it shows.
void TestRecordView::fitsFullHdAtTwiceTheScale() {
  QFETCH(bool, off);
  QFETCH(QString, arrangement);
  RecordViewModel m = WithDays();
  m.recordingOff = off;
  Open o(m);
  RecordView* v = o.view.get();
  const QSize before = v->size();
  Choose(v, arrangement);
  QCoreApplication::sendPostedEvents();  // a layout change takes effect with the waiting events
  QCOMPARE(v->size(), before);           // the window keeps its size across the pages
  QVERIFY2(v->width() <= 960 && v->height() + 30 <= 540,
           qPrintable(QString("%1 x %2").arg(v->width()).arg(v->height())));
}

// Everything by the keyboard: back from the grid to the switch, the arrow to 決まり字順, Tab
// into the arrangement; the same to the chart, whose summary a screen reader is given.
void TestRecordView::upAndDownInTheSwitches() {
  Open o(WithDays());
  RecordView* v = o.view.get();
  struct Step {
    const char* from;
    Qt::Key key;
    const char* to;
  };
  // Up and Down move within a switch as Left and Right do, and stop at its ends.
  const Step steps[] = {{"歌番号順", Qt::Key_Down, "決まり字順"},
                        {"決まり字順", Qt::Key_Down, "日ごとの記録"},
                        {"日ごとの記録", Qt::Key_Down, "復習"},
                        {"復習", Qt::Key_Down, "復習"},
                        {"復習", Qt::Key_Up, "日ごとの記録"},
                        {"日ごとの記録", Qt::Key_Up, "決まり字順"},
                        {"決まり字順", Qt::Key_Up, "歌番号順"},
                        {"歌番号順", Qt::Key_Up, "歌番号順"},
                        {"上の句から読む", Qt::Key_Down, "下の句から読む（逆順）"},
                        {"下の句から読む（逆順）", Qt::Key_Up, "上の句から読む"}};
  for (const Step& s : steps) {
    QRadioButton* from = Radio(v, QString::fromUtf8(s.from));
    from->setFocus();
    QTest::keyClick(from, s.key);
    auto* now = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    QVERIFY2(now && now->text() == QString::fromUtf8(s.to) && now->isChecked(), s.from);
  }
  QCOMPARE(v->ShownOrder(), Order::A);
  // A cell is read once: by its name, its tool tip's facts not again as its description, and
  // the line under the grid, which repeats it, is not reported as it changes.
  QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(v->Cell(1));
  QVERIFY(!cell->text(QAccessible::Name).isEmpty() && !v->Cell(1)->toolTip().isEmpty());
  QVERIFY(cell->text(QAccessible::Description).isEmpty());
}

void TestRecordView::switchesByKeyboard() {
  Open o(WithDays());
  RecordView* v = o.view.get();
  QCOMPARE(QApplication::focusWidget(), v->Cell(1));
  Harness::Press(Qt::Key_Backtab);
  auto* radio = qobject_cast<QRadioButton*>(QApplication::focusWidget());
  QVERIFY(radio);
  QCOMPARE(radio->text(), QStringLiteral("歌番号順"));
  Harness::Press(Qt::Key_Right);
  QCOMPARE(qobject_cast<QRadioButton*>(QApplication::focusWidget())->text(), QStringLiteral("決まり字順"));
  QCOMPARE(v->Shown(), RecordView::Arrangement::ByKimariji);
  Harness::Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), v->ArrangedCell(Order::A, 70));
  QVERIFY(v->Detail()->text().startsWith(QStringLiteral("70番「さびしさに」良暹法師。")));
  Harness::Press(Qt::Key_Backtab);
  Harness::Press(Qt::Key_Right);
  QCOMPARE(v->Shown(), RecordView::Arrangement::Days);
  Harness::Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), v->Chart());
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(v->Chart());
  QVERIFY(chart->text(QAccessible::Description)
              .startsWith(QStringLiteral("直近30日（11月17日〜12月16日、上の句から）：判定 15回")));
  Harness::Press(Qt::Key_Tab);
  QCOMPARE(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), QStringLiteral("閉じる"));
}

QTEST_MAIN(TestRecordView)
#include "test_recordview.moc"
