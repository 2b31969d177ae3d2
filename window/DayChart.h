// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 成績 window's page of days: the last thirty days of one reading order as a chart, its
// legend, and a summary in words that a screen reader is given too.
#include <QWidget>
#include <map>
#include <string>

#include "core/record/History.h"

class QLabel;
class DayChart;

class DayPage : public QWidget {
 public:
  static constexpr int kDays = 30;  // the days shown, today the last

  explicit DayPage(QWidget* parent);
  // The days up to today (YYYY-MM-DD; the clock's date when it is not one) in the order, and
  // how many of each day's judgements 今日の復習 made (day → count).
  void Show(const record::History& history, const std::string& today, record::Order order,
            const std::map<std::string, int>& reviews);
  QWidget* Chart() const;
  QLabel* Summary() const { return summary_; }

 private:
  DayChart* chart_ = nullptr;
  QLabel* summary_ = nullptr;
};
