// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sqlite3 shell from Debian, a reader of the review log that is not ours.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline QString Sqlite() { return QStandardPaths::findExecutable(QStringLiteral("sqlite3")); }

// What the shell prints for the statement on the database, trimmed.
inline QString RunSql(const QString& db, const QString& sql) {
  QProcess p;
  p.start(Sqlite(), {db, sql});
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
