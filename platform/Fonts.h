// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QString>

namespace platform {
// Maps the Windows faces the layout names to the nearest installed Debian faces.
void InstallFontSubstitutes();
// A font by face name and character height in pixels, regular weight, no style.
QFont MakeFont(const QString& face, int pixelHeight);
}  // namespace platform
