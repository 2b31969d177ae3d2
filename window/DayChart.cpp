// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DayChart.h"

#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "window/RecordCell.h"

using record::Order;

namespace {

constexpr int kChartDays = DayPage::kDays;

// Whole per cent, rounded half up.
int Percent(int part, int whole) { return whole > 0 ? static_cast<int>((200LL * part + whole) / (2LL * whole)) : 0; }

QString MonthDay(const QDate& d) { return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()); }

}  // namespace

// The last days of one reading order as bars: judged, of which correct, of which at the
// 決まり字, with a count axis and a date axis. An empty span draws nothing.
class DayChart : public QWidget {
 public:
  explicit DayChart(QWidget* parent) : QWidget(parent) {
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

  QDate last_;
  std::vector<record::DayCounts> days_;
};

DayPage::DayPage(QWidget* parent) : QWidget(parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  chart_ = new DayChart(this);
  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setAccessibleName(QStringLiteral("日ごとの記録のグラフ"));
  page->addWidget(chart_, 1);
  auto* legend =
      new QLabel(QStringLiteral("棒：判定の回数。濃い緑 決まり字で正解、緑 ほかの正解、灰色 はずれ。"
                                "上の線：その日の判定のうち正解の割合（緑）と決まり字で正解の割合（濃い緑）。"),
                 this);
  legend->setWordWrap(true);
  page->addWidget(legend);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("chartSummary"));
  summary_->setWordWrap(true);
  page->addWidget(summary_);
}

QWidget* DayPage::Chart() const { return chart_; }

void DayPage::Show(const record::History& history, const std::string& today, Order order,
                   const std::map<std::string, int>& reviews) {
  QDate last = QDate::fromString(QString::fromStdString(today), Qt::ISODate);
  if (!last.isValid()) last = QDate::currentDate();
  const QDate first = last.addDays(1 - kChartDays);
  std::vector<record::DayCounts> days;
  record::DayCounts sum;
  int active = 0, bestJudged = 0, reviewed = 0;
  QDate best;
  for (int i = 0; i < kChartDays; ++i) {
    const QDate d = first.addDays(i);
    const std::string day = d.toString(Qt::ISODate).toStdString();
    const record::DayCounts c = history.At(day, order);
    if (const auto r = reviews.find(day); r != reviews.end()) reviewed += r->second;
    days.push_back(c);
    sum.judged += c.judged;
    sum.correct += c.correct;
    sum.atKimariji += c.atKimariji;
    if (c.judged > 0) ++active;
    if (c.judged > bestJudged) bestJudged = c.judged, best = d;
  }
  chart_->Set(last, days);
  const QString span =
      QStringLiteral("直近%1日（%2〜%3、%4）").arg(kChartDays).arg(MonthDay(first), MonthDay(last), OrderName(order));
  // The review's judgements are in the bars with every other; the line says how many they were.
  const QString ofReview = reviewed > 0 ? QStringLiteral("このうち今日の復習の判定 %1回。").arg(reviewed) : QString();
  const QString text = sum.judged == 0 ? span + QStringLiteral("の記録はありません。")
                                       : span +
                                             QStringLiteral(
                                                 "：判定 %1回、正解 %2回（うち決まり字で %3回）、正解の割合 %7%"
                                                 "（決まり字で %8%）。記録のある日 %4日、最も多い日は%5（判定 %6回）。")
                                                 .arg(sum.judged)
                                                 .arg(sum.correct)
                                                 .arg(sum.atKimariji)
                                                 .arg(active)
                                                 .arg(MonthDay(best))
                                                 .arg(bestJudged)
                                                 .arg(Percent(sum.correct, sum.judged))
                                                 .arg(Percent(sum.atKimariji, sum.judged)) +
                                             ofReview;
  summary_->setText(text);
  chart_->setAccessibleDescription(text);
}
