// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Creation and close handlers.
#include <QDialog>

#include "core/drill/Progress.h"
#include "core/system/Random.h"
#include "platform/Dialogs.h"
#include "window/RecordView.h"
#include "window/StudyFrm.h"

void TStudyFrm::FormCreate() {
  State.UtaNo = 1;
  State.AskCount = 0;
  EdtCOUNT->setText(QStringLiteral("0"));
  // The title bar differs between desktops, so the client area is what is fixed.
  setFixedSize(551, 245);
  PnlConfig->hide();
  SetKaruta();
  platform::Randomize();
  EdtKAMI->setText(texts::StartPrompt());

  ReadSettingsFile();
  OpenReviewLog();

  SetPanelFromState();
  SetReadingOrderTexts();
  Pnlimi->setVisible(State.DispImi == 1);
  LblYOMIBITO->setVisible(State.DispSakusha == 1);

  if (State.SavePref != 1) {
    State.RoundNo = 0;
    InitStatus();
  }
  SetSUMI();
  State.SucCount = isCOUNT();
}

void TStudyFrm::FormClose() {
  FlushReviewLog();
  // The box is for a close the user asked for; the failure is on stderr in any case.
  if (!WriteSettings(false) && !endingSession_) ReportWriteError();
}

void TStudyFrm::EndSession() {
  endingSession_ = true;
  platform::CloseOpenMessageBoxes();
  if (recordView_) recordView_->reject();
  if (reviewDialog_) reviewDialog_->reject();
  close();
}

void TStudyFrm::SaveOnExit() {
  if (closed_) return;
  closed_ = true;
  FlushReviewLog();
  WriteSettings(false);  // nobody is left to read an error box
}
