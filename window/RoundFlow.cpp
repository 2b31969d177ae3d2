// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's round flow: start, answer, correct, wrong, the draw and the end of a round, on
// the progress of the drill that is running (the drill's own, or a side drill's).
#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Clock.h"
#include "core/system/Cp932.h"
#include "core/system/Random.h"
#include "platform/Dialogs.h"
#include "platform/ScreenReader.h"
#include "window/StudyFrm.h"

namespace {

QString Number(int32_t n) { return QString::number(n); }

const QString kLimitMessage = QStringLiteral("100回目が終わりました。やり直す時は設定を押して初期化してください");
const QString kRestartMessage = QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　");
const QString kWellDoneMessage = QStringLiteral("　　　　　詠み終えました。よく出来ました。　　　　　");
const QString kRoundOverMessage = QStringLiteral("　　　　　詠み終えました。　　　　　");

}  // namespace

void TStudyFrm::BtnSTARTClick() {
  TDrillProgress& d = RunningDrill();
  BtnCANCELClick();
  BtnSET->setEnabled(false);
  EdtKAMI->clear();
  EdtSUC->setText(Number(d.SucCount));
  if (SideDrillRunning()) {
    // A side drill has no round limit and no restart: it ends when every poem is right.
    d.AskCount = isCOUNT();
    ++d.RoundNo;
    EdtROUND->setText(QStringLiteral("%1 %2").arg(side_->name).arg(d.RoundNo));
    BtnSTART->setEnabled(false);
    AskNextPoem(RoundSpeech());
    return;
  }
  if (d.RoundNo == kRoundLimit) {
    Say(kLimitMessage);
    if (closed_) return;
    BtnSET->setEnabled(true);
    return;
  }
  d.AskCount = isCOUNT();
  if (d.AskCount == d.SumiCount) {
    Say(kRestartMessage);
    if (closed_) return;
    d.UtaNo = 1;
    d.SucCount = 0;
    d.AskCount = 0;
    d.RoundNo = 0;
    EdtCOUNT->setText(Number(0));
    EdtSUC->setText(Number(0));
    EdtROUND->clear();
    InitStatus();
    platform::Randomize();
  }
  ++d.RoundNo;
  EdtROUND->setText(platform::FromCp932(RoundLabels[d.RoundNo]));
  BtnSTART->setEnabled(false);
  AskNextPoem(RoundSpeech());
}

QString TStudyFrm::RoundSpeech() const {
  return QStringLiteral("%1。%2首").arg(EdtROUND->text()).arg(State.SumiCount - State.AskCount);
}

void TStudyFrm::AskNextPoem(const QString& speech) {
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(true);
  if (BtnANSWER->isVisible()) BtnANSWER->setFocus();
  // After the focus has moved, so that the screen reader's word on it does not cut this off.
  platform::Announce(this, speech);
  OpenNextCard();
}

void TStudyFrm::OpenNextCard() {
  ++cardEpoch_;  // any display still running for the previous card stops
  answerPress_.reset();
  reactionPress_.reset();
  EdtKAMI->clear();
  EdtSHIMO->clear();
  LblImi->SetCaption(QString());
  Lblimi2->SetCaption(QString());
  TDrillProgress& d = RunningDrill();
  if (d.AskCount < d.SumiCount) d.UtaNo = progress::DrawUnasked(d);
  ++d.AskCount;
  EdtCOUNT->setText(Number(d.AskCount));
  progress::MarkAsked(d, d.UtaNo);
  DispKAMI();
}

void TStudyFrm::BtnANSWERClick() {
  // Asked for while the question is still being shown: remember when the key went down.
  const bool early = questionRunning_;
  if (early)
    answerPress_ = record::PressTick(static_cast<uint32_t>(BtnANSWER->LastPressTime()), questionPump_,
                                     platform::CurrentClock().Tick());
  NotePress(BtnANSWER);
  BtnCANCELClick();
  BtnSET->setEnabled(false);
  BtnANSWER->setEnabled(false);
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  if (!DispSHIMO()) return;
  // A learner who answers early knew the poem: Enter at once, while the rest of the question
  // is still being shown, marks it 正解. After the whole question it marks it はずれ.
  platform::TButton* next = early ? BtnSUC : BtnFAIL;
  if (next->isEnabled()) next->setFocus();
  BtnSET->setEnabled(true);
  // Once the focus has moved: a screen reader announces the button first, and this, coming
  // after, is heard whole and ends with that button's name.
  platform::Announce(this, AnswerSpeech());
}

void TStudyFrm::BtnSUCClick() {
  BtnCANCELClick();
  TDrillProgress& d = RunningDrill();
  ++d.SucCount;
  EdtSUC->setText(Number(d.SucCount));
  progress::MarkCorrect(d, d.UtaNo);
  RecordJudgement(true, BtnSUC);
  AfterJudgement();
}

void TStudyFrm::BtnFAILClick() {
  BtnCANCELClick();
  RecordJudgement(false, BtnFAIL);
  AfterJudgement();  // a wrong answer changes no flag and no counter
}

void TStudyFrm::AfterJudgement() {
  if (RunningDrill().AskCount == RunningDrill().SumiCount) {
    FinalCall();
    return;
  }
  EdtKAMI->clear();
  BtnQUIT->setEnabled(false);
  BtnSET->setEnabled(false);
  AskNextPoem();
}

void TStudyFrm::RecordJudgement(bool correct, platform::TButton* button) {
  if (State.SavePref != 1) return;  // recording is off: nothing is recorded or logged
  // The record is the drill's; the poem and its order are the running drill's.
  const TDrillProgress& d = RunningDrill();
  const record::Order order = d.Yomijun == 1 ? record::Order::A : record::Order::B;
  const int kana = record::KanaAtPress(questionKanaAt_, record::VerseKana(order, d.UtaNo), answerPress_);
  State.Record.Judge(order, d.UtaNo, correct, kana, record::Today());
  // In the log before the next poem is drawn: a kill from here on loses nothing judged.
  LogJudgement(order, d.UtaNo, correct, kana, button);
}

void TStudyFrm::FinalCall() {
  const TDrillProgress& d = RunningDrill();
  if (d.AskCount < d.SumiCount) return;
  EdtCOUNT->setText(Number(d.SumiCount));
  if (SideDrillRunning() && d.SucCount == d.SumiCount) {
    Say(side_->doneMessage);
    if (closed_) return;
    EndSideDrill();
    return;
  }
  if (d.SucCount == d.SumiCount) {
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
  TDrillProgress& d = RunningDrill();
  d.UtaNo = 1;
  progress::CarryOver(d);
  EdtKAMI->clear();
  BtnSUC->setEnabled(false);
  EdtSHIMO->clear();
  ClearPoemLines();
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(false);
  d.AskCount = isCOUNT();
  d.SucCount = d.AskCount;
  EdtCOUNT->setText(Number(d.AskCount));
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
