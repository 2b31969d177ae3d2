// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 苦手を練習: a side drill over the weak poems.
#include "core/drill/Practice.h"

#include "core/log/ReviewLog.h"
#include "window/StudyFrm.h"

void TStudyFrm::StartPractice(record::Order order) {
  StartSideDrill(QStringLiteral("苦手"), QStringLiteral("苦手の練習を終えました。"), order,
                 practice::WeakPoems(State.Record, order, State), reviewlog::Source::Practice);
}
