// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review log: every judgement appended at once to the database beside the settings file,
// with the scheduler's memory of the poem after it.
#include "core/log/ReviewLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/poems/Kimariji.h"
#include "core/record/Record.h"
#include "core/schedule/Fsrs.h"
#include "core/system/Clock.h"
#include "platform/Dialogs.h"
#include "window/SettingsFile.h"
#include "window/StudyFrm.h"

void TStudyFrm::OpenReviewLog() {
  const std::string path = settings::ReviewLogBytes();
  // Without a usable HOME there is no folder: the log is as if missing, and a judgement says so.
  reviewLog_ = std::make_unique<reviewlog::Log>(path);
  if (path.empty()) return;
  std::string reason;
  if (!reviewLog_->Load(&State.Deck, &reason)) ReportLogFailure(reason, true);
}

void TStudyFrm::NotePress(platform::TButton* button) {
  platform::Clock& clock = platform::CurrentClock();
  const uint32_t now = clock.Tick();
  reactionByAction_ = button->LastPressByAction();
  if (reactionByAction_) {
    reactionPress_ = now;
  } else if (questionRunning_ && answerPress_) {
    reactionPress_ = answerPress_;  // the same moment the record counts the kana at
  } else {
    // After the question: the key went down after the question's last handling of events.
    reactionPress_ = record::PressTick(static_cast<uint32_t>(button->LastPressTime()), questionPump_, now);
  }
}

void TStudyFrm::LogJudgement(record::Order order, int poem, bool correct, int kana, platform::TButton* button) {
  if (!reactionPress_) NotePress(button);  // judged without asking for the answer
  const kimariji::Table& t = kimariji::PoemTable();
  const int kimarijiKana = order == record::Order::A ? t.upper[poem] : t.lower[poem];
  const std::string day = record::Today();
  const auto dayNumber = schedule::DayNumber(day);

  const schedule::Fsrs fsrs(State.Review.retentionPercent / 100.0);
  schedule::Memory& memory = State.Deck.At(order, poem);
  if (dayNumber)
    memory = fsrs.Review(memory, *dayNumber,
                         schedule::RatingOf(correct, kana, kimarijiKana, record::VerseKana(order, poem)));

  reviewlog::Entry e;
  e.utcMs = QDateTime::currentMSecsSinceEpoch();
  e.day = day;
  e.order = order;
  e.poem = poem;
  e.correct = correct;
  e.kana = kana;
  e.kimariji = kimarijiKana;
  if (reactionPress_ && !questionKanaAt_.empty())
    e.reactionMs = std::max<int32_t>(0, platform::TickDiff(*reactionPress_, questionKanaAt_.front()));
  e.handlerTime = reactionByAction_;
  e.source = SideDrillRunning() ? side_->source : reviewlog::Source::Drill;
  e.difficulty = memory.difficulty;
  e.stability = memory.stability;
  e.due = schedule::DateOf(memory.dueDay);

  std::string reason;
  if (reviewLog_->Path().empty() && reason.empty()) reason = "no folder for it";
  if (!settings::PrepareSettingsFolder(&reason) || reviewLog_->Path().empty() || !reviewLog_->Append(e, &reason))
    ReportLogFailure(reason, false);
}

void TStudyFrm::EraseReviewLog() {
  State.Deck = schedule::Deck();
  std::string reason;
  if (reviewLog_ && !reviewLog_->Erase(&reason)) {
    // Not erased is worth saying even after an earlier failure was told.
    logFailureTold_ = false;
    ReportLogFailure(reason, false);
  }
}

void TStudyFrm::FlushReviewLog() {
  if (!reviewLog_ || reviewLog_->Waiting() == 0) return;
  std::string reason;
  if (reviewLog_->Flush(&reason)) return;
  std::fprintf(stderr, "Pivra120: %zu judgements not written to %s: %s\n", reviewLog_->Waiting(),
               reviewLog_->Path().c_str(), reason.c_str());
  std::fflush(stderr);
}

void TStudyFrm::ReportLogFailure(const std::string& reason, bool reading) {
  const std::string path = reviewLog_ ? reviewLog_->Path() : std::string();
  std::fprintf(stderr, "Pivra120: review log %s: %s\n", path.c_str(), reason.c_str());
  std::fflush(stderr);
  if (logFailureTold_ || closed_) return;
  logFailureTold_ = true;
  const QString named = QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
  const QString why = QString::fromStdString(reason);
  const QString what = reading ? QStringLiteral("復習の記録 %1 を読み込めません（%2）。").arg(named, why)
                               : QStringLiteral("復習の記録 %1 に書き込めません（%2）。").arg(named, why);
  const QString then =
      reviewLog_ && reviewLog_->Refused()
          ? QStringLiteral(
                "練習はこのまま続けられますが、このファイルには書き込まないため、今回の答えは復習の記録に残りません。")
          : QStringLiteral(
                "練習はこのまま続けられます。書き込めなかった答えは覚えておき、書き込めるようになった時に書き込みます"
                "。");
  platform::ShowError(what + QLatin1Char('\n') + then);
}
