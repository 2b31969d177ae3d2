// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 今日の復習: a side drill over the poems due today, and the new poems left for today.
#include "core/schedule/Review.h"

#include <QDate>

#include "core/log/ReviewLog.h"
#include "core/record/History.h"
#include "window/StudyFrm.h"

namespace {

record::Order OrderOf(const TDrillProgress& p) { return p.Yomijun == 1 ? record::Order::A : record::Order::B; }

// A day as a Japanese learner reads it: "2026年12月18日（金）".
QString DayText(int32_t day) {
  static const char16_t* const kWeekdays[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
  const QDate d = QDate::fromJulianDay(day);
  return QStringLiteral("%1年%2月%3日（%4）")
      .arg(d.year())
      .arg(d.month())
      .arg(d.day())
      .arg(QString::fromUtf16(kWeekdays[d.dayOfWeek() - 1]));
}

std::vector<int> SetPoems(const TDrillState& s, record::Order order) {
  return schedule::Poems(s.Review.set, order, s.UtaRange);
}

}  // namespace

bool TStudyFrm::SideDrillAllowed() const {
  // S0 in the drill view: 開始 is shown and enabled (it is disabled from the start of a round to
  // its end, and hidden in the settings view).
  return !closed_ && !SideDrillRunning() && BtnSTART->isVisible() && BtnSTART->isEnabled();
}

int TStudyFrm::ReviewDueCount(record::Order order) const {
  const auto today = schedule::DayNumber(record::Today());
  if (!today) return 0;
  return static_cast<int>(
      schedule::DueToday(State.Deck, order, SetPoems(State, order), *today, State.Review.newPerDay).size());
}

int TStudyFrm::ReviewDueCount() const { return ReviewDueCount(OrderOf(State)); }

QString TStudyFrm::NoReviewMessage(record::Order order) const {
  // The order is named when it is not the drill's, as the 成績 window names it.
  QString review = QStringLiteral("今日の復習");
  if (order != OrderOf(State))
    review += order == record::Order::A ? QStringLiteral("（上の句から）") : QStringLiteral("（下の句から）");
  const QString none = QStringLiteral("%1はありません。").arg(review);
  const QString set = QString::fromStdString(schedule::Name(State.Review.set));
  const std::vector<int> poems = SetPoems(State, order);
  if (poems.empty()) return none + QStringLiteral("復習する組「%1」には、この詠み順で出す歌がありません。").arg(set);
  const auto today = schedule::DayNumber(record::Today());
  const auto next =
      today ? schedule::NextDueDay(State.Deck, order, poems, *today, State.Review.newPerDay) : std::nullopt;
  if (!next)
    return none + QStringLiteral("組「%1」の歌はまだどれも答えたことがなく、新しい歌は1日0首の設定です。").arg(set);
  if (*next == *today + 1) return none + QStringLiteral("次は明日、%1です。").arg(DayText(*next));
  return none + QStringLiteral("次は%1です。").arg(DayText(*next));
}

void TStudyFrm::StartReview(record::Order order) {
  if (!SideDrillAllowed()) return;
  const auto today = schedule::DayNumber(record::Today());
  const std::vector<int> poems =
      today ? schedule::DueToday(State.Deck, order, SetPoems(State, order), *today, State.Review.newPerDay)
            : std::vector<int>();
  if (poems.empty()) {
    Say(NoReviewMessage(order));
    return;
  }
  StartSideDrill(QStringLiteral("復習"), QStringLiteral("今日の復習を終えました。"), order, poems,
                 reviewlog::Source::Review);
}

void TStudyFrm::StartReview() { StartReview(OrderOf(State)); }
