// The 成績 window: its grid, what each cell says, the keyboard, and recording off.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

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
  QTest::newRow("known by its first kana") << 0 << 87
                                           << "87番「むらさめの」寂蓮法師\n正解済み・決まり字で取れた\n判定 3回、正解 "
                                              "2回\n見えていた字数：最後 1字、最少 1字\n決まり字「む」（1字）";
  QTest::newRow("correct after the whole verse")
      << 0 << 1
      << "1番「あきのたの」天智天皇\n正解済み\n判定 1回、正解 1回\n見えていた字数：最後 18字、最少 "
         "18字\n決まり字「あきの」（3字）";
  QTest::newRow("never right") << 0 << 2
                               << "2番「はるすぎて」持統天皇\nまだ正解していません・前回はずれ\n判定 2回、正解 "
                                  "0回\n見えていた字数：記録なし\n決まり字「はるす」（3字）";
  QTest::newRow("outside, correct earlier") << 0 << 61
                                            << "61番「いにしへの」伊勢大輔\n出題範囲外（正解済み）\n判定 0回、正解 "
                                               "0回\n見えていた字数：記録なし\n決まり字「いに」（2字）";
  QTest::newRow("reverse order, before the 決まり字")
      << 1 << 1
      << "1番「わがころもでは」天智天皇\n正解済み・決まり字より前に正解（当て推量）\n判定 1回、正解 "
                                    "1回\n見えていた字数：最後 2字、最少 2字\n決まり字「わがころもでは」（7字）";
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
  QCOMPARE(o.view->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首"));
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
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 1 / 75 首　決まり字で取れた 0 首"));
  QCOMPARE(Fill(v->Cell(87)), v->palette().color(QPalette::Base));
  // Switched by the keyboard, the grid and the summary follow.
  lower->setFocus();
  QTest::keyClick(lower, Qt::Key_Left);
  QVERIFY(upper->isChecked());
  QCOMPARE(v->ShownOrder(), Order::A);
  QVERIFY(Name(v->Cell(1)).startsWith(QStringLiteral("1番「あきのたの」")));
  QVERIFY(Name(v->Cell(87)).contains(QStringLiteral("決まり字で取れた")));
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首"));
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
  QCOMPARE(Name(v->Cell(87)), QStringLiteral("87番「むらさめの」寂蓮法師。正解済み・決まり字で取れた。判定 3回、正解 "
                                             "2回。見えていた字数：最後 1字、最少 1字。決まり字「む」（1字）"));
  QCOMPARE(v->Summary()->text(), QStringLiteral("正解 2 / 75 首　決まり字で取れた 1 首"));
  // Without recording the line is not there.
  Open on(Prepared(Order::A, false));
  for (QLabel* l : on.view->findChildren<QLabel*>()) QVERIFY(!l->text().startsWith(QStringLiteral("成績は記録していません")));
}

QTEST_MAIN(TestRecordView)
#include "test_recordview.moc"
