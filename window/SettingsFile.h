#pragma once
#include <QString>

namespace settings {
// "Pivra100.ini" in the directory of the running executable.
QString SettingsFilePath();
// For tests only: puts the settings file into another folder (empty string restores the
// executable's directory). Nothing a user can set reaches this.
void SetSettingsDirectoryForTesting(const QString& dir);

}  // namespace settings
