// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's methods of the progress store; the rules themselves are in core/drill/Progress.cpp.
#include "core/drill/Progress.h"
#include "window/StudyFrm.h"

void TStudyFrm::SetSUMI() { progress::SetRanges(State); }

int TStudyFrm::isCOUNT() { return progress::CountAsked(RunningDrill()); }

void TStudyFrm::InitStatus() { progress::ClearResults(State); }
