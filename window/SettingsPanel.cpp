// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings view: opening it, OK, the reset, the pace track bar and the range rule.
#include "core/drill/Progress.h"
#include "core/settings/StoredState.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "window/StudyFrm.h"

const std::vector<FlagControl>& FlagControls() {
  static const std::vector<FlagControl> rows = {
      {"CbSavePref", &TStudyFrm::CbSavePref, &TDrillState::SavePref, "正解結果を記録する",
       "正解・不正解を設定ファイルに保存します", 150, 38, 153, 18, "BtnOK", "BtnOK"},
      {"CbDispImi", &TStudyFrm::CbDispImi, &TDrillState::DispImi, "歌の意味を表示する", "歌の意味を表示します", 150, 59,
       153, 17, "RadioGroup1", "RadioButton1"},
      {"CbDispAuthor", &TStudyFrm::CbDispAuthor, &TDrillState::DispSakusha, "作者を表示する",
       "作者（ピヴラ番号）、出典、「お姫様／坊主の別」を表示します", 150, 80, 153, 17, "RadioGroup1", "RadioButton1"},
  };
  return rows;
}

void TStudyFrm::BtnSETClick() {
  for (QWidget* w : DrillControls()) w->hide();  // the meaning panel and poet line too
  platform::SetTabStop(RadioButton1, false);
  platform::SetTabStop(RadioButton2, false);
  SetPanelFromState();
  PnlConfig->show();
  LblPgTitle->show();
  LblCopyright->show();
  platform::SetTabStop(BtnOK, true);
  platform::SetTabStop(BtnCANCEL, true);
  if (BtnOK->isVisible()) BtnOK->setFocus();
  PnlConfig->move(PnlConfig->x(), 101);
}

// The controls are a working copy of the variables: the panel shows the variables each time it
// opens, and only OK takes the controls' values back.
void TStudyFrm::SetPanelFromState() {
  TrackBar1->SetPosition(State.Interval);  // runs TrackBar1Change when the position moves
  EdtINTERVAL->setText(QString::number(State.Interval));
  CbUta1->setChecked(State.UtaRange[1] == 1);
  CbUta2->setChecked(State.UtaRange[2] == 1);
  CbUta3->setChecked(State.UtaRange[3] == 1);
  CbUta4->setChecked(State.UtaRange[4] == 1);
  for (size_t i = 0; i < flagBoxes_.size(); ++i) flagBoxes_[i]->setChecked(State.*FlagControls()[i].field == 1);
  RadioButton1->setChecked(State.Yomijun == 1);
  // Unchecking one radio button checks nothing by itself.
  if (!RadioButton1->isChecked()) RadioButton2->setChecked(true);
}

void TStudyFrm::BtnOKClick() {
  HideSettingsView();
  EndSideDrill();  // OK then ends the drill's round as it always does
  for (size_t i = 0; i < flagBoxes_.size(); ++i) State.*FlagControls()[i].field = flagBoxes_[i]->isChecked() ? 1 : 0;
  State.Yomijun = RadioButton1->isChecked() ? 1 : 0;
  SetReadingOrderTexts();
  UtaBtnCheck();
  if (closed_) return;
  State.UtaRange[1] = CbUta1->isChecked() ? 1 : 0;
  State.UtaRange[2] = CbUta2->isChecked() ? 1 : 0;
  State.UtaRange[3] = CbUta3->isChecked() ? 1 : 0;
  State.UtaRange[4] = CbUta4->isChecked() ? 1 : 0;
  State.Interval = TrackBar1->Position();
  SetSUMI();
  ShowDrillView();
  NextSession();
}

void TStudyFrm::BtnCLEARClick() {
  HideSettingsView();
  EndSideDrill();
  LblOnInit->show();
  platform::ProcessMessages();  // paints the notice before the file is written
  if (!WriteSettings(true) && !closed_) ReportWriteError();
  if (closed_) return;  // closed meanwhile: the defaults are on disk, the window is gone
  // Every key's default, results cleared, and the panel's controls with them.
  settings::ApplyStoredState(settings::kDefaults, &State);
  State.Review = schedule::ReviewSettings();  // as the file now holds them
  SetPanelFromState();
  SetReadingOrderTexts();
  SetSUMI();
  InitStatus();  // the drill's results; the 成績 record and its days are the learner's and stay
  EdtROUND->clear();
  BtnANSWER->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  ShowDrillView();  // the meaning panel and the poet line as their defaults say
  LblOnInit->hide();
  NextSession();
}

void TStudyFrm::TrackBar1Change() { EdtINTERVAL->setText(QString::number(TrackBar1->Position())); }

void TStudyFrm::UtaBtnCheck() {
  if (CbUta1->isChecked() || CbUta2->isChecked() || CbUta3->isChecked() || CbUta4->isChecked()) return;
  Say(QStringLiteral("どれか一つにはチェックを入れてください。"));
  CbUta1->setChecked(true);
}
