// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>
// The program's icon: a diamond of concentric bands around a chequered centre, 32 x 32 in
// 16 colours, transparent outside the figure. Larger sizes scale the same picture.
QImage ProgramIcon(int size = 32);
