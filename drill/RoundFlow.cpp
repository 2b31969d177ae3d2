// The drill's round flow: start, answer, correct, wrong, the draw and the end of a round.
#include "app/StudyFrm.h"
#include "drill/Progress.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "settings/Settings.h"

namespace {

QString Number(int32_t n) { return QString::number(n); }

const QString kLimitMessage = QStringLiteral("100回目が終わりました。やり直す時は設定を押して初期化してください");
const QString kRestartMessage = QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　");
const QString kWellDoneMessage = QStringLiteral("　　　　　詠み終えました。よく出来ました。　　　　　");
const QString kRoundOverMessage = QStringLiteral("　　　　　詠み終えました。　　　　　");

}  // namespace

void TStudyFrm::BtnSTARTClick() {
  BtnCANCELClick();
  BtnSET->setEnabled(false);
  EdtKAMI->clear();
  EdtSUC->setText(Number(SucCount));
  if (RoundNo == kRoundLimit) {
    Say(kLimitMessage);
    if (closed_) return;
    BtnSET->setEnabled(true);
    return;
  }
  AskCount = isCOUNT();
  if (AskCount == SumiCount) {
    Say(kRestartMessage);
    if (closed_) return;
    UtaNo = 1;
    SucCount = 0;
    AskCount = 0;
    RoundNo = 0;
    EdtCOUNT->setText(Number(0));
    EdtSUC->setText(Number(0));
    EdtROUND->clear();
    InitStatus();
    platform::Randomize();
  }
  ++RoundNo;
  EdtROUND->setText(platform::FromCp932(RoundLabels[RoundNo]));
  BtnSTART->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(true);
  if (BtnANSWER->isVisible()) BtnANSWER->setFocus();
  OpenNextCard();
}

void TStudyFrm::OpenNextCard() {
  ++cardEpoch_;  // any display still running for the previous card stops
  EdtKAMI->clear();
  EdtSHIMO->clear();
  LblImi->SetCaption(QString());
  Lblimi2->SetCaption(QString());
  if (AskCount < SumiCount) {
    const TUtaStatus* table = CurrentStatus();
    do {
      UtaNo = platform::Random(kPoemCount) + 1;
    } while (table[UtaNo].Asked != 0 || table[UtaNo].InRange != 1);
  }
  ++AskCount;
  EdtCOUNT->setText(Number(AskCount));
  MarkAsked(UtaNo);
  DispKAMI();
}

void TStudyFrm::BtnANSWERClick() {
  BtnCANCELClick();
  BtnSET->setEnabled(false);
  BtnANSWER->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  if (!DispSHIMO()) return;
  if (BtnFAIL->isEnabled()) BtnFAIL->setFocus();
  BtnSET->setEnabled(true);
}

void TStudyFrm::BtnSUCClick() {
  BtnCANCELClick();
  ++SucCount;
  EdtSUC->setText(Number(SucCount));
  MarkCorrect(UtaNo);
  AfterJudgement();
}

void TStudyFrm::BtnFAILClick() {
  BtnCANCELClick();
  AfterJudgement();  // a wrong answer changes no flag and no counter
}

void TStudyFrm::AfterJudgement() {
  if (AskCount == SumiCount) {
    FinalCall();
    return;
  }
  EdtKAMI->clear();
  BtnQUIT->setEnabled(false);
  BtnSET->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(true);
  if (BtnANSWER->isVisible()) BtnANSWER->setFocus();
  OpenNextCard();
}

void TStudyFrm::FinalCall() {
  if (AskCount < SumiCount) return;
  EdtCOUNT->setText(Number(SumiCount));
  if (SucCount == SumiCount) {
    platform::Beep();
    Say(kWellDoneMessage);
  } else {
    Say(kRoundOverMessage);
  }
  if (closed_) return;
  NextSession();
}

void TStudyFrm::NextSession() {
  ++cardEpoch_;  // the round is over: no display may write into the fields any more
  UtaNo = 1;
  CarryOver();
  EdtKAMI->clear();
  BtnSUC->setEnabled(false);
  EdtSHIMO->clear();
  ClearPoemLines();
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(false);
  AskCount = isCOUNT();
  SucCount = AskCount;
  EdtCOUNT->setText(Number(AskCount));
  EdtSUC->setText(EdtCOUNT->text());
  BtnSTART->setEnabled(true);
  // A round may end inside a question display that is then overtaken and never reaches its end
  // steps (a judgement, OK or the reset while the question resumes after an early answer): the
  // quit and settings buttons come back here, as after every round.
  BtnSET->setEnabled(true);
  BtnQUIT->setEnabled(true);
  BtnSTART->setFocus();
  EdtKAMI->setText(texts::StartPrompt());
}
