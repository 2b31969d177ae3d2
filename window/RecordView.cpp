#include "window/RecordView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/poems/Karuta.h"
#include "core/poems/Kimariji.h"

using record::Order;

namespace {

constexpr int kGridSide = 10;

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

QString FirstPhrase(const char* verse) {
  const QString v = QString::fromUtf8(verse);
  return v.section(QLatin1Char(' '), 0, 0);
}

}  // namespace

class RecordCellWidget : public QWidget {
 public:
  RecordCellWidget(int poem, std::function<void(int, int)> move, QWidget* parent)
      : QWidget(parent), poem_(poem), move_(std::move(move)) {
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  void Set(const RecordCellModel& m) {
    model_ = m;
    const QString text = RecordView::CellText(m);
    setToolTip(text);
    // The same facts, read as one sentence per line.
    setAccessibleName(QString(text).replace(QLatin1Char('\n'), QStringLiteral("。")));
    update();
  }

  QSize sizeHint() const override {
    const QFontMetrics fm = fontMetrics();
    const int pad = Padding();
    const int w =
        std::max(fm.horizontalAdvance(QStringLiteral("100")), fm.horizontalAdvance(QStringLiteral("済") + kEarlyMark));
    return QSize(w + 2 * pad, 2 * fm.height() + 2 * pad);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    const CellState state = StateOf(model_);
    const QRect r = rect();
    p.fillRect(r, Background(state, pal));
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
    // Full text contrast in every state: the grey behind and the symbol mark the outside.
    p.setPen(pal.color(QPalette::Text));
    const QRect top(r.left(), r.top() + pad, r.width(), fm.height());
    const QRect bottom(r.left(), top.bottom() + 1, r.width(), fm.height());
    p.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(poem_));
    p.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter,
               Symbol(state) + (model_.WithinKimariji() ? kEarlyMark : QString()));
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
          move_(poem_, e->key());
          return;
        }
        break;
      default:
        break;
    }
    QWidget::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    move_(poem_, 0);  // a click or Tab makes this the grid's current cell too
    update();
    QWidget::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    update();
    QWidget::focusOutEvent(e);
  }

 private:
  // Room inside the border and the focus frame, in step with the font.
  int Padding() const { return std::max(4, fontMetrics().height() / 3); }

  int poem_;
  std::function<void(int, int)> move_;
  RecordCellModel model_;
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
      if (!recordingOff) {
        const record::PoemRecord& r = rec.At(o, n);
        c.judged = r.judged;
        c.correct = r.correct;
        c.lastKana = r.lastKana;
        c.fewestKana = r.fewestKana;
      }
    }
  }
  return m;
}

QString RecordView::CellText(const RecordCellModel& c) {
  QStringList lines;
  lines << QStringLiteral("%1番「%2」%3").arg(c.poem).arg(c.firstPhrase, c.poet);
  QString state;
  switch (StateOf(c)) {
    case CellState::Correct:
      state = QStringLiteral("正解済み");
      break;
    case CellState::NotYet:
      state = QStringLiteral("まだ正解していません");
      break;
    case CellState::Outside:
      state = c.correctFlag ? QStringLiteral("出題範囲外（正解済み）") : QStringLiteral("出題範囲外");
      break;
  }
  if (c.WithinKimariji()) state += QStringLiteral("・決まり字で取れた");
  lines << state;
  lines << QStringLiteral("判定 %1回、正解 %2回").arg(c.judged).arg(c.correct);
  if (c.correct > 0)
    lines << QStringLiteral("見えていた字数：最後 %1字、最少 %2字").arg(c.lastKana).arg(c.fewestKana);
  else
    lines << QStringLiteral("見えていた字数：記録なし");
  lines << QStringLiteral("決まり字「%1」（%2字）").arg(c.kimarijiText).arg(c.kimarijiLength);
  return lines.join(QLatin1Char('\n'));
}

RecordView::RecordView(const RecordViewModel& model, QWidget* parent)
    : QDialog(parent), model_(model), shown_(model.order) {
  setWindowTitle(QStringLiteral("成績"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);

  if (model_.recordingOff) {
    auto* off =
        new QLabel(QStringLiteral("成績は記録していません。設定の「正解結果を記録する」がオフになっています。"), this);
    off->setWordWrap(true);
    off->setObjectName(QStringLiteral("recordingOff"));
    outer->addWidget(off);
  } else {
    auto* orders = new QHBoxLayout;
    orderA_ = new QRadioButton(QStringLiteral("上の句から読む"), this);
    orderB_ = new QRadioButton(QStringLiteral("下の句から読む（逆順）"), this);
    (shown_ == Order::A ? orderA_ : orderB_)->setChecked(true);
    orders->addWidget(orderA_);
    orders->addWidget(orderB_);
    orders->addStretch(1);
    outer->addLayout(orders);
    connect(orderA_, &QRadioButton::toggled, this, [this](bool on) { ShowOrder(on ? Order::A : Order::B); });

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    outer->addWidget(summary_);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int n = 1; n <= kPoemCount; ++n) {
      auto* cell = new RecordCellWidget(
          n, [this](int poem, int key) { MoveFocus(poem, key); }, this);
      cell->setObjectName(QStringLiteral("cell%1").arg(n));
      cells_[n] = cell;
      grid->addWidget(cell, (n - 1) / kGridSide, (n - 1) % kGridSide);
    }
    outer->addLayout(grid);
    // One tab stop for the whole grid; the arrows move inside it.
    current_ = 1;
    cells_[1]->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(orderB_, cells_[1]);

    auto* legend = new QLabel(QStringLiteral("済 正解済み　未 まだ　外 出題範囲外　★ 決まり字で取れた"), this);
    legend->setWordWrap(true);
    outer->addWidget(legend);
    Fill();
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  if (cells_[1])
    cells_[1]->setFocus();
  else
    close->setFocus();
}

RecordView::~RecordView() = default;

QWidget* RecordView::Cell(int poem) const {
  if (poem < 1 || poem > kPoemCount) return nullptr;
  return cells_[poem];
}

void RecordView::ShowOrder(Order order) {
  if (model_.recordingOff) return;
  shown_ = order;
  QRadioButton* want = order == Order::A ? orderA_ : orderB_;
  if (!want->isChecked()) want->setChecked(true);  // comes back here through toggled
  Fill();
}

void RecordView::Fill() {
  int correct = 0, early = 0;
  for (int n = 1; n <= kPoemCount; ++n) {
    const RecordCellModel& c = model_.Cell(shown_, n);
    cells_[n]->Set(c);
    if (c.correctFlag) ++correct;
    if (c.WithinKimariji()) ++early;
  }
  summary_->setText(QStringLiteral("正解 %1 / 100 首　決まり字で取れた %2 首").arg(correct).arg(early));
}

void RecordView::MoveFocus(int poem, int key) {
  const int row = (poem - 1) / kGridSide, col = (poem - 1) % kGridSide;
  int target = poem;
  switch (key) {
    case Qt::Key_Left:
      target = col > 0 ? poem - 1 : poem;
      break;
    case Qt::Key_Right:
      target = col < kGridSide - 1 ? poem + 1 : poem;
      break;
    case Qt::Key_Up:
      target = row > 0 ? poem - kGridSide : poem;
      break;
    case Qt::Key_Down:
      target = row < kGridSide - 1 ? poem + kGridSide : poem;
      break;
    case Qt::Key_Home:
      target = row * kGridSide + 1;
      break;
    case Qt::Key_End:
      target = row * kGridSide + kGridSide;
      break;
    default:
      break;
  }
  if (key == 0) {
    // The focused cell is the grid's one tab stop.
    if (current_ == poem) return;
    cells_[current_]->setFocusPolicy(Qt::ClickFocus);
    cells_[poem]->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(orderB_, cells_[poem]);
    current_ = poem;
    return;
  }
  if (target != poem) cells_[target]->setFocus(Qt::OtherFocusReason);
}
