// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's method that fills the built-in tables.
#include "core/poems/Karuta.h"
#include "core/poems/Kimariji.h"
#include "window/StudyFrm.h"

void TStudyFrm::SetKaruta() {
  FillKarutaTable();
  BuildRoundLabels();
  kimariji::PoemTable();  // the 決まり字 of every verse, worked out from the table once, now
}
