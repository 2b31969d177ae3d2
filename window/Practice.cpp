// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 苦手を練習: the drill's round flow over the weak poems, on the drill's state borrowed for the
// practice and given back whole at its end.
#include "core/drill/Practice.h"

#include "window/StudyFrm.h"

void TStudyFrm::StartPractice() {
  if (closed_ || PracticeRunning()) return;
  const auto order = State.Yomijun == 1 ? record::Order::A : record::Order::B;
  const std::vector<int> poems = practice::WeakPoems(State.Record, order, State);
  if (poems.empty()) return;
  practiceSaved_ = practice::Save(State);
  practiceRoundText_ = EdtROUND->text();
  practiceCountText_ = EdtCOUNT->text();
  practiceSucText_ = EdtSUC->text();
  practiceRound_ = 0;
  practice::Begin(&State, poems);  // the set is taken now: later judgements do not change it
  EdtCOUNT->setText(QStringLiteral("0"));
  BtnSTARTClick();
}

void TStudyFrm::EndPractice() {
  if (!PracticeRunning()) return;
  ++cardEpoch_;  // no display of the practice may write into the fields any more
  practice::Restore(*practiceSaved_, &State);
  practiceSaved_.reset();
  EdtKAMI->clear();
  EdtSHIMO->clear();
  ClearPoemLines();
  BtnANSWER->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  EdtROUND->setText(practiceRoundText_);
  EdtCOUNT->setText(practiceCountText_);
  EdtSUC->setText(practiceSucText_);
  BtnSTART->setEnabled(true);
  BtnSET->setEnabled(true);
  BtnQUIT->setEnabled(true);
  if (BtnSTART->isVisible()) BtnSTART->setFocus();
  EdtKAMI->setText(texts::StartPrompt());
}
