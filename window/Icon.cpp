// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Icon.h"

#include <cstdlib>

namespace {

enum Colour : uint8_t { kClear, kBlack, kPurple, kTeal, kYellow, kCyan };

// Colour of pixel (x, y) of the 32 x 32 picture, by its distance from the centre measured
// in diamond steps.
uint8_t PixelAt(int x, int y) {
  const int d = std::abs(2 * x - 31) / 2 + std::abs(2 * y - 31) / 2;  // 0 at the four centre pixels
  if (d > 15) return kClear;
  if (d >= 14) return kBlack;
  if (d >= 9) return kPurple;
  if (d >= 4) return kTeal;
  return ((x / 2 + y / 2) % 2) ? kCyan : kYellow;
}

QImage Base() {
  QImage img(32, 32, QImage::Format_Indexed8);
  QList<QRgb> table(16, qRgba(0, 0, 0, 0));
  table[kBlack] = qRgba(0, 0, 0, 255);
  table[kPurple] = qRgba(128, 0, 128, 255);
  table[kTeal] = qRgba(0, 128, 128, 255);
  table[kYellow] = qRgba(255, 255, 0, 255);
  table[kCyan] = qRgba(0, 255, 255, 255);
  img.setColorTable(table);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) img.setPixel(x, y, PixelAt(x, y));
  return img;
}

}  // namespace

QImage ProgramIcon(int size) {
  const QImage argb = Base().convertToFormat(QImage::Format_ARGB32);
  if (size == 32) return argb;
  return argb.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
