// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RecordView.h"

#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/poems/Karuta.h"
#include "core/poems/Kimariji.h"
#include "core/record/Arrangement.h"
#include "platform/Accessible.h"
#include "platform/Dialogs.h"
#include "platform/ScreenReader.h"
#include "window/DayChart.h"
#include "window/RecordGrid.h"

using record::Order;

namespace {

QString FirstPhrase(const char* verse) {
  const QString v = QString::fromUtf8(verse);
  return v.section(QLatin1Char(' '), 0, 0);
}

}  // namespace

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

RecordView::RecordView(const RecordViewModel& model, QWidget* parent)
    : QDialog(parent), model_(model), shown_(model.order) {
  platform::InstallAccessibleInterfaces();  // its cells are read by their names alone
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
  outer->addLayout(MakeSwitches());
  outer->addWidget(MakePages());
  outer->addWidget(MakeDetail());
  outer->addLayout(MakeBottom());
  outer->setSizeConstraint(QLayout::SetFixedSize);

  Fill();
  FitPages(outer);
  UpdatePage();
  grid_->Cell(1)->setFocus();
}

// Two switches in one row, each its own group of radio buttons, and the summary.
QHBoxLayout* RecordView::MakeSwitches() {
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
  QList<QRadioButton*> pageGroup;
  for (const auto& [a, text] :
       std::vector<std::pair<Arrangement, QString>>{{Arrangement::ByNumber, QStringLiteral("歌番号順")},
                                                    {Arrangement::ByKimariji, QStringLiteral("決まり字順")},
                                                    {Arrangement::Days, QStringLiteral("日ごとの記録")},
                                                    {Arrangement::Review, QStringLiteral("復習")}}) {
    auto* r = new QRadioButton(text, viewBox);
    r->setChecked(a == arrangement_);
    views->addWidget(r);
    connect(r, &QRadioButton::toggled, this, [this, arrangement = a](bool on) {
      if (on) ShowArrangement(arrangement);
    });
    pageButtons_.push_back({a, r});
    pageGroup << r;
  }
  switches->addWidget(orderBox);
  switches->addSpacing(orderB_->fontMetrics().height());
  switches->addWidget(viewBox);
  switches->addStretch(1);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summary"));
  switches->addWidget(summary_);
  // Each switch is one tab stop, its checked button; the arrows move inside it.
  for (const QList<QRadioButton*>& group : {QList<QRadioButton*>{orderA_, orderB_}, pageGroup}) {
    const auto stop = [group] {
      for (QRadioButton* r : group) r->setFocusPolicy(r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    stop();
    for (QRadioButton* r : group) {
      connect(r, &QRadioButton::toggled, this, stop);
      r->installEventFilter(this);
    }
    radioGroups_.push_back(group);
  }
  connect(orderA_, &QRadioButton::toggled, this, [this](bool on) { ShowOrder(on ? Order::A : Order::B); });
  return switches;
}

// The line under the grid tells what the learner did last: moved the mouse onto a cell, or moved
// the selection (a mouse resting on the grid does not hide where the arrows went).
void RecordView::Follow(RecordGrid* grid) {
  grid->onCurrent = [this](int) {
    hovered_ = 0;
    ShowDetail(0);
  };
  grid->onHover = [this](int poem, bool in) {
    if (in)
      hovered_ = poem;
    else if (hovered_ == poem)
      hovered_ = 0;
    ShowDetail(hovered_);
  };
}

// One page an arrangement: the grid by number, by 決まり字 in each order (scrolled), the days.
QWidget* RecordView::MakePages() {
  pages_ = new QStackedWidget(this);
  QWidget* lastSwitch = pageButtons_.back().second;  // Tab goes from the switches to the cells
  grid_ = new RecordGrid(RecordGrid::ByNumber(), lastSwitch, pages_);
  Follow(grid_);
  pages_->addWidget(grid_);
  for (Order o : {Order::A, Order::B}) {
    const size_t i = o == Order::A ? 0 : 1;
    auto* scroll = new QScrollArea(pages_);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new RecordGrid(RecordGrid::ByKimariji(o), lastSwitch, scroll);
    Follow(grid);
    grid->onFocusCell = [scroll](QWidget* cell) { scroll->ensureWidgetVisible(cell, 0, cell->height()); };
    scroll->setWidget(grid);
    arranged_[i] = grid;
    arrangedScroll_[i] = scroll;
    pages_->addWidget(scroll);
  }
  dayPage_ = new DayPage(pages_);
  pages_->addWidget(dayPage_);
  pages_->addWidget(MakeReviewPage());
  return pages_;
}

// 今日の復習: a line with the counts due on the next days and the button that starts it, and
// the cells by number with the chance of recall now and the day each falls due.
QWidget* RecordView::MakeReviewPage() {
  reviewPage_ = new QWidget(pages_);
  auto* page = new QVBoxLayout(reviewPage_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(2);
  auto* row = new QHBoxLayout;
  forecast_ = new QLabel(reviewPage_);
  forecast_->setObjectName(QStringLiteral("forecast"));
  row->addWidget(forecast_, 1);
  review_ = new QPushButton(reviewPage_);
  review_->setObjectName(QStringLiteral("review"));
  connect(review_, &QPushButton::clicked, this, [this] {
    reviewAsked_ = true;
    accept();
  });
  row->addWidget(review_);
  page->addLayout(row);
  reviewGrid_ =
      new RecordGrid(RecordGrid::ByNumber(), pageButtons_.back().second, reviewPage_, RecordCellWidget::Face::Review);
  Follow(reviewGrid_);
  page->addWidget(reviewGrid_);
  page->addStretch(1);
  // Tab goes from the cells to the button, then to the window's buttons.
  setTabOrder(reviewGrid_->Cell(reviewGrid_->Current()), review_);
  return reviewPage_;
}

// The full text of the cell in view, for those who use the keyboard rather than the mouse.
QLabel* RecordView::MakeDetail() {
  detail_ = new QLabel(this);
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setWordWrap(true);
  detail_->setTextFormat(Qt::PlainText);
  detail_->setMinimumHeight(2 * detail_->fontMetrics().lineSpacing());
  detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // It repeats the cell with the focus, which a screen reader reads already.
  platform::SetQuietText(detail_);
  return detail_;
}

// The legend beside the buttons, to keep the window low.
QHBoxLayout* RecordView::MakeBottom() {
  auto* bottom = new QHBoxLayout;
  // The legend tells the cells' marks: the chart's page has its own, so it keeps only the room.
  legend_ = new QWidget(this);
  legend_->setObjectName(QStringLiteral("legend"));
  auto* lines = new QVBoxLayout(legend_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  for (int i = 0; i < 2; ++i) lines->addWidget(legendLines_.emplace_back(new QLabel(legend_)));
  SetLegend(CellLegend());
  QSizePolicy keepRoom = legend_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  legend_->setSizePolicy(keepRoom);
  bottom->addWidget(legend_, 1);
  auto* buttons = new QDialogButtonBox(this);
  close_ = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close_->setObjectName(QStringLiteral("close"));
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
  bottom->addWidget(erase_, 0, Qt::AlignBottom);
  bottom->addWidget(practice_, 0, Qt::AlignBottom);
  bottom->addWidget(buttons, 0, Qt::AlignBottom);
  return bottom;
}

// The legend's entries in two lines of about the same width, an entry never broken.
void RecordView::SetLegend(const QStringList& items) {
  const QString gap = QStringLiteral("　");
  const QFontMetrics fm = legend_->fontMetrics();
  qsizetype split = 1;
  int best = -1;
  for (qsizetype i = 1; i < items.size(); ++i) {
    const int wider =
        std::max(fm.horizontalAdvance(items.mid(0, i).join(gap)), fm.horizontalAdvance(items.mid(i).join(gap)));
    if (best < 0 || wider < best) best = wider, split = i;
  }
  legendLines_[0]->setText(items.mid(0, split).join(gap));
  legendLines_[1]->setText(items.mid(split).join(gap));
}

// Every page as tall as the grid: the arrangement scrolls, the chart fills it. Room under the
// grid for the longest text of any cell in either order, so that the line never runs into the
// legend below it, whatever the scale and the font.
void RecordView::FitPages(QLayout* outer) {
  const int gridHeight = grid_->sizeHint().height();
  for (QScrollArea* s : arrangedScroll_) {
    s->setMinimumWidth(s->widget()->sizeHint().width() + s->verticalScrollBar()->sizeHint().width());
  }
  // The page 復習 has its line above the grid: every page takes its height.
  const int pageHeight = std::max(gridHeight, reviewPage_->sizeHint().height());
  for (QScrollArea* s : arrangedScroll_) s->setFixedHeight(pageHeight);
  dayPage_->setFixedHeight(pageHeight);
  reviewPage_->setFixedHeight(pageHeight);
  outer->activate();
  int tallest = 2 * detail_->fontMetrics().lineSpacing();
  for (Order o : {Order::A, Order::B})
    for (int n = 1; n <= kPoemCount; ++n)
      for (const QString& text : {CellSentence(model_.Cell(o, n)), ReviewSentence(model_.Cell(o, n))}) {
        detail_->setText(text);
        tallest = std::max(tallest, detail_->heightForWidth(detail_->width()));
      }
  detail_->setMinimumHeight(tallest);
}

RecordView::~RecordView() = default;

QWidget* RecordView::Cell(int poem) const { return grid_->Cell(poem); }

QWidget* RecordView::ArrangedCell(Order order, int poem) const {
  return arranged_[order == Order::A ? 0 : 1]->Cell(poem);
}

QList<QLabel*> RecordView::GroupHeaders(Order order) const { return arranged_[order == Order::A ? 0 : 1]->Headers(); }

QWidget* RecordView::Chart() const { return dayPage_->Chart(); }

QLabel* RecordView::ChartSummary() const { return dayPage_->Summary(); }

void RecordView::ShowOrder(Order order) {
  shown_ = order;
  QRadioButton* want = order == Order::A ? orderA_ : orderB_;
  if (!want->isChecked()) want->setChecked(true);  // comes back here through toggled
  Fill();
  UpdatePage();
}

void RecordView::ShowArrangement(Arrangement a) {
  arrangement_ = a;
  for (const auto& [page, button] : pageButtons_)
    if (page == a && !button->isChecked()) button->setChecked(true);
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
      pages_->setCurrentWidget(dayPage_);
      break;
    case Arrangement::Review:
      pages_->setCurrentWidget(reviewPage_);
      break;
  }
  legend_->setVisible(arrangement_ != Arrangement::Days);
  SetLegend(arrangement_ == Arrangement::Review ? ReviewLegend() : CellLegend());
  FillReview();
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

// The review of the order the window shows, named when that is not the one in use; the days
// ahead counted from tomorrow.
void RecordView::UpdateReview() {
  const size_t i = shown_ == Order::A ? 0 : 1;
  const int due = model_.reviewDue[i];
  QString text = QStringLiteral("今日の復習 %1首").arg(due);
  if (shown_ != model_.order) text += QStringLiteral("（%1）").arg(OrderName(shown_));
  review_->setText(text);
  review_->setAccessibleName(text);
  review_->setEnabled(model_.reviewAllowed && due > 0);
  QStringList days;
  const QDate today = QDate::fromString(QString::fromStdString(model_.today), Qt::ISODate);
  for (size_t d = 0; d < model_.forecast[i].size(); ++d) {
    const QDate day = today.addDays(static_cast<qint64>(d) + 1);
    days << QStringLiteral("%1/%2 %3首").arg(day.month()).arg(day.day()).arg(model_.forecast[i][d]);
  }
  forecast_->setText(QStringLiteral("復習の予定：") + days.join(QStringLiteral("　")));
}

// The page 復習 names its cells only while it is shown: they tell other facts of the same poems,
// and a screen reader that walks the window must not meet two cells of one poem that disagree.
void RecordView::FillReview() {
  if (arrangement_ == Arrangement::Review)
    reviewGrid_->Fill([this](int n) -> const RecordCellModel& { return model_.Cell(shown_, n); });
  else
    reviewGrid_->Clear();
}

QWidget* RecordView::ReviewCell(int poem) const { return reviewGrid_->Cell(poem); }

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
  const RecordGrid* board = arrangement_ == Arrangement::ByNumber ? grid_
                            : arrangement_ == Arrangement::Review ? reviewGrid_
                                                                  : arranged_[shown_ == Order::A ? 0 : 1];
  const int n = poem > 0 ? poem : board->Current();
  const RecordCellModel& c = model_.Cell(shown_, n);
  detail_->setText(arrangement_ == Arrangement::Review ? ReviewSentence(c) : CellSentence(c));
}

void RecordView::Fill() {
  const auto shown = [this](int n) -> const RecordCellModel& { return model_.Cell(shown_, n); };
  grid_->Fill(shown);
  FillReview();
  for (Order o : {Order::A, Order::B}) {
    RecordGrid* arranged = arranged_[o == Order::A ? 0 : 1];
    arranged->Fill(shown);  // hidden while the other order is shown
    arranged->Count([this, o](int n) -> const RecordCellModel& { return model_.Cell(o, n); });
  }
  int inRange = 0, correct = 0, early = 0;
  for (int n = 1; n <= kPoemCount; ++n) {
    const RecordCellModel& c = model_.Cell(shown_, n);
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
  UpdateReview();
  // The chart: the last days up to today, in the order on display.
  dayPage_->Show(model_.history, model_.today, shown_, model_.reviews[shown_ == Order::A ? 0 : 1]);
  if (detail_) ShowDetail(hovered_);
}

bool RecordView::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
  if (!back && key != Qt::Key_Down && key != Qt::Key_Right) return QDialog::eventFilter(watched, e);
  for (const QList<QRadioButton*>& group : radioGroups_) {
    const auto at = group.indexOf(static_cast<QRadioButton*>(watched));
    if (at < 0) continue;
    const auto to = at + (back ? -1 : 1);
    if (to < 0 || to >= group.size()) return true;  // the group's ends stop the arrows
    QRadioButton* next = group[to];
    next->setFocus(Qt::TabFocusReason);
    next->click();  // chooses it, as a click would
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
