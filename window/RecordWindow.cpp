// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 成績 window's place in the main window: its action (F2), the context menus, and opening it.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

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
  return model;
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
  if (view.PracticeAsked()) {
    if (wasActive) activateWindow();
    StartPractice(view.ShownOrder());  // the order the window shows
    return;
  }
  // Back where it was: Enter then presses what it pressed before.
  if (wasActive) activateWindow();
  if (before && before->isVisible() && before->isEnabled()) before->setFocus(Qt::OtherFocusReason);
}
