#pragma once
#include <QFont>
#include <QString>

namespace platform {
// Maps the Windows faces the layout names to the nearest installed Debian faces.
void InstallFontSubstitutes();
// A font by face name and character height in pixels, regular weight, no style.
QFont MakeFont(const QString& face, int pixelHeight);
}  // namespace platform
