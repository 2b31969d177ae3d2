// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window's place in the main window: its action (F2), the context menus, and opening it.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <cmath>

#include "core/log/ReviewLog.h"
#include "core/schedule/Fsrs.h"
#include "core/schedule/Review.h"
#include "window/DayChart.h"
#include "window/RecordView.h"
#include "window/StudyFrm.h"

void TStudyFrm::CreateRecordAction() {
  actRecord_ = new QAction(QStringLiteral("成績…"), this);
  actRecord_->setObjectName(QStringLiteral("ActRecord"));
  // A key of its own in both views; Enter, Space, Tab, the arrows and Esc keep their meaning.
  actRecord_->setShortcut(QKeySequence(Qt::Key_F2));
  actRecord_->setShortcutContext(Qt::WindowShortcut);
  addAction(actRecord_);
  connect(actRecord_, &QAction::triggered, this, [this] { ShowRecord(); });
  // The fields keep their own menu (Copy, Select All), with the window's entries below it.
  for (platform::TEdit* e : {EdtKAMI, EdtSHIMO, EdtCOUNT, EdtSUC, EdtROUND, EdtINTERVAL})
    e->SetMenuExtension([this](QMenu* m) { FillWindowMenu(m); });
}

RecordViewModel TStudyFrm::RecordModel() const {
  const auto order = State.Yomijun == 1 ? record::Order::A : record::Order::B;
  // The drill's own flags, also while a side drill runs.
  const TDrillState& drill = State;
  RecordViewModel model = MakeRecordViewModel(
      State.Record, order, State.SavePref != 1,
      [&drill](record::Order o, int n) {
        return (o == record::Order::A ? drill.UtaStatusA : drill.UtaStatusB)[n].Correct == 1;
      },
      [&drill](int n) { return drill.UtaStatusA[n].InRange == 1; });
  // S0 in the drill view: 開始 is shown and enabled (it is disabled from the start of a round
  // to its end).
  model.practiceAllowed = !SideDrillRunning() && BtnSTART->isVisible() && BtnSTART->isEnabled();
  AddReviewFacts(&model);
  return model;
}

// What 今日の復習 holds of each poem in each order, and the days ahead and behind.
void TStudyFrm::AddReviewFacts(RecordViewModel* model) const {
  model->reviewAllowed = SideDrillAllowed();
  const auto today = schedule::DayNumber(model->today);
  if (!today) return;
  const schedule::Fsrs fsrs(State.Review.retentionPercent / 100.0);
  for (record::Order o : {record::Order::A, record::Order::B}) {
    const size_t i = o == record::Order::A ? 0 : 1;
    model->reviewDue[i] = ReviewDueCount(o);
    model->forecast[i] =
        schedule::DueForecast(State.Deck, o, schedule::Poems(State.Review.set, o, State.UtaRange), *today, 7);
    for (int n = 1; n <= kPoemCount; ++n) {
      RecordCellModel& c = o == record::Order::A ? model->a[n] : model->b[n];
      const schedule::Memory& m = State.Deck.At(o, n);
      c.reviewed = m.seen;
      if (m.seen) {
        c.recallPercent = static_cast<int>(std::lround(100 * fsrs.Recall(m, *today)));
        c.due = QString::fromStdString(schedule::DateOf(m.dueDay));
        c.dueIn = m.dueDay - *today;
      }
      if (reviewLog_)
        for (int32_t ms : reviewLog_->RecentReactions(o, n, 3)) c.reactions.push_back(ms);
    }
    for (int back = 0; back < DayPage::kDays && reviewLog_; ++back) {
      const std::string day = schedule::DateOf(*today - back);
      if (const int count = reviewLog_->CountOn(day, reviewlog::Source::Review, o)) model->reviews[i][day] = count;
    }
  }
}

// Whatever else the 成績 window comes to keep about the learner is emptied here too.
void TStudyFrm::EraseRecord() {
  State.Record.Clear();  // every poem's judgements in both orders, and the days
  recordErased_ = true;
  EraseReviewLog();  // every answer, and what the scheduler made of them
}

void TStudyFrm::ShowRecord() {
  if (closed_ || recordView_) return;
  const QPointer<QWidget> before = QApplication::focusWidget();
  const bool wasActive = isActiveWindow();
  RecordView view(RecordModel(), this);
  view.SetEraser([this] {
    EraseRecord();
    return RecordModel();
  });
  recordView_ = &view;
  view.exec();
  recordView_ = nullptr;
  if (closed_) return;
  if (view.PracticeAsked() || view.ReviewAsked()) {
    if (wasActive) activateWindow();
    // The order the window shows.
    if (view.PracticeAsked())
      StartPractice(view.ShownOrder());
    else
      StartReview(view.ShownOrder());
    return;
  }
  // Back where it was: Enter then presses what it pressed before.
  if (wasActive) activateWindow();
  if (before && before->isVisible() && before->isEnabled()) before->setFocus(Qt::OtherFocusReason);
}
