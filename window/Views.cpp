// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two views, the reading-order texts, and the window's own handlers (about, quit).
#include "platform/Dialogs.h"
#include "window/StudyFrm.h"

void TStudyFrm::BindEvents() {
  connect(BtnSTART, &QPushButton::clicked, this, [this] { BtnSTARTClick(); });
  connect(BtnANSWER, &QPushButton::clicked, this, [this] { BtnANSWERClick(); });
  connect(BtnSUC, &QPushButton::clicked, this, [this] { BtnSUCClick(); });
  connect(BtnFAIL, &QPushButton::clicked, this, [this] { BtnFAILClick(); });
  connect(BtnSET, &QPushButton::clicked, this, [this] { BtnSETClick(); });
  connect(BtnQUIT, &QPushButton::clicked, this, [this] { BtnQUITClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCANCEL, &QPushButton::clicked, this, [this] { BtnCANCELClick(); });
  connect(BtnCLEAR, &QPushButton::clicked, this, [this] { BtnCLEARClick(); });
  connect(TrackBar1, &platform::TTrackBar::Changed, this, [this] { TrackBar1Change(); });
  connect(ImgICON, &platform::TImage::Clicked, this, [this] { ImgICONClick(); });
}

std::array<QWidget*, 16> TStudyFrm::DrillControls() const {
  return {BtnSTART, EdtROUND,    Label2,    Label3, EdtCOUNT, EdtSUC, EdtKAMI, EdtSHIMO,
          Pnlimi,   LblYOMIBITO, BtnANSWER, BtnSUC, BtnFAIL,  BtnSET, BtnQUIT, LblYomijun};
}

void TStudyFrm::ShowDrillView() {
  // The meaning panel and the poet line are shown only while their display is on.
  for (QWidget* w : DrillControls())
    if ((w != Pnlimi || State.DispImi == 1) && (w != LblYOMIBITO || State.DispSakusha == 1)) w->show();
  PnlConfig->move(PnlConfig->x(), 248);
}

void TStudyFrm::HideSettingsView() {
  PnlConfig->hide();
  LblPgTitle->hide();
  LblCopyright->hide();
}

void TStudyFrm::BtnCANCELClick() {
  HideSettingsView();
  ShowDrillView();
}

// For the running drill: a side drill may run in the other order.
void TStudyFrm::SetReadingOrderTexts() {
  if (RunningDrill().Yomijun == 1) {
    BtnANSWER->setText(QStringLiteral("下の句"));
    BtnANSWER->setToolTip(QStringLiteral("下の句を表示します。"));
    BtnSTART->setToolTip(
        QStringLiteral("このボタンを押して始めます。下の句が分かったら、すぐエンターキーを押して下さい。"));
    LblYomijun->SetCaption(QString());
  } else {
    BtnANSWER->setText(QStringLiteral("上の句"));
    BtnANSWER->setToolTip(QStringLiteral("上の句を表示します。"));
    BtnSTART->setToolTip(
        QStringLiteral("このボタンを押して始めます。上の句が分かったら、すぐエンターキーを押して下さい。"));
    LblYomijun->SetCaption(QStringLiteral("下の句"));
  }
}

void TStudyFrm::ImgICONClick() { Say(texts::AboutText()); }

void TStudyFrm::BtnQUITClick() { close(); }
