// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A review log as earlier days left it, for tests: one row a judgement, each poem's last row
// saying when it is due.
#include <QDir>
#include <QFile>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/log/ReviewLog.h"

struct LogRow {
  LogRow(record::Order o, int n, const char* judged, const char* next, double s = 4,
         std::optional<int32_t> reaction = std::nullopt, reviewlog::Source from = reviewlog::Source::Drill)
      : order(o), poem(n), day(judged), due(next), stability(s), reactionMs(reaction), source(from) {}
  record::Order order;
  int poem;
  const char* day;  // judged then
  const char* due;  // next due then
  double stability;
  std::optional<int32_t> reactionMs;
  reviewlog::Source source;
};

// Writes the rows (all correct, difficulty 5) to Pivra100.reviews.sqlite in the folder.
inline void WriteReviewLog(const QString& folder, const std::vector<LogRow>& rows) {
  reviewlog::Log log(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Pivra100.reviews.sqlite"))).toStdString());
  for (const LogRow& r : rows) {
    reviewlog::Entry e;
    e.day = r.day;
    e.order = r.order;
    e.poem = r.poem;
    e.correct = true;
    e.kana = 5;
    e.kimariji = 2;
    e.reactionMs = r.reactionMs;
    e.source = r.source;
    e.difficulty = 5;
    e.stability = r.stability;
    e.due = r.due;
    std::string reason;
    if (!log.Append(e, &reason)) qFatal("cannot write the test's log: %s", reason.c_str());
  }
}
