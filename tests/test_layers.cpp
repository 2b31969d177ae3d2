// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The folders are the layers, and includes run one way: window -> platform -> core, and
// window -> core; inside the core, settings -> drill -> schedule -> record -> poems -> system,
// and log -> schedule. The build alone cannot keep widgets out of the core (Qt6::Core's include
// path reaches every Qt module's headers), so the sources' own includes are read here.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>

class TestLayers : public QObject {
  Q_OBJECT

 private slots:
  void includesRunOneWay_data();
  void includesRunOneWay();
  void coreTestsIncludeOnlyTheCore();
  void onlyTheLogTalksToSqlite();
  void scanSeesAWrongInclude();
};

namespace {

const QString kRoot = QStringLiteral(PIVRA_SOURCE_DIR);

struct Include {
  QString path;
  bool angle;
  int line;
};

QList<Include> IncludesOf(const QString& file) {
  QList<Include> out;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return out;
  static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
  int line = 0;
  while (!f.atEnd()) {
    ++line;
    const auto m = re.match(QString::fromUtf8(f.readLine()));
    if (m.hasMatch()) out.push_back({m.captured(2), m.captured(1) == QLatin1String("<"), line});
  }
  return out;
}

QStringList SourcesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(kRoot + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// A Qt header of QtCore (<QString>, <QtCore/qstring.h>); any other Qt module is a widget
// toolkit's or a window system's.
bool IsQtCore(const QString& header) {
  const QString core = QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtCore/";
  if (header.startsWith("QtCore/")) return QFileInfo::exists(core + header.mid(7));
  return QFileInfo::exists(core + header);
}

bool IsQt(const QString& header) { return header.startsWith('Q') || header.startsWith("qt"); }

// What a file in that folder includes that it may not, one line each.
QStringList WrongIncludes(const QString& file, const QStringList& mayUse, bool qtCoreOnly) {
  QStringList wrong;
  for (const Include& inc : IncludesOf(file)) {
    bool ok = true;
    if (inc.angle) {
      ok = !qtCoreOnly || !IsQt(inc.path) || IsQtCore(inc.path);
    } else if (inc.path.endsWith(".moc") && !inc.path.contains('/')) {
      ok = true;  // made by moc from the file itself
    } else {
      ok = std::any_of(mayUse.begin(), mayUse.end(), [&](const QString& f) { return inc.path.startsWith(f + "/"); });
    }
    if (!ok)
      wrong << QStringLiteral("%1:%2 includes %3").arg(QDir(kRoot).relativeFilePath(file)).arg(inc.line).arg(inc.path);
  }
  return wrong;
}

}  // namespace

void TestLayers::includesRunOneWay_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QStringList>("mayUse");
  QTest::addColumn<bool>("qtCoreOnly");
  QTest::newRow("core") << "core" << QStringList{"core"} << true;
  // Inside the core: system <- poems <- record <- schedule <- drill <- settings, and the log
  // beside the drill on the schedule. The record is plain data, the scheduler's memory is
  // made from it, the drill works on both, and the settings file stores the drill's state and
  // the record; the review log stores the scheduler's memory in its own database.
  const QStringList below = {"core/system",   "core/poems", "core/record",
                             "core/schedule", "core/drill", "core/settings"};
  for (int i = 0; i < below.size(); ++i) QTest::newRow(qPrintable(below[i])) << below[i] << below.mid(0, i + 1) << true;
  QTest::newRow("core/log") << "core/log"
                            << QStringList{"core/log", "core/schedule", "core/record", "core/poems", "core/system"}
                            << true;
  QTest::newRow("platform") << "platform" << QStringList{"platform", "core"} << false;
  QTest::newRow("window") << "window" << QStringList{"window", "platform", "core"} << false;
  QTest::newRow("app") << "app" << QStringList{"app", "window", "platform", "core"} << false;
}

void TestLayers::includesRunOneWay() {
  QFETCH(QString, folder);
  QFETCH(QStringList, mayUse);
  QFETCH(bool, qtCoreOnly);
  const QStringList files = SourcesUnder(folder);
  QVERIFY2(!files.isEmpty(), qPrintable("no sources under " + folder));
  QStringList wrong;
  for (const QString& f : files) wrong << WrongIncludes(f, mayUse, qtCoreOnly);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// The tests that link the core alone (pivra_core_test in tests/CMakeLists.txt) include nothing
// of the window or the controls either.
void TestLayers::coreTestsIncludeOnlyTheCore() {
  QFile lists(kRoot + "/tests/CMakeLists.txt");
  QVERIFY(lists.open(QIODevice::ReadOnly));
  static const QRegularExpression re(QStringLiteral(R"(^pivra_core_test\((\w+)\))"),
                                     QRegularExpression::MultilineOption);
  QStringList names;
  for (auto it = re.globalMatch(QString::fromUtf8(lists.readAll())); it.hasNext();) names << it.next().captured(1);
  QVERIFY(names.contains("test_filestore"));
  QStringList wrong;
  for (const QString& name : names)
    wrong << WrongIncludes(kRoot + "/tests/" + name + ".cpp", {"core", "tests/support"}, false);
  // Their own support headers, too.
  for (const QString& name : names)
    for (const Include& inc : IncludesOf(kRoot + "/tests/" + name + ".cpp"))
      if (!inc.angle && inc.path.startsWith("tests/support/"))
        wrong << WrongIncludes(kRoot + "/" + inc.path, {"core"}, true);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// The review log's folder is the one place that includes SQLite; everything else, tests and
// benchmarks too, goes through core/log/ReviewLog.h.
void TestLayers::onlyTheLogTalksToSqlite() {
  QStringList users;
  for (const QString& folder : QStringList{"core", "platform", "window", "app", "tests", "bench"})
    for (const QString& f : SourcesUnder(folder))
      for (const Include& inc : IncludesOf(f))
        if (inc.path == QLatin1String("sqlite3.h") || inc.path.endsWith(QLatin1String("/sqlite3.h")) ||
            inc.path == QLatin1String("sqlite3ext.h"))
          users << QDir(kRoot).relativeFilePath(f);
  QVERIFY(!users.isEmpty());
  QStringList wrong;
  for (const QString& u : users)
    if (!u.startsWith(QLatin1String("core/log/"))) wrong << u;
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  // And nothing reaches the database through Qt's own driver.
  for (const QString& folder : QStringList{"core", "platform", "window", "app"})
    for (const QString& f : SourcesUnder(folder))
      for (const Include& inc : IncludesOf(f)) QVERIFY2(!inc.path.startsWith(QLatin1String("QSql")), qPrintable(f));
}

// The scan finds a widget header and an include that runs back up, as they are written.
void TestLayers::scanSeesAWrongInclude() {
  QTemporaryFile f(QDir::tempPath() + "/layers-XXXXXX.h");
  QVERIFY(f.open());
  f.write(
      "#pragma once\n#include <QString>\n  #  include <QWidget>\n#include \"window/StudyFrm.h\"\n"
      "#include \"core/poems/Karuta.h\"\n");
  f.close();
  const QStringList wrong = WrongIncludes(f.fileName(), {"core"}, true);
  QCOMPARE(wrong.size(), 2);
  QVERIFY(wrong[0].endsWith(":3 includes QWidget"));
  QVERIFY(wrong[1].endsWith(":4 includes window/StudyFrm.h"));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
