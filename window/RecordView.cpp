// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RecordView.h"

#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/poems/Karuta.h"
#include "core/poems/Kimariji.h"
#include "core/record/Arrangement.h"
#include "platform/Dialogs.h"

using record::Order;

namespace {

constexpr int kColumns = 10;
constexpr int kChartDays = 30;

enum class CellState { NotYet, Correct, Outside };

CellState StateOf(const RecordCellModel& c) {
  if (!c.inRange) return CellState::Outside;
  return c.correctFlag ? CellState::Correct : CellState::NotYet;
}

// The symbol says what the colour says, so the grid reads without colour too.
QString Symbol(CellState s) {
  switch (s) {
    case CellState::Correct:
      return QStringLiteral("済");
    case CellState::Outside:
      return QStringLiteral("外");
    case CellState::NotYet:
      break;
  }
  return QStringLiteral("未");
}
const QString kEarlyMark = QStringLiteral("★");
const QString kGuessMark = QStringLiteral("？");
const QString kMissMark = QStringLiteral("×");
const QString kWeakMark = QStringLiteral("苦");

QColor Blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                          static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                          static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

// Tints of the style's own colours, so a dark palette stays dark.
QColor Background(CellState s, const QPalette& pal) {
  const QColor base = pal.color(QPalette::Base);
  switch (s) {
    case CellState::Correct:
      return Blend(base, QColor(0x2e, 0xa0, 0x43), 0.45);
    case CellState::Outside:
      return Blend(pal.color(QPalette::Window), pal.color(QPalette::Mid), 0.5);
    case CellState::NotYet:
      break;
  }
  return base;
}

// A red that reads on a light and on a dark field.
const QColor kMissColour(0xd3, 0x2f, 0x2f);
const QColor kSlowColour(0xf5, 0x8a, 0x00);

// Behind the kana count: nothing at the 決まり字 or before it, then deeper the more kana the
// learner needed beyond it (eight and more look the same).
QColor SpeedShade(int over, const QColor& behind) {
  if (over <= 0) return behind;
  return Blend(behind, kSlowColour, 0.2 + 0.6 * std::min(over, 8) / 8.0);
}

QString FirstPhrase(const char* verse) {
  const QString v = QString::fromUtf8(verse);
  return v.section(QLatin1Char(' '), 0, 0);
}

QString OrderName(Order o) { return o == Order::A ? QStringLiteral("上の句から") : QStringLiteral("下の句から"); }

// Whole per cent, rounded half up.
int Percent(int part, int whole) { return whole > 0 ? static_cast<int>((200LL * part + whole) / (2LL * whole)) : 0; }

QString MonthDay(const QDate& d) { return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()); }

}  // namespace

class RecordCellWidget : public QWidget {
 public:
  struct Hooks {
    std::function<void(int poem, int key)> move;  // key 0: the cell took the focus
    std::function<void(int poem, bool in)> hover;
  };

  RecordCellWidget(int poem, Hooks hooks, QWidget* parent) : QWidget(parent), poem_(poem), hooks_(std::move(hooks)) {
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  void Set(const RecordCellModel& m) {
    model_ = m;
    setToolTip(RecordView::CellText(m));
    setAccessibleName(RecordView::CellSentence(m));
    update();
  }
  int Poem() const { return poem_; }

  QSize sizeHint() const override {
    const QFontMetrics fm = fontMetrics();
    const int pad = Padding();
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const int top = fm.horizontalAdvance(QStringLiteral("100")) + gap + fm.horizontalAdvance(kWeakMark + kMissMark);
    const int bottom =
        fm.horizontalAdvance(QStringLiteral("外済★")) + gap + fm.horizontalAdvance(QStringLiteral("18/18"));
    return QSize(std::max(top, bottom) + 2 * pad, 2 * fm.height() + 2 * pad);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    const CellState state = StateOf(model_);
    const QRect r = rect();
    const QColor bg = Background(state, pal);
    p.fillRect(r, bg);
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
      QPen pen(pal.color(QPalette::Highlight));
      pen.setWidth(2);
      p.setPen(pen);
      p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    const QFontMetrics fm = fontMetrics();
    const int pad = Padding();
    const QColor text = pal.color(QPalette::Text);
    // Outside the ranges everything is dimmed, the poem's own state still readable beside 外.
    const QColor ink = state == CellState::Outside ? Blend(text, bg, 0.45) : text;
    const QRect top(r.left() + pad, r.top() + pad, r.width() - 2 * pad, fm.height());
    const QRect bottom(top.left(), top.bottom() + 1, top.width(), fm.height());
    p.setPen(ink);
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, QString::number(poem_));
    if (model_.Missed() || model_.weak) {
      QFont bold = font();
      bold.setBold(true);
      p.setFont(bold);
      const QColor mark = model_.Missed() ? kMissColour : kSlowColour;
      p.setPen(state == CellState::Outside ? Blend(mark, bg, 0.45) : mark);
      // 苦 before the ×, so that a late answer and a miss both read as weak without colour.
      const QString marks = (model_.weak ? kWeakMark : QString()) + (model_.Missed() ? kMissMark : QString());
      p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, marks);
      p.setFont(font());
      p.setPen(ink);
    }
    QString marks = Symbol(state);
    if (state == CellState::Outside) marks += Symbol(model_.correctFlag ? CellState::Correct : CellState::NotYet);
    if (model_.WithinKimariji()) marks += kEarlyMark;
    if (model_.Guess()) marks += kGuessMark;
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, marks);
    if (model_.correct > 0) {
      // The latest correct answer: one fast answer long ago must not hide a poem now known late.
      const QString speed = QStringLiteral("%1/%2").arg(model_.lastKana).arg(model_.kimarijiLength);
      const int w = fm.horizontalAdvance(speed) + 2;
      const QRect box(bottom.right() - w + 1, bottom.top(), w, bottom.height());
      // From the field colour, not the state's, so that the depth reads the same in every state.
      const int over = model_.lastKana - model_.kimarijiLength;
      if (over > 0) p.fillRect(box, SpeedShade(over, pal.color(QPalette::Base)));
      p.drawText(box, Qt::AlignCenter, speed);
    }
  }

  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
          hooks_.move(poem_, e->key());
          return;
        }
        break;
      default:
        break;
    }
    QWidget::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    hooks_.move(poem_, 0);  // a click or Tab makes this the board's current cell too
    update();
    QWidget::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    update();
    QWidget::focusOutEvent(e);
  }
  void enterEvent(QEnterEvent* e) override {
    hooks_.hover(poem_, true);
    QWidget::enterEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    hooks_.hover(poem_, false);
    QWidget::leaveEvent(e);
  }

 private:
  // Room inside the border and the focus frame, in step with the font.
  int Padding() const { return std::max(4, fontMetrics().height() / 4); }

  int poem_;
  Hooks hooks_;
  RecordCellModel model_;
};

// Cells in rows of ten, in groups that each start a new row (the grid by number is one group
// without a header). The arrows move to the nearest cell in their direction, across groups.
class RecordBoard : public QWidget {
 public:
  struct Group {
    QString header;  // none for the grid by number
    std::vector<int> poems;
  };
  std::function<void(int poem)> onCurrent;  // the current cell changed, or took the focus
  std::function<void(int poem, bool in)> onHover;
  std::function<void(QWidget* cell)> onFocusCell;  // a cell took the focus (to scroll to it)

  RecordBoard(const std::vector<Group>& groups, QWidget* tabBefore, QWidget* parent)
      : QWidget(parent), tabBefore_(tabBefore) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int line = 0;  // layout row, headers included
    for (const Group& g : groups) {
      if (!g.header.isEmpty()) {
        auto* h = new QLabel(g.header, this);
        headers_ << h;
        grid->addWidget(h, line++, 0, 1, kColumns);
      }
      for (size_t i = 0; i < g.poems.size(); ++i) {
        if (i % kColumns == 0) {
          rows_.emplace_back();
          if (i > 0) ++line;
        }
        const int poem = g.poems[i];
        auto* cell = new RecordCellWidget(poem,
                                          {[this](int n, int key) { Move(n, key); },
                                           [this](int n, bool in) {
                                             if (onHover) onHover(n, in);
                                           }},
                                          this);
        cell->setObjectName(QStringLiteral("cell%1").arg(poem));
        cells_[poem] = cell;
        where_[poem] = {static_cast<int>(rows_.size()) - 1, static_cast<int>(i % kColumns)};
        rows_.back().push_back(poem);
        grid->addWidget(cell, line, static_cast<int>(i % kColumns));
      }
      ++line;
    }
    current_ = rows_.front().front();
    cells_[current_]->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(tabBefore_, cells_[current_]);
  }

  RecordCellWidget* Cell(int poem) const { return poem >= 1 && poem <= kPoemCount ? cells_[poem] : nullptr; }
  int Current() const { return current_; }
  const QList<QLabel*>& Headers() const { return headers_; }
  void SetHeader(int i, const QString& text) { headers_[i]->setText(text); }

  void Move(int poem, int key) {
    if (key == 0) {
      // The focused cell is the board's one tab stop.
      if (current_ != poem) {
        cells_[current_]->setFocusPolicy(Qt::ClickFocus);
        cells_[poem]->setFocusPolicy(Qt::StrongFocus);
        setTabOrder(tabBefore_, cells_[poem]);
        current_ = poem;
      }
      if (onFocusCell) onFocusCell(cells_[poem]);
      if (onCurrent) onCurrent(poem);
      return;
    }
    const auto [row, col] = where_[poem];
    const std::vector<int>& here = rows_[static_cast<size_t>(row)];
    int target = poem;
    switch (key) {
      case Qt::Key_Left:
        if (col > 0) target = here[static_cast<size_t>(col - 1)];
        break;
      case Qt::Key_Right:
        if (col + 1 < static_cast<int>(here.size())) target = here[static_cast<size_t>(col + 1)];
        break;
      case Qt::Key_Up:
      case Qt::Key_Down: {
        const int to = row + (key == Qt::Key_Up ? -1 : 1);
        if (to < 0 || to >= static_cast<int>(rows_.size())) break;
        // Rows line up by column, so the nearest cell is the nearest column there.
        const std::vector<int>& there = rows_[static_cast<size_t>(to)];
        target = there[static_cast<size_t>(std::min(col, static_cast<int>(there.size()) - 1))];
        break;
      }
      case Qt::Key_Home:
        target = here.front();
        break;
      case Qt::Key_End:
        target = here.back();
        break;
      default:
        break;
    }
    if (target != poem) cells_[target]->setFocus(Qt::OtherFocusReason);
  }

 private:
  QWidget* tabBefore_;
  std::array<RecordCellWidget*, kPoemCount + 1> cells_{};
  std::array<std::pair<int, int>, kPoemCount + 1> where_{};  // row of cells, column
  std::vector<std::vector<int>> rows_;
  QList<QLabel*> headers_;
  int current_ = 1;
};

// The last days of one reading order as bars: judged, of which correct, of which at the
// 決まり字, with a count axis and a date axis. An empty span draws nothing.
class HistoryChart : public QWidget {
 public:
  explicit HistoryChart(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);  // so that a screen reader user lands on it and hears the summary
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  void Set(const QDate& last, const std::vector<record::DayCounts>& days) {
    last_ = last;
    days_ = days;
    update();
  }
  bool Empty() const {
    return std::all_of(days_.begin(), days_.end(), [](const record::DayCounts& d) { return d.judged == 0; });
  }
  // Where the bars stand: day i of the span (0 the earliest) has the i-th of kChartDays equal
  // slots across it; a bar's height is its count against the axis' top.
  QRect PlotArea() const {
    const QRect all = Drawing();
    // Room for the share's lowest label and, under it, the count's caption.
    const int below = ShareArea().bottom() + 2 * fontMetrics().height() + 6;
    return QRect(all.left(), below, all.width(), std::max(1, all.bottom() - below + 1));
  }
  // Above the bars, in the same slots, each day's share correct and share at the 決まり字, of
  // its judgements: 0 % at the bottom, 100 % at the top.
  QRect ShareArea() const {
    const QRect all = Drawing();
    return QRect(all.left(), all.top(), all.width(), std::max(1, all.height() * 3 / 10));
  }
  // The room for the share band, the gap with the count's caption, and the bars.
  QRect Drawing() const {
    const QFontMetrics fm = fontMetrics();
    const int left = fm.horizontalAdvance(QStringLiteral("100%")) + fm.height() + 6;
    const int top = fm.height() + 4 + fm.height() / 2;
    const int bottom = 2 * fm.height() + 6;
    return QRect(left, top, std::max(1, width() - left - 8), std::max(1, height() - top - bottom));
  }
  int AxisTop() const {
    int most = 0;
    for (const auto& d : days_) most = std::max(most, d.judged);
    // A round number above the highest bar, so the ticks read easily.
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000})
      if (most <= step * 4) return step * 4;
    return most;
  }
  static QColor JudgedColour() { return QColor(0xb0, 0xbe, 0xc5); }
  static QColor CorrectColour() { return QColor(0x43, 0xa0, 0x47); }
  static QColor KimarijiColour() { return QColor(0x1b, 0x5e, 0x20); }

  QSize sizeHint() const override {
    const QFontMetrics fm = fontMetrics();
    return QSize(kChartDays * (fm.height() + 4) + fm.horizontalAdvance(QStringLiteral("0000")) + fm.height() + 14,
                 12 * fm.height());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    setProperty("plotArea", PlotArea());  // where the bars stand, for those who check them
    setProperty("shareArea", ShareArea());
    QWidget::resizeEvent(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    if (hasFocus()) {
      QPen pen(pal.color(QPalette::Highlight));
      pen.setWidth(2);
      p.setPen(pen);
      p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (days_.empty() || Empty()) return;
    const QFontMetrics fm = fontMetrics();
    const QRect plot = PlotArea();
    const int top = AxisTop();
    const QColor text = pal.color(QPalette::Text);
    auto y = [&](int count) { return plot.bottom() - static_cast<int>(double(count) * plot.height() / top); };
    // Count axis: four steps, with light lines across.
    p.setPen(text);
    p.drawText(QRect(0, plot.top() - fm.height() - 4, plot.left() + fm.height(), fm.height()), Qt::AlignLeft,
               QStringLiteral("回数"));
    DrawShares(p, text);
    p.setPen(text);
    for (int i = 0; i <= 4; ++i) {
      const int count = top * i / 4;
      const int at = y(count);
      p.drawLine(plot.left() - 4, at, plot.left() - 1, at);
      p.drawText(QRect(0, at - fm.height() / 2, plot.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(count));
    }
    const double slot = double(plot.width()) / kChartDays;
    const int barWidth = std::max(2, static_cast<int>(slot * 0.7));
    const QDate first = last_.addDays(1 - kChartDays);
    for (int i = 0; i < kChartDays && i < static_cast<int>(days_.size()); ++i) {
      const record::DayCounts& d = days_[static_cast<size_t>(i)];
      const int x = plot.left() + static_cast<int>(slot * i + (slot - barWidth) / 2);
      auto bar = [&](int from, int to, const QColor& c) {
        if (to > from) p.fillRect(QRect(x, y(to), barWidth, y(from) - y(to)), c);
      };
      bar(d.correct, d.judged, JudgedColour());
      bar(d.atKimariji, d.correct, CorrectColour());
      bar(0, d.atKimariji, KimarijiColour());
      // Date axis: every fifth day and the last, counted back from the last.
      if ((kChartDays - 1 - i) % 5 == 0) {
        const QDate day = first.addDays(i);
        const QString label = QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
        const int cx = plot.left() + static_cast<int>(slot * (i + 0.5));
        const int w = fm.horizontalAdvance(label);
        p.setPen(text);
        p.drawLine(cx, plot.bottom() + 2, cx, plot.bottom() + 4);
        p.drawText(QRect(std::min(cx - w / 2, width() - w - 1), plot.bottom() + 4, w, fm.height()), Qt::AlignCenter,
                   label);
      }
    }
    p.setPen(text);
    // The axes just outside the plot, so that no bar is drawn over.
    p.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    p.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + fm.height(), plot.width(), fm.height()), Qt::AlignHCenter,
               QStringLiteral("日付（月/日）"));
  }

 private:
  // The band of shares: a line a share, through a square on each day that has judgements, in the
  // colour of its part of the bars (correct; at the 決まり字 drawn over it).
  void DrawShares(QPainter& p, const QColor& text) const {
    const QFontMetrics fm = fontMetrics();
    const QRect band = ShareArea();
    p.setPen(text);
    p.drawText(QRect(0, 0, width(), fm.height()), Qt::AlignLeft, QStringLiteral("割合"));
    const QColor rule = Blend(palette().color(QPalette::Base), text, 0.25);
    for (int pct : {0, 50, 100}) {
      const int at = band.bottom() - band.height() * pct / 100;
      p.setPen(rule);
      p.drawLine(band.left(), at, band.right(), at);
      p.setPen(text);
      p.drawLine(band.left() - 4, at, band.left() - 1, at);
      p.drawText(QRect(0, at - fm.height() / 2, band.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("%1%").arg(pct));
    }
    const double slot = double(band.width()) / kChartDays;
    const int dot = std::max(4, fm.height() / 3);
    for (bool kimariji : {false, true}) {
      const QColor colour = kimariji ? KimarijiColour() : CorrectColour();
      QPen pen(colour);
      pen.setWidth(std::max(1, dot / 3));
      p.setPen(pen);
      QPoint previous;
      bool any = false;
      for (int i = 0; i < kChartDays && i < static_cast<int>(days_.size()); ++i) {
        const record::DayCounts& d = days_[static_cast<size_t>(i)];
        if (d.judged == 0) continue;
        const double share = double(kimariji ? d.atKimariji : d.correct) / d.judged;
        const QPoint at(band.left() + static_cast<int>(slot * (i + 0.5)),
                        band.bottom() - static_cast<int>(share * band.height() + 0.5));
        if (any) p.drawLine(previous, at);
        p.fillRect(QRect(at.x() - dot / 2, at.y() - dot / 2, dot, dot), colour);
        previous = at;
        any = true;
      }
    }
  }

 public:
 private:
  QDate last_;
  std::vector<record::DayCounts> days_;
};

RecordViewModel MakeRecordViewModel(const record::Record& rec, Order inUse, bool recordingOff,
                                    const std::function<bool(Order, int)>& correctFlag,
                                    const std::function<bool(int)>& inRange) {
  RecordViewModel m;
  m.recordingOff = recordingOff;
  m.order = inUse;
  const kimariji::Table& k = kimariji::PoemTable();
  for (Order o : {Order::A, Order::B}) {
    for (int n = 1; n <= kPoemCount; ++n) {
      RecordCellModel& c = o == Order::A ? m.a[n] : m.b[n];
      const PoemSource& src = kPoemSources[n - 1];
      c.poem = n;
      c.firstPhrase = FirstPhrase(o == Order::A ? src.kami : src.shimo);
      c.poet = QString::fromUtf8(src.sakusha);
      c.kimarijiLength = o == Order::A ? k.upper[n] : k.lower[n];
      c.kimarijiText = QString::fromStdString(o == Order::A ? k.upperText[n] : k.lowerText[n]);
      c.correctFlag = correctFlag(o, n);
      c.inRange = inRange(n);
      // While recording is off the record is shown as it stands; it only does not grow.
      const record::PoemRecord& r = rec.At(o, n);
      c.judged = r.judged;
      c.correct = r.correct;
      c.lastKana = r.lastKana;
      c.fewestKana = r.fewestKana;
      c.last = rec.LastJudgement(o, n);
      c.weak = record::IsWeak(rec, o, n);
    }
  }
  m.history = rec.Days();
  m.today = record::Today();
  return m;
}

QString RecordView::CellText(const RecordCellModel& c) {
  QStringList lines;
  lines << QStringLiteral("%1番「%2」%3").arg(c.poem).arg(c.firstPhrase, c.poet);
  // Two things that can disagree, each named: the drill's state in the rounds since it last
  // started from nothing (済/未), and the record of every judgement ever.
  QString state = QStringLiteral("今の周回：");
  switch (StateOf(c)) {
    case CellState::Correct:
      state += QStringLiteral("済（正解済み）");
      break;
    case CellState::NotYet:
      state += QStringLiteral("未（まだ正解していません）");
      break;
    case CellState::Outside:
      state += c.correctFlag ? QStringLiteral("外（出題範囲外、正解済み）") : QStringLiteral("外（出題範囲外）");
      break;
  }
  lines << state;
  QString record = QStringLiteral("通算の記録：判定 %1回、正解 %2回").arg(c.judged).arg(c.correct);
  if (c.WithinKimariji()) record += QStringLiteral("・決まり字で取れた");
  if (c.Guess()) record += QStringLiteral("・決まり字より前に正解（当て推量）");
  if (c.Missed()) record += QStringLiteral("・前回はずれ");
  if (c.weak) record += QStringLiteral("・苦手");
  lines << record;
  if (c.correct > 0)
    lines << QStringLiteral("見えていた字数：最後 %1字、最少 %2字").arg(c.lastKana).arg(c.fewestKana);
  else
    lines << QStringLiteral("見えていた字数：記録なし");
  lines << QStringLiteral("決まり字「%1」（%2字）").arg(c.kimarijiText).arg(c.kimarijiLength);
  return lines.join(QLatin1Char('\n'));
}

QString RecordView::CellSentence(const RecordCellModel& c) {
  return CellText(c).replace(QLatin1Char('\n'), QStringLiteral("。"));
}

RecordView::RecordView(const RecordViewModel& model, QWidget* parent)
    : QDialog(parent), model_(model), shown_(model.order) {
  // One face for kana and digits alike (the desktop's sans face would draw the digits in a
  // face of its own): the program's Gothic, at the size the desktop gives.
  QFont face = font();
  face.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  setFont(face);
  setWindowTitle(QStringLiteral("成績"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(4);

  if (model_.recordingOff) {
    // One row: the window must still fit a full HD screen at twice the scale.
    auto* row = new QHBoxLayout;
    auto* off =
        new QLabel(QStringLiteral("成績は記録していません。設定の「正解結果を記録する」がオフになっています。"), this);
    off->setObjectName(QStringLiteral("recordingOff"));
    row->addWidget(off);
    row->addWidget(new QLabel(QStringLiteral("これまでの成績を表示しています。"), this));
    row->addStretch(1);
    outer->addLayout(row);
  }

  // Two switches in one row, each its own group of radio buttons.
  auto* switches = new QHBoxLayout;
  auto* orderBox = new QWidget(this);
  auto* orders = new QHBoxLayout(orderBox);
  orders->setContentsMargins(0, 0, 0, 0);
  orderA_ = new QRadioButton(QStringLiteral("上の句から読む"), orderBox);
  orderB_ = new QRadioButton(QStringLiteral("下の句から読む（逆順）"), orderBox);
  (shown_ == Order::A ? orderA_ : orderB_)->setChecked(true);
  orders->addWidget(orderA_);
  orders->addWidget(orderB_);
  auto* viewBox = new QWidget(this);
  auto* views = new QHBoxLayout(viewBox);
  views->setContentsMargins(0, 0, 0, 0);
  views->addWidget(new QLabel(QStringLiteral("並べ方："), viewBox));
  byNumber_ = new QRadioButton(QStringLiteral("歌番号順"), viewBox);
  byKimariji_ = new QRadioButton(QStringLiteral("決まり字順"), viewBox);
  byDay_ = new QRadioButton(QStringLiteral("日ごとの記録"), viewBox);
  byNumber_->setChecked(true);
  views->addWidget(byNumber_);
  views->addWidget(byKimariji_);
  views->addWidget(byDay_);
  switches->addWidget(orderBox);
  switches->addSpacing(orderB_->fontMetrics().height());
  switches->addWidget(viewBox);
  switches->addStretch(1);
  outer->addLayout(switches);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summary"));
  switches->addWidget(summary_);
  // Each switch is one tab stop, its checked button; the arrows move inside it.
  for (const QList<QRadioButton*>& group :
       {QList<QRadioButton*>{orderA_, orderB_}, QList<QRadioButton*>{byNumber_, byKimariji_, byDay_}}) {
    const auto stop = [group] {
      for (QRadioButton* r : group) r->setFocusPolicy(r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    stop();
    for (QRadioButton* r : group) connect(r, &QRadioButton::toggled, this, stop);
  }
  connect(orderA_, &QRadioButton::toggled, this, [this](bool on) { ShowOrder(on ? Order::A : Order::B); });
  connect(byNumber_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ShowArrangement(Arrangement::ByNumber);
  });
  connect(byKimariji_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ShowArrangement(Arrangement::ByKimariji);
  });
  connect(byDay_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ShowArrangement(Arrangement::Days);
  });

  pages_ = new QStackedWidget(this);
  auto hover = [this](int poem, bool in) {
    if (in)
      hovered_ = poem;
    else if (hovered_ == poem)
      hovered_ = 0;
    ShowDetail(hovered_);
  };
  std::vector<RecordBoard::Group> numbers(1);
  for (int n = 1; n <= kPoemCount; ++n) numbers[0].poems.push_back(n);
  grid_ = new RecordBoard(numbers, byDay_, pages_);
  // The line tells what the learner did last: moved the mouse onto a cell, or moved the
  // selection (a mouse resting on the grid does not hide where the arrows went).
  const auto current = [this](int) {
    hovered_ = 0;
    ShowDetail(0);
  };
  grid_->onCurrent = current;
  grid_->onHover = hover;
  pages_->addWidget(grid_);
  for (Order o : {Order::A, Order::B}) {
    std::vector<RecordBoard::Group> groups;
    for (const record::KimarijiGroup& g : record::ByKimariji(o)) groups.push_back({QStringLiteral("-"), g.poems});
    const size_t i = o == Order::A ? 0 : 1;
    auto* scroll = new QScrollArea(pages_);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* board = new RecordBoard(groups, byDay_, scroll);
    board->onCurrent = current;
    board->onHover = hover;
    board->onFocusCell = [scroll](QWidget* cell) { scroll->ensureWidgetVisible(cell, 0, cell->height()); };
    scroll->setWidget(board);
    arranged_[i] = board;
    arrangedScroll_[i] = scroll;
    pages_->addWidget(scroll);
  }
  historyPage_ = new QWidget(pages_);
  auto* history = new QVBoxLayout(historyPage_);
  history->setContentsMargins(0, 0, 0, 0);
  chart_ = new HistoryChart(historyPage_);
  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setAccessibleName(QStringLiteral("日ごとの記録のグラフ"));
  history->addWidget(chart_, 1);
  auto* chartLegend =
      new QLabel(QStringLiteral("棒：判定の回数。濃い緑 決まり字で正解、緑 ほかの正解、灰色 はずれ。"
                                "上の線：その日の判定のうち正解の割合（緑）と決まり字で正解の割合（濃い緑）。"),
                 historyPage_);
  chartLegend->setWordWrap(true);
  history->addWidget(chartLegend);
  chartSummary_ = new QLabel(historyPage_);
  chartSummary_->setObjectName(QStringLiteral("chartSummary"));
  chartSummary_->setWordWrap(true);
  history->addWidget(chartSummary_);
  pages_->addWidget(historyPage_);
  outer->addWidget(pages_);

  // The full text of the cell in view, for those who use the keyboard rather than the mouse.
  detail_ = new QLabel(this);
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setWordWrap(true);
  detail_->setTextFormat(Qt::PlainText);
  detail_->setMinimumHeight(2 * detail_->fontMetrics().lineSpacing());
  detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  outer->addWidget(detail_);

  // The legend beside the button, to keep the window low.
  auto* bottom = new QHBoxLayout;
  // The legend tells the cells' marks: the chart's page has its own, so it keeps only the room.
  legend_ = new QWidget(this);
  legend_->setObjectName(QStringLiteral("legend"));
  QSizePolicy keepRoom = legend_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  legend_->setSizePolicy(keepRoom);
  auto* legends = new QVBoxLayout(legend_);
  legends->setContentsMargins(0, 0, 0, 0);
  legends->setSpacing(0);
  legends->addWidget(
      new QLabel(QStringLiteral("済 正解済み　未 まだ　外 出題範囲外　★ 決まり字で取れた　苦 苦手"), legend_));
  legends->addWidget(new QLabel(QStringLiteral("× 前回はずれ　？ 決まり字より前に正解（当て推量）　3/2 "
                                               "最後の正解の字数／決まり字の字数（多いほど濃い橙）"),
                                legend_));
  bottom->addWidget(legend_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Made after 閉じる, so that 閉じる stays the button Enter presses from the grid.
  practice_ = new QPushButton(this);
  practice_->setObjectName(QStringLiteral("practice"));
  connect(practice_, &QPushButton::clicked, this, [this] {
    practiceAsked_ = true;
    accept();
  });
  erase_ = new QPushButton(QStringLiteral("成績を消す…"), this);
  erase_->setObjectName(QStringLiteral("erase"));
  connect(erase_, &QPushButton::clicked, this, &RecordView::AskErase);
  close_ = close;
  bottom->addWidget(erase_, 0, Qt::AlignBottom);
  bottom->addWidget(practice_, 0, Qt::AlignBottom);
  bottom->addWidget(buttons, 0, Qt::AlignBottom);
  outer->addLayout(bottom);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  Fill();
  // Every page as tall as the grid: the arrangement scrolls, the chart fills it.
  const int gridHeight = grid_->sizeHint().height();
  for (QScrollArea* s : arrangedScroll_) {
    s->setFixedHeight(gridHeight);
    s->setMinimumWidth(s->widget()->sizeHint().width() + s->verticalScrollBar()->sizeHint().width());
  }
  historyPage_->setFixedHeight(gridHeight);
  // Room under the grid for the longest text of any cell in either order, so that the line
  // never runs into the legend below it, whatever the scale and the font.
  outer->activate();
  int tallest = 2 * detail_->fontMetrics().lineSpacing();
  for (Order o : {Order::A, Order::B})
    for (int n = 1; n <= kPoemCount; ++n) {
      detail_->setText(CellSentence(model_.Cell(o, n)));
      tallest = std::max(tallest, detail_->heightForWidth(detail_->width()));
    }
  detail_->setMinimumHeight(tallest);
  UpdatePage();
  grid_->Cell(1)->setFocus();
}

RecordView::~RecordView() = default;

QWidget* RecordView::Cell(int poem) const { return grid_->Cell(poem); }

QWidget* RecordView::ArrangedCell(Order order, int poem) const {
  return arranged_[order == Order::A ? 0 : 1]->Cell(poem);
}

QList<QLabel*> RecordView::GroupHeaders(Order order) const { return arranged_[order == Order::A ? 0 : 1]->Headers(); }

QWidget* RecordView::Chart() const { return chart_; }

void RecordView::ShowOrder(Order order) {
  shown_ = order;
  QRadioButton* want = order == Order::A ? orderA_ : orderB_;
  if (!want->isChecked()) want->setChecked(true);  // comes back here through toggled
  Fill();
  UpdatePage();
}

void RecordView::ShowArrangement(Arrangement a) {
  arrangement_ = a;
  QRadioButton* want = a == Arrangement::ByNumber ? byNumber_ : a == Arrangement::ByKimariji ? byKimariji_ : byDay_;
  if (!want->isChecked()) want->setChecked(true);
  UpdatePage();
}

void RecordView::UpdatePage() {
  const size_t i = shown_ == Order::A ? 0 : 1;
  hovered_ = 0;
  switch (arrangement_) {
    case Arrangement::ByNumber:
      pages_->setCurrentWidget(grid_);
      break;
    case Arrangement::ByKimariji:
      pages_->setCurrentWidget(arrangedScroll_[i]);
      break;
    case Arrangement::Days:
      pages_->setCurrentWidget(historyPage_);
      break;
  }
  legend_->setVisible(arrangement_ != Arrangement::Days);
  // The other pages' cells are hidden, so Tab passes over them. The detail line keeps its
  // room on the chart's page, so that the window does not change its size.
  ShowDetail(0);
}

int RecordView::WeakCount(Order order) const {
  int weak = 0;
  for (int n = 1; n <= kPoemCount; ++n)
    if (model_.Cell(order, n).inRange && model_.Cell(order, n).weak) ++weak;
  return weak;
}

// The button practises the order the window shows; it names the order when that is not the one
// in use.
void RecordView::UpdatePracticeButton() {
  if (!practice_) return;
  const int weak = WeakCount(shown_);
  QString text = QStringLiteral("苦手 %1首を練習").arg(weak);
  if (shown_ != model_.order) text += QStringLiteral("（%1）").arg(OrderName(shown_));
  practice_->setText(text);
  practice_->setAccessibleName(text);
  practice_->setEnabled(model_.practiceAllowed && weak > 0);
}

void RecordView::SetEraser(std::function<RecordViewModel()> erase) {
  eraser_ = std::move(erase);
  UpdateEraseButton();
}

void RecordView::UpdateEraseButton() {
  if (!erase_) return;
  bool any = !model_.history.Empty();
  for (int n = 1; n <= kPoemCount && !any; ++n) any = model_.a[n].judged > 0 || model_.b[n].judged > 0;
  erase_->setEnabled(eraser_ && any);
}

void RecordView::AskErase() {
  if (!eraser_) return;
  int poems[2] = {0, 0};
  for (int n = 1; n <= kPoemCount; ++n) {
    if (model_.a[n].judged > 0) ++poems[0];
    if (model_.b[n].judged > 0) ++poems[1];
  }
  const QString text =
      QStringLiteral(
          "成績を消しますか？\n"
          "・判定の記録：上の句から %1首、下の句から %2首（判定と正解の回数、見えていた字数、前回はずれ）\n"
          "・日ごとの記録：%3日分\n"
          "消した成績は元に戻せません。ドリルの進み具合（済・未）と設定はそのまま残ります。")
          .arg(poems[0])
          .arg(poems[1])
          .arg(model_.history.Days().size());
  if (!platform::AskYesNo(text)) return;
  model_ = eraser_();
  Fill();
  UpdateEraseButton();
  close_->setFocus(Qt::OtherFocusReason);  // the button pressed is off now
}

void RecordView::ShowDetail(int poem) {
  if (arrangement_ == Arrangement::Days) {
    detail_->clear();
    return;
  }
  const RecordBoard* board = arrangement_ == Arrangement::ByNumber ? grid_ : arranged_[shown_ == Order::A ? 0 : 1];
  const int n = poem > 0 ? poem : board->Current();
  detail_->setText(CellSentence(model_.Cell(shown_, n)));
}

void RecordView::Fill() {
  int inRange = 0, correct = 0, early = 0;
  for (int n = 1; n <= kPoemCount; ++n) {
    const RecordCellModel& c = model_.Cell(shown_, n);
    grid_->Cell(n)->Set(c);
    for (RecordBoard* b : arranged_) b->Cell(n)->Set(c);
    if (!c.inRange) continue;  // the counts are of the ranges in force
    ++inRange;
    if (c.correctFlag) ++correct;
    if (c.WithinKimariji()) ++early;
  }
  UpdateEraseButton();
  summary_->setText(QStringLiteral("正解 %1 / %2 首　決まり字で取れた %3 首　苦手 %4 首")
                        .arg(correct)
                        .arg(inRange)
                        .arg(early)
                        .arg(WeakCount(shown_)));
  UpdatePracticeButton();

  for (Order o : {Order::A, Order::B}) {
    const auto groups = record::ByKimariji(o);
    RecordBoard* board = arranged_[o == Order::A ? 0 : 1];
    for (size_t g = 0; g < groups.size(); ++g) {
      int in = 0, done = 0;
      for (int n : groups[g].poems) {
        const RecordCellModel& c = model_.Cell(o, n);
        if (!c.inRange) continue;
        ++in;
        if (c.correctFlag) ++done;
      }
      board->SetHeader(static_cast<int>(g), QStringLiteral("%1字決まり（%2首）　出題範囲の正解 %3 / %4 首")
                                                .arg(groups[g].length)
                                                .arg(groups[g].poems.size())
                                                .arg(done)
                                                .arg(in));
    }
  }

  // The chart: the last days up to today, in the order on display.
  QDate last = QDate::fromString(QString::fromStdString(model_.today), Qt::ISODate);
  if (!last.isValid()) last = QDate::currentDate();
  const QDate first = last.addDays(1 - kChartDays);
  std::vector<record::DayCounts> days;
  record::DayCounts sum;
  int active = 0, bestJudged = 0;
  QDate best;
  for (int i = 0; i < kChartDays; ++i) {
    const QDate d = first.addDays(i);
    const record::DayCounts c = model_.history.At(d.toString(Qt::ISODate).toStdString(), shown_);
    days.push_back(c);
    sum.judged += c.judged;
    sum.correct += c.correct;
    sum.atKimariji += c.atKimariji;
    if (c.judged > 0) ++active;
    if (c.judged > bestJudged) bestJudged = c.judged, best = d;
  }
  chart_->Set(last, days);
  const QString span =
      QStringLiteral("直近%1日（%2〜%3、%4）").arg(kChartDays).arg(MonthDay(first), MonthDay(last), OrderName(shown_));
  const QString text = sum.judged == 0
                           ? span + QStringLiteral("の記録はありません。")
                           : span + QStringLiteral(
                                        "：判定 %1回、正解 %2回（うち決まり字で %3回）、正解の割合 %7%"
                                        "（決まり字で %8%）。記録のある日 %4日、最も多い日は%5（判定 %6回）。")
                                        .arg(sum.judged)
                                        .arg(sum.correct)
                                        .arg(sum.atKimariji)
                                        .arg(active)
                                        .arg(MonthDay(best))
                                        .arg(bestJudged)
                                        .arg(Percent(sum.correct, sum.judged))
                                        .arg(Percent(sum.atKimariji, sum.judged));
  chartSummary_->setText(text);
  chart_->setAccessibleDescription(text);
  if (detail_) ShowDetail(hovered_);
}
