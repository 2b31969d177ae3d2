// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 今日の復習: a side drill over the poems due today, and the new poems left for today.
#include "core/schedule/Review.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <functional>

#include "core/log/ReviewLog.h"
#include "core/record/History.h"
#include "window/StudyFrm.h"

namespace {

record::Order OrderOf(const TDrillProgress& p) { return p.Yomijun == 1 ? record::Order::A : record::Order::B; }

// A day as a Japanese learner reads it: "2026年12月18日（金）".
QString DayText(int32_t day) {
  static const char16_t* const kWeekdays[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
  const QDate d = QDate::fromJulianDay(day);
  return QStringLiteral("%1年%2月%3日（%4）")
      .arg(d.year())
      .arg(d.month())
      .arg(d.day())
      .arg(QString::fromUtf16(kWeekdays[d.dayOfWeek() - 1]));
}

// Keeps 今日の復習 enabled exactly when it would act: 開始 changes its state or is
// shown or hidden.
class StartWatcher : public QObject {
 public:
  StartWatcher(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::EnabledChange:
      case QEvent::Show:
      case QEvent::Hide:
        changed_();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> changed_;
};

// The sets the dialog offers: every set of either reading order, each named with the order it
// exists in when it is not in both.
std::vector<std::pair<schedule::PoemSet, QString>> OfferedSets() {
  using record::Order;
  std::vector<schedule::PoemSet> sets = schedule::SetsFor(Order::A);
  for (const schedule::PoemSet& s : schedule::SetsFor(Order::B))
    if (std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back(s);
  // 決まり字 lengths together, shortest first; the first sounds after them.
  std::stable_sort(sets.begin(), sets.end(), [](const schedule::PoemSet& x, const schedule::PoemSet& y) {
    if (x.kind != y.kind) return static_cast<int>(x.kind) < static_cast<int>(y.kind);
    return x.kind == schedule::SetKind::Kimariji && x.value < y.value;
  });
  std::vector<std::pair<schedule::PoemSet, QString>> out;
  for (const schedule::PoemSet& s : sets) {
    QString name = QString::fromStdString(schedule::Name(s));
    const bool a = schedule::Exists(s, Order::A), b = schedule::Exists(s, Order::B);
    if (a && !b) name += QStringLiteral("（上の句から）");
    if (b && !a) name += QStringLiteral("（下の句から）");
    out.emplace_back(s, name);
  }
  return out;
}

std::vector<int> SetPoems(const TDrillState& s, record::Order order) {
  return schedule::Poems(s.Review.set, order, s.UtaRange);
}

}  // namespace

bool TStudyFrm::SideDrillAllowed() const {
  // S0 in the drill view: 開始 is shown and enabled (it is disabled from the start of a round to
  // its end, and hidden in the settings view).
  return !closed_ && !SideDrillRunning() && BtnSTART->isVisible() && BtnSTART->isEnabled();
}

int TStudyFrm::ReviewDueCount(record::Order order) const {
  const auto today = schedule::DayNumber(record::Today());
  if (!today) return 0;
  return static_cast<int>(
      schedule::DueToday(State.Deck, order, SetPoems(State, order), *today, State.Review.newPerDay).size());
}

int TStudyFrm::ReviewDueCount() const { return ReviewDueCount(OrderOf(State)); }

QString TStudyFrm::NoReviewMessage(record::Order order) const {
  // The order is named when it is not the drill's, as the 成績 window names it.
  QString review = QStringLiteral("今日の復習");
  if (order != OrderOf(State))
    review += order == record::Order::A ? QStringLiteral("（上の句から）") : QStringLiteral("（下の句から）");
  const QString none = QStringLiteral("%1はありません。").arg(review);
  const QString set = QString::fromStdString(schedule::Name(State.Review.set));
  const std::vector<int> poems = SetPoems(State, order);
  if (poems.empty()) return none + QStringLiteral("復習する組「%1」には、この詠み順で出す歌がありません。").arg(set);
  const auto today = schedule::DayNumber(record::Today());
  const auto next =
      today ? schedule::NextDueDay(State.Deck, order, poems, *today, State.Review.newPerDay) : std::nullopt;
  if (!next)
    return none + QStringLiteral("組「%1」の歌はまだどれも答えたことがなく、新しい歌は1日0首の設定です。").arg(set);
  if (*next == *today + 1) return none + QStringLiteral("次は明日、%1です。").arg(DayText(*next));
  return none + QStringLiteral("次は%1です。").arg(DayText(*next));
}

void TStudyFrm::StartReview(record::Order order) {
  if (!SideDrillAllowed()) return;
  const auto today = schedule::DayNumber(record::Today());
  const std::vector<int> poems =
      today ? schedule::DueToday(State.Deck, order, SetPoems(State, order), *today, State.Review.newPerDay)
            : std::vector<int>();
  if (poems.empty()) {
    Say(NoReviewMessage(order));
    return;
  }
  StartSideDrill(QStringLiteral("復習"), QStringLiteral("今日の復習を終えました。"), order, poems,
                 reviewlog::Source::Review);
}

void TStudyFrm::StartReview() { StartReview(OrderOf(State)); }

void TStudyFrm::CreateReviewActions() {
  actReview_ = new QAction(QStringLiteral("今日の復習"), this);
  actReview_->setObjectName(QStringLiteral("ActReview"));
  // A key of its own, acting only while the drill waits for 開始 (the action is off otherwise).
  actReview_->setShortcut(QKeySequence(Qt::Key_F3));
  actReview_->setShortcutContext(Qt::WindowShortcut);
  addAction(actReview_);
  connect(actReview_, &QAction::triggered, this, [this] { StartReview(); });
  startWatcher_ = new StartWatcher(this, [this] { UpdateReviewAction(); });
  BtnSTART->installEventFilter(startWatcher_);
  UpdateReviewAction();

  actReviewSettings_ = new QAction(QStringLiteral("復習の設定…"), this);
  actReviewSettings_->setObjectName(QStringLiteral("ActReviewSettings"));
  connect(actReviewSettings_, &QAction::triggered, this, [this] { ShowReviewSettings(); });
}

void TStudyFrm::UpdateReviewAction() {
  if (!actReview_) return;
  const bool allowed = SideDrillAllowed();
  actReview_->setEnabled(allowed);
  // Today's count while it can start; the bare name otherwise, when the count would mislead.
  actReview_->setText(allowed ? QStringLiteral("今日の復習 %1首").arg(ReviewDueCount()) : QStringLiteral("今日の復習"));
}

void TStudyFrm::ShowReviewSettings() {
  if (closed_ || reviewDialog_) return;
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ReviewSettings"));
  dialog.setWindowTitle(QStringLiteral("復習の設定"));
  auto* form = new QFormLayout(&dialog);

  auto* set = new QComboBox(&dialog);
  set->setObjectName(QStringLiteral("ReviewSet"));
  const auto offered = OfferedSets();
  for (const auto& [poems, name] : offered) {
    set->addItem(name);
    if (poems == State.Review.set) set->setCurrentIndex(set->count() - 1);
  }
  set->setAccessibleName(QStringLiteral("復習する歌の組"));
  form->addRow(QStringLiteral("復習する歌の組(&S):"), set);

  auto* retention = new QSpinBox(&dialog);
  retention->setObjectName(QStringLiteral("ReviewRetention"));
  retention->setRange(schedule::kMinRetentionPercent, schedule::kMaxRetentionPercent);
  retention->setSuffix(QStringLiteral(" %"));
  retention->setValue(State.Review.retentionPercent);
  retention->setAccessibleName(QStringLiteral("思い出せる確率の目標（パーセント）"));
  form->addRow(QStringLiteral("思い出せる確率の目標(&R):"), retention);

  auto* newPerDay = new QSpinBox(&dialog);
  newPerDay->setObjectName(QStringLiteral("ReviewNewPerDay"));
  newPerDay->setRange(0, kPoemCount);
  newPerDay->setSuffix(QStringLiteral(" 首"));
  newPerDay->setValue(State.Review.newPerDay);
  newPerDay->setAccessibleName(QStringLiteral("新しい歌、1日に（首）"));
  form->addRow(QStringLiteral("新しい歌、1日に(&N):"), newPerDay);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  set->setFocus();

  const QPointer<QWidget> before = QApplication::focusWidget();
  const bool wasActive = isActiveWindow();
  reviewDialog_ = &dialog;
  const int answer = dialog.exec();
  reviewDialog_ = nullptr;
  if (closed_) return;
  // Back where it was: Enter then presses what it pressed before.
  if (wasActive) activateWindow();
  if (before && before->isVisible() && before->isEnabled()) before->setFocus(Qt::OtherFocusReason);
  if (answer != QDialog::Accepted) return;
  const int chosen = set->currentIndex();
  if (chosen >= 0 && static_cast<size_t>(chosen) < offered.size())
    State.Review.set = offered[static_cast<size_t>(chosen)].first;
  State.Review.retentionPercent = retention->value();
  State.Review.newPerDay = newPerDay->value();
  UpdateReviewAction();
}
