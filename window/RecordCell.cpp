// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RecordCell.h"

#include <QDate>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <map>

#include "platform/Accessible.h"

namespace {

// A red that reads on a light and on a dark field.
const QColor kMissColour(0xd3, 0x2f, 0x2f);
const QColor kSlowColour(0xf5, 0x8a, 0x00);

enum class CellState { NotYet, Correct, Outside };

CellState StateOf(const RecordCellModel& c) {
  if (!c.inRange) return CellState::Outside;
  return c.correctFlag ? CellState::Correct : CellState::NotYet;
}

// The symbol says what the colour says, so the grid reads without colour too.
struct StateLook {
  CellState state;
  QString glyph;
  QString words;   // in the tool tip's line of the round
  QString legend;  // after the glyph in the legend
};
const std::vector<StateLook>& States() {
  static const std::vector<StateLook> states{
      {CellState::Correct, QStringLiteral("済"), QStringLiteral("正解済み"), QStringLiteral("正解済み")},
      {CellState::NotYet, QStringLiteral("未"), QStringLiteral("まだ正解していません"), QStringLiteral("まだ")},
      {CellState::Outside, QStringLiteral("外"), QStringLiteral("出題範囲外"), QStringLiteral("出題範囲外")},
  };
  return states;
}
const StateLook& Look(CellState s) {
  const auto& states = States();
  return *std::find_if(states.begin(), states.end(), [s](const StateLook& l) { return l.state == s; });
}
// Outside the ranges the poem's own state still shows, beside 外.
QString StateSymbols(const RecordCellModel& c) {
  QString symbols = Look(StateOf(c)).glyph;
  if (!c.inRange) symbols += Look(c.correctFlag ? CellState::Correct : CellState::NotYet).glyph;
  return symbols;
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

// Behind the kana count: nothing at the 決まり字 or before it, then deeper the more kana the
// learner needed beyond it (eight and more look the same).
QColor SpeedShade(int over, const QColor& behind) {
  if (over <= 0) return behind;
  return Blend(behind, kSlowColour, 0.2 + 0.6 * std::min(over, 8) / 8.0);
}

// The widest count the cell shows: most kana of a verse over the longest 決まり字, in digits.
const QString kWidestCount = QStringLiteral("18/18");

QFont Bold(QFont f) {
  f.setBold(true);
  return f;
}

// The room the marks of a line take when the widest of each slot applies.
int MarksWidth(CellMark::Line line, const QFontMetrics& fm) {
  std::map<int, int> widest;
  for (const CellMark& m : CellMarks())
    if (m.line == line) widest[m.slot] = std::max(widest[m.slot], fm.horizontalAdvance(m.glyph));
  int sum = 0;
  for (const auto& [slot, w] : widest) sum += w;
  return sum;
}

}  // namespace

const std::vector<CellMark>& CellMarks() {
  using Line = CellMark::Line;
  static const std::vector<CellMark> marks{
      {QStringLiteral("★"), Line::Bottom, 0, QColor(), [](const RecordCellModel& c) { return c.WithinKimariji(); },
       QStringLiteral("決まり字で取れた"), QStringLiteral("決まり字で取れた")},
      {QStringLiteral("？"), Line::Bottom, 0, QColor(), [](const RecordCellModel& c) { return c.Guess(); },
       QStringLiteral("決まり字より前に正解（当て推量）"), QStringLiteral("決まり字より前に正解（当て推量）")},
      {QStringLiteral("×"), Line::Top, 1, kMissColour, [](const RecordCellModel& c) { return c.Missed(); },
       QStringLiteral("前回はずれ"), QStringLiteral("前回はずれ")},
      // Drawn left of the ×, so that a late answer and a miss both read as weak without colour.
      {QStringLiteral("苦"), Line::Top, 2, kSlowColour, [](const RecordCellModel& c) { return c.weak; },
       QStringLiteral("苦手"), QStringLiteral("苦手")},
  };
  return marks;
}

QString CellText(const RecordCellModel& c) {
  QStringList lines;
  lines << QStringLiteral("%1番「%2」%3").arg(c.poem).arg(c.firstPhrase, c.poet);
  // Two things that can disagree, each named: the drill's state in the rounds since it last
  // started from nothing (済/未), and the record of every judgement ever.
  const StateLook& state = Look(StateOf(c));
  const QString also = !c.inRange && c.correctFlag ? QStringLiteral("、") + Look(CellState::Correct).words : QString();
  lines << QStringLiteral("今の周回：%1（%2%3）").arg(state.glyph, state.words, also);
  QString record = QStringLiteral("通算の記録：判定 %1回、正解 %2回").arg(c.judged).arg(c.correct);
  for (const CellMark& m : CellMarks())
    if (m.applies(c)) record += QStringLiteral("・") + m.words;
  lines << record;
  if (c.correct > 0)
    lines << QStringLiteral("見えていた字数：最後 %1字、最少 %2字").arg(c.lastKana).arg(c.fewestKana);
  else
    lines << QStringLiteral("見えていた字数：記録なし");
  lines << QStringLiteral("決まり字「%1」（%2字）").arg(c.kimarijiText).arg(c.kimarijiLength);
  return lines.join(QLatin1Char('\n'));
}

QString CellSentence(const RecordCellModel& c) { return CellText(c).replace(QLatin1Char('\n'), QStringLiteral("。")); }

QStringList CellLegend() {
  QStringList items;
  for (const StateLook& s : States()) items << s.glyph + QLatin1Char(' ') + s.legend;
  for (const CellMark& m : CellMarks()) items << m.glyph + QLatin1Char(' ') + m.legend;
  items << QStringLiteral("3/2 最後の正解の字数／決まり字の字数（多いほど濃い橙）");
  return items;
}

// The middle of the times, or of the middle two.
int Median(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2] + 1) / 2;
}

QString MonthDay(const QString& date) {
  const QDate d = QDate::fromString(date, Qt::ISODate);
  return d.isValid() ? QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()) : date;
}

QString ReviewText(const RecordCellModel& c) {
  QStringList lines;
  lines << QStringLiteral("%1番「%2」%3").arg(c.poem).arg(c.firstPhrase, c.poet);
  if (!c.reviewed) {
    lines << QStringLiteral("思い出せる確率：まだ答えていません");
    lines << QStringLiteral("次の復習：新しい歌");
  } else {
    lines << QStringLiteral("思い出せる確率：今 %1%").arg(c.recallPercent);
    if (c.dueIn < 0)
      lines << QStringLiteral("次の復習：今日（%1から）").arg(MonthDay(c.due));
    else if (c.dueIn == 0)
      lines << QStringLiteral("次の復習：今日");
    else
      lines << QStringLiteral("次の復習：%1（あと%2日）").arg(MonthDay(c.due)).arg(c.dueIn);
  }
  if (c.reactions.empty())
    lines << QStringLiteral("反応時間：記録なし");
  else
    lines << QStringLiteral("反応時間：直近%1回の中央値 %2秒")
                 .arg(c.reactions.size())
                 .arg(QString::number(Median(c.reactions) / 1000.0, 'f', 2));
  lines << QStringLiteral("決まり字「%1」（%2字）").arg(c.kimarijiText).arg(c.kimarijiLength);
  return lines.join(QLatin1Char('\n'));
}

QString ReviewSentence(const RecordCellModel& c) {
  return ReviewText(c).replace(QLatin1Char('\n'), QStringLiteral("。"));
}

QStringList ReviewLegend() {
  return {QStringLiteral("90% 今思い出せる確率"), QStringLiteral("12/20 次の復習の日"),
          QStringLiteral("今日 復習の日が来た歌（橙）"), QStringLiteral("新 まだ答えていない歌")};
}

QColor Blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                          static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                          static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

QString OrderName(record::Order o) {
  return o == record::Order::A ? QStringLiteral("上の句から") : QStringLiteral("下の句から");
}

RecordCellWidget::RecordCellWidget(int poem, Face face, Hooks hooks, QWidget* parent)
    : QWidget(parent), poem_(poem), face_(face), hooks_(std::move(hooks)) {
  setFocusPolicy(Qt::ClickFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Its name is the sentence of its tool tip's facts: read once, not twice.
  setProperty(platform::kNameSaysItAllProperty, true);
}

void RecordCellWidget::Set(const RecordCellModel& m) {
  model_ = m;
  setToolTip(face_ == Face::Record ? CellText(m) : ReviewText(m));
  setAccessibleName(face_ == Face::Record ? CellSentence(m) : ReviewSentence(m));
  update();
}

void RecordCellWidget::Clear() {
  model_ = RecordCellModel();
  setToolTip(QString());
  setAccessibleName(QString());
  update();
}

int RecordCellWidget::Padding() const { return std::max(4, fontMetrics().height() / 4); }

// Room for the widest of everything each line may hold at once.
QSize RecordCellWidget::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int pad = Padding();
  const int gap = fm.horizontalAdvance(QLatin1Char(' '));
  int outside = 0, other = 0;
  for (const StateLook& s : States()) {
    int& w = s.state == CellState::Outside ? outside : other;
    w = std::max(w, fm.horizontalAdvance(s.glyph));
  }
  const int top = fm.horizontalAdvance(QString::number(kPoemCount)) + gap +
                  MarksWidth(CellMark::Line::Top, QFontMetrics(Bold(font())));
  const int bottom =
      outside + other + MarksWidth(CellMark::Line::Bottom, fm) + gap + fm.horizontalAdvance(kWidestCount);
  return QSize(std::max(top, bottom) + 2 * pad, 2 * fm.height() + 2 * pad);
}

void RecordCellWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect r = rect();
  const QColor bg = face_ == Face::Review ? (model_.DueNow() ? Blend(pal.color(QPalette::Base), kSlowColour, 0.35)
                                                             : pal.color(QPalette::Base))
                                          : Background(StateOf(model_), pal);
  p.fillRect(r, bg);
  p.setPen(pal.color(QPalette::Mid));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (hasFocus()) {
    QPen pen(pal.color(QPalette::Highlight));
    pen.setWidth(2);
    p.setPen(pen);
    p.drawRect(r.adjusted(1, 1, -1, -1));
  }
  const int pad = Padding();
  const QRect top(r.left() + pad, r.top() + pad, r.width() - 2 * pad, fontMetrics().height());
  const QRect bottom(top.left(), top.bottom() + 1, top.width(), fontMetrics().height());
  if (face_ == Face::Review) {
    PaintReview(p, top, bottom);
    return;
  }
  p.setPen(Dimmed(pal.color(QPalette::Text), bg));
  p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, QString::number(poem_));
  PaintMarks(p, top, bottom, bg);
  p.setPen(Dimmed(pal.color(QPalette::Text), bg));
  if (model_.correct > 0) {
    // The latest correct answer: one fast answer long ago must not hide a poem now known late.
    const QString speed = QStringLiteral("%1/%2").arg(model_.lastKana).arg(model_.kimarijiLength);
    const int w = fontMetrics().horizontalAdvance(speed) + 2;
    const QRect box(bottom.right() - w + 1, bottom.top(), w, bottom.height());
    // From the field colour, not the state's, so that the depth reads the same in every state.
    const int over = model_.lastKana - model_.kimarijiLength;
    if (over > 0) p.fillRect(box, SpeedShade(over, pal.color(QPalette::Base)));
    p.drawText(box, Qt::AlignCenter, speed);
  }
}

// The number and the chance of recall now; under them the day it falls due (今日 once it has
// come), or 新 for a poem never answered.
void RecordCellWidget::PaintReview(QPainter& p, const QRect& top, const QRect& bottom) const {
  p.setPen(palette().color(QPalette::Text));
  p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, QString::number(poem_));
  if (!model_.reviewed) {
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("新"));
    return;
  }
  p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(model_.recallPercent));
  const QDate due = QDate::fromString(model_.due, Qt::ISODate);
  const QString when =
      model_.DueNow() ? QStringLiteral("今日") : QStringLiteral("%1/%2").arg(due.month()).arg(due.day());
  p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, when);
}

// Outside the ranges everything is dimmed, the poem's own state still readable beside 外.
QColor RecordCellWidget::Dimmed(const QColor& c, const QColor& bg) const {
  return StateOf(model_) == CellState::Outside ? Blend(c, bg, 0.45) : c;
}

// The top line's marks from the right edge inward, all in the colour of the first that applies
// (a miss's red over the weak orange); the bottom line's after the state's symbols.
void RecordCellWidget::PaintMarks(QPainter& p, const QRect& top, const QRect& bottom, const QColor& bg) const {
  const QFontMetrics fm = fontMetrics();
  const QColor ink = Dimmed(palette().color(QPalette::Text), bg);
  const QFont bold = Bold(font());
  QColor topColour;
  for (const CellMark& m : CellMarks())
    if (m.line == CellMark::Line::Top && m.applies(model_) && !topColour.isValid()) topColour = m.colour;
  p.setPen(ink);
  const QString state = StateSymbols(model_);
  p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, state);
  int right = top.right() + 1;
  int left = bottom.left() + fm.horizontalAdvance(state);
  for (const CellMark& m : CellMarks()) {
    if (!m.applies(model_)) continue;
    const bool onTop = m.line == CellMark::Line::Top;
    const QColor colour = onTop ? topColour : m.colour;
    p.setPen(colour.isValid() ? Dimmed(colour, bg) : ink);
    p.setFont(onTop ? bold : font());
    const int w = QFontMetrics(p.font()).horizontalAdvance(m.glyph);
    if (onTop) right -= w;
    p.drawText(QRect(onTop ? right : left, (onTop ? top : bottom).top(), w, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m.glyph);
    if (!onTop) left += w;
  }
  p.setFont(font());
}

void RecordCellWidget::keyPressEvent(QKeyEvent* e) {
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

void RecordCellWidget::focusInEvent(QFocusEvent* e) {
  hooks_.move(poem_, 0);  // a click or Tab makes this the board's current cell too
  update();
  QWidget::focusInEvent(e);
}

void RecordCellWidget::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

void RecordCellWidget::enterEvent(QEnterEvent* e) {
  hooks_.hover(poem_, true);
  QWidget::enterEvent(e);
}

void RecordCellWidget::leaveEvent(QEvent* e) {
  hooks_.hover(poem_, false);
  QWidget::leaveEvent(e);
}
