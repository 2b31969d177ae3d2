// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's round flow: start, answer, correct, wrong, the draw and the end of a round.
#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Clock.h"
#include "core/system/Cp932.h"
#include "core/system/Random.h"
#include "platform/Dialogs.h"
#include "window/StudyFrm.h"

namespace {

QString Number(int32_t n) { return QString::number(n); }

const QString kLimitMessage = QStringLiteral("100回目が終わりました。やり直す時は設定を押して初期化してください");
const QString kRestartMessage = QStringLiteral("　　　　　もう一度はじめからやり直します。　　　　　");
const QString kWellDoneMessage = QStringLiteral("　　　　　詠み終えました。よく出来ました。　　　　　");
const QString kRoundOverMessage = QStringLiteral("　　　　　詠み終えました。　　　　　");
const QString kPracticeDoneMessage = QStringLiteral("苦手の練習を終えました。");

}  // namespace

void TStudyFrm::BtnSTARTClick() {
  BtnCANCELClick();
  BtnSET->setEnabled(false);
  EdtKAMI->clear();
  EdtSUC->setText(Number(State.SucCount));
  if (PracticeRunning()) {
    // The practice has no round limit and no restart: it ends when every poem is right.
    State.AskCount = isCOUNT();
    ++practiceRound_;
    EdtROUND->setText(QStringLiteral("苦手 %1").arg(practiceRound_));
    BtnSTART->setEnabled(false);
    AskNextPoem();
    return;
  }
  if (State.RoundNo == kRoundLimit) {
    Say(kLimitMessage);
    if (closed_) return;
    BtnSET->setEnabled(true);
    return;
  }
  State.AskCount = isCOUNT();
  if (State.AskCount == State.SumiCount) {
    Say(kRestartMessage);
    if (closed_) return;
    State.UtaNo = 1;
    State.SucCount = 0;
    State.AskCount = 0;
    State.RoundNo = 0;
    EdtCOUNT->setText(Number(0));
    EdtSUC->setText(Number(0));
    EdtROUND->clear();
    InitStatus();
    platform::Randomize();
  }
  ++State.RoundNo;
  EdtROUND->setText(platform::FromCp932(RoundLabels[State.RoundNo]));
  BtnSTART->setEnabled(false);
  AskNextPoem();
}

void TStudyFrm::AskNextPoem() {
  BtnSUC->setEnabled(false);
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(true);
  if (BtnANSWER->isVisible()) BtnANSWER->setFocus();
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
  if (State.AskCount < State.SumiCount) State.UtaNo = progress::DrawUnasked(State);
  ++State.AskCount;
  EdtCOUNT->setText(Number(State.AskCount));
  progress::MarkAsked(State, State.UtaNo);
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
}

void TStudyFrm::BtnSUCClick() {
  BtnCANCELClick();
  ++State.SucCount;
  EdtSUC->setText(Number(State.SucCount));
  progress::MarkCorrect(State, State.UtaNo);
  RecordJudgement(true, BtnSUC);
  AfterJudgement();
}

void TStudyFrm::BtnFAILClick() {
  BtnCANCELClick();
  RecordJudgement(false, BtnFAIL);
  AfterJudgement();  // a wrong answer changes no flag and no counter
}

void TStudyFrm::AfterJudgement() {
  if (State.AskCount == State.SumiCount) {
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
  const record::Order order = State.Yomijun == 1 ? record::Order::A : record::Order::B;
  const int kana = record::KanaAtPress(questionKanaAt_, record::VerseKana(order, State.UtaNo), answerPress_);
  State.Record.Judge(order, State.UtaNo, correct, kana, record::Today());
  // In the log before the next poem is drawn: a kill from here on loses nothing judged.
  LogJudgement(order, correct, kana, button);
}

void TStudyFrm::FinalCall() {
  if (State.AskCount < State.SumiCount) return;
  EdtCOUNT->setText(Number(State.SumiCount));
  if (PracticeRunning() && State.SucCount == State.SumiCount) {
    Say(kPracticeDoneMessage);
    if (closed_) return;
    EndPractice();
    return;
  }
  if (State.SucCount == State.SumiCount) {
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
  State.UtaNo = 1;
  progress::CarryOver(State);
  EdtKAMI->clear();
  BtnSUC->setEnabled(false);
  EdtSHIMO->clear();
  ClearPoemLines();
  BtnFAIL->setEnabled(false);
  BtnANSWER->setEnabled(false);
  State.AskCount = isCOUNT();
  State.SucCount = State.AskCount;
  EdtCOUNT->setText(Number(State.AskCount));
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
