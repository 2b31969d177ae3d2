// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Side drills: the round flow of window/RoundFlow.cpp on a progress of their own, beside the
// drill, whose state stays as it is.
#include "core/drill/SideDrill.h"

#include "core/log/ReviewLog.h"
#include "window/StudyFrm.h"

void TStudyFrm::StartSideDrill(const QString& name, const QString& doneMessage, record::Order order,
                               const std::vector<int>& poems, reviewlog::Source source) {
  if (closed_ || SideDrillRunning()) return;
  TDrillProgress progress = sidedrill::Begin(order, poems);
  if (progress.SumiCount == 0) return;
  side_ = SideDrillRun{name, doneMessage, source, progress, EdtROUND->text(), EdtCOUNT->text(), EdtSUC->text()};
  SetReadingOrderTexts();  // the side drill's order, which may be the other one
  EdtCOUNT->setText(QStringLiteral("0"));
  UpdateReviewAction();
  BtnSTARTClick();
}

void TStudyFrm::EndSideDrill() {
  if (!SideDrillRunning()) return;
  ++cardEpoch_;  // no display of the side drill may write into the fields any more
  const SideDrillRun ended = *side_;
  side_.reset();
  SetReadingOrderTexts();
  EdtKAMI->clear();
  EdtSHIMO->clear();
  ClearPoemLines();
  BtnANSWER->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  EdtROUND->setText(ended.roundText);
  EdtCOUNT->setText(ended.countText);
  EdtSUC->setText(ended.sucText);
  BtnSTART->setEnabled(true);
  BtnSET->setEnabled(true);
  BtnQUIT->setEnabled(true);
  if (BtnSTART->isVisible()) BtnSTART->setFocus();
  EdtKAMI->setText(texts::StartPrompt());
  UpdateReviewAction();
}
