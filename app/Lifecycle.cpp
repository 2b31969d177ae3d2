// Creation and close handlers.
#include "app/StudyFrm.h"
#include "drill/Progress.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "settings/Settings.h"

void TStudyFrm::FormCreate() {
  UtaNo = 1;
  AskCount = 0;
  EdtCOUNT->setText(QStringLiteral("0"));
  // The title bar differs between desktops, so the client area is what is fixed.
  setFixedSize(551, 245);
  PnlConfig->hide();
  SetKaruta();
  platform::Randomize();
  EdtKAMI->setText(texts::StartPrompt());

  ReadSettingsFile();

  CbSavePref->setChecked(SavePref == 1);
  CbDispImi->setChecked(DispImi == 1);
  CbDispAuthor->setChecked(DispSakusha == 1);
  RadioButton1->setChecked(Yomijun == 1);
  if (!RadioButton1->isChecked()) RadioButton2->setChecked(true);
  SetReadingOrderTexts();
  CbUta1->setChecked(UtaRange[1] == 1);
  CbUta2->setChecked(UtaRange[2] == 1);
  CbUta3->setChecked(UtaRange[3] == 1);
  CbUta4->setChecked(UtaRange[4] == 1);
  TrackBar1->SetPosition(Interval);
  EdtINTERVAL->setText(QString::number(Interval));
  Pnlimi->setVisible(DispImi == 1);
  LblYOMIBITO->setVisible(DispSakusha == 1);

  if (SavePref != 1) {
    RoundNo = 0;
    InitStatus();
  }
  SetSUMI();
  SucCount = isCOUNT();
}

void TStudyFrm::FormClose() {
  // The box is for a close the user asked for; the failure is on stderr in any case.
  if (!WriteSettings(false) && !endingSession_) ReportWriteError();
}

void TStudyFrm::EndSession() {
  endingSession_ = true;
  platform::CloseOpenMessageBoxes();
  close();
}

void TStudyFrm::SaveOnExit() {
  if (closed_) return;
  closed_ = true;
  WriteSettings(false);  // nobody is left to read an error box
}
