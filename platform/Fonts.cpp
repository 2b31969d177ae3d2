// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

namespace platform {

// Qt turns to a substitute only where the named family is missing, so callers of MakeFont can go
// on passing the Windows face name.
void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

QFont MakeFont(const QString& face, int pixelHeight) {
  QFont font(face);
  // A pixel size, unlike a point size, does not vary with the screen's DPI; Qt ignores zero or
  // less with a warning.
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  return font;
}

}  // namespace platform
