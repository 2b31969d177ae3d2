// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file in the user's own folder, as a build for a system-wide install keeps it:
// which folder the environment names, the folders made for it and their modes, and a save
// that fails when there is no home to save into.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "support/Harness.h"
#include "support/StderrCapture.h"
#include "window/SettingsFile.h"

namespace {

// The permission bits of a path, as "700"; "none" when it does not exist.
QString Mode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("none");
  return QString::number(st.st_mode & 07777, 8);
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SetEnv(const char* name, const std::optional<QString>& value) {
  if (value)
    qputenv(name, QFile::encodeName(*value));
  else
    qunsetenv(name);
}

}  // namespace

class TestUserFolder : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void fileFollowsTheEnvironment_data();
  void fileFollowsTheEnvironment();
  void existingFoldersKeepTheirMode();
  void readFromTheUserFolder();
  void noHomeFailsLikeAnyFailedSave_data();
  void noHomeFailsLikeAnyFailedSave();

 private:
  std::unique_ptr<QTemporaryDir> tmp_;  // a fresh one for each test
  QString savedCwd_;
  QByteArray savedHome_, savedConfig_;
  bool hadConfig_ = false;
  mode_t savedUmask_ = 0;
};

void TestUserFolder::init() {
  tmp_ = std::make_unique<QTemporaryDir>();
  QVERIFY(tmp_->isValid());
  savedHome_ = qgetenv("HOME");
  hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  savedConfig_ = qgetenv("XDG_CONFIG_HOME");
  savedCwd_ = QDir::currentPath();
  // A umask that would leave the folders readable by everyone: their mode must not come from it.
  savedUmask_ = ::umask(022);
}

void TestUserFolder::cleanup() {
  qputenv("HOME", savedHome_);
  if (hadConfig_)
    qputenv("XDG_CONFIG_HOME", savedConfig_);
  else
    qunsetenv("XDG_CONFIG_HOME");
  QDir::setCurrent(savedCwd_);
  ::umask(savedUmask_);
  settings::SetPerUserFileForTesting(false);
  tmp_.reset();
}

void TestUserFolder::fileFollowsTheEnvironment_data() {
  QTest::addColumn<bool>("configSet");
  QTest::addColumn<QString>("config");  // "<tmp>" stands for the temporary folder
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QStringList>("made");  // the folders the save makes, each with mode 0700
  QTest::newRow("XDG_CONFIG_HOME unset") << false << ""
                                         << "<tmp>/home/.config/pivra/Pivra100.ini"
                                         << QStringList{"<tmp>/home/.config", "<tmp>/home/.config/pivra"};
  QTest::newRow("XDG_CONFIG_HOME empty") << true << ""
                                         << "<tmp>/home/.config/pivra/Pivra100.ini"
                                         << QStringList{"<tmp>/home/.config", "<tmp>/home/.config/pivra"};
  QTest::newRow("XDG_CONFIG_HOME relative")
      << true << "conf"
      << "<tmp>/home/.config/pivra/Pivra100.ini" << QStringList{"<tmp>/home/.config", "<tmp>/home/.config/pivra"};
  QTest::newRow("XDG_CONFIG_HOME absolute, not there yet")
      << true << "<tmp>/xdg/conf"
      << "<tmp>/xdg/conf/pivra/Pivra100.ini" << QStringList{"<tmp>/xdg", "<tmp>/xdg/conf", "<tmp>/xdg/conf/pivra"};
}

// A first close saves the whole file into the folder the environment names, making it and its
// missing parents private to the user; nothing lands in the working folder.
void TestUserFolder::fileFollowsTheEnvironment() {
  QFETCH(bool, configSet);
  QFETCH(QString, config);
  QFETCH(QString, expected);
  QFETCH(QStringList, made);
  const QString root = tmp_->path();
  config.replace("<tmp>", root);
  expected.replace("<tmp>", root);
  QVERIFY(QDir().mkpath(root + "/home") && QDir().mkpath(root + "/work"));
  QVERIFY(QDir::setCurrent(root + "/work"));
  qputenv("HOME", QFile::encodeName(root + "/home"));
  SetEnv("XDG_CONFIG_HOME", configSet ? std::optional<QString>(config) : std::nullopt);

  Harness h;
  settings::SetSettingsDirectoryForTesting(QString());
  settings::SetPerUserFileForTesting(true);
  QCOMPARE(settings::SettingsFilePath(), expected);
  h.Open();
  QVERIFY(!QFileInfo::exists(expected));  // nothing is written before the close
  h.Close();

  const QByteArray saved = Bytes(expected);
  QVERIFY2(saved.startsWith("[Pivra100]\r\nSavePref=1\r\nInterval=150\r\nRound=0\r\n"), saved.left(80).constData());
  QVERIFY(saved.contains("\r\nB100=0\r\n"));
  for (QString folder : made) {
    folder.replace("<tmp>", root);
    QCOMPARE(Mode(folder), QStringLiteral("700"));
  }
  QCOMPARE(Mode(expected), QStringLiteral("600"));  // the user's alone, whatever the umask (022 here)
  QCOMPARE(QDir(root + "/work").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A folder the user already has is not changed: only the one the program makes is private.
void TestUserFolder::existingFoldersKeepTheirMode() {
  const QString root = tmp_->path();
  QVERIFY(QDir().mkpath(root + "/home/.config"));
  QVERIFY(::chmod(QFile::encodeName(root + "/home/.config").constData(), 0755) == 0);
  qputenv("HOME", QFile::encodeName(root + "/home"));
  qunsetenv("XDG_CONFIG_HOME");

  Harness h;
  settings::SetSettingsDirectoryForTesting(QString());
  settings::SetPerUserFileForTesting(true);
  h.Open();
  h.Close();
  QVERIFY(QFileInfo(root + "/home/.config/pivra/Pivra100.ini").isFile());
  QCOMPARE(Mode(root + "/home/.config"), QStringLiteral("755"));
  QCOMPARE(Mode(root + "/home/.config/pivra"), QStringLiteral("700"));
}

// The next start reads the file from there.
void TestUserFolder::readFromTheUserFolder() {
  const QString root = tmp_->path();
  QVERIFY(QDir().mkpath(root + "/xdg/pivra"));
  qputenv("HOME", QFile::encodeName(root + "/home"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/xdg"));
  {
    QFile f(root + "/xdg/pivra/Pivra100.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(IniWith({{"Round", "7"}, {"Interval", "300"}}));
  }
  Harness h;
  settings::SetSettingsDirectoryForTesting(QString());
  settings::SetPerUserFileForTesting(true);
  TStudyFrm* f = h.Open();
  QCOMPARE(St().RoundNo, 7);
  QCOMPARE(f->EdtINTERVAL->text(), QStringLiteral("300"));
  QVERIFY(!QFileInfo::exists(root + "/home/.config"));
}

void TestUserFolder::noHomeFailsLikeAnyFailedSave_data() {
  QTest::addColumn<QString>("home");  // "<tmp>" stands for the temporary folder; "-" unset
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("reason");
  QTest::newRow("HOME unset") << "-"
                              << "~/.config/pivra/Pivra100.ini"
                              << "HOME is not set to an absolute path";
  QTest::newRow("HOME relative") << "home"
                                 << "~/.config/pivra/Pivra100.ini"
                                 << "HOME is not set to an absolute path";
  QTest::newRow("HOME is a file") << "<tmp>/file"
                                  << "<tmp>/file/.config/pivra/Pivra100.ini"
                                  << "Not a directory";
}

// Without a home to save into the program starts with the defaults, and the close reports the
// failed save as any other: the box names the file, one line on stderr gives the reason.
void TestUserFolder::noHomeFailsLikeAnyFailedSave() {
  QFETCH(QString, home);
  QFETCH(QString, shown);
  QFETCH(QString, reason);
  const QString root = tmp_->path();
  home.replace("<tmp>", root);
  shown.replace("<tmp>", root);
  {
    QFile f(root + "/file");
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  // A file where a relative HOME would lead from the working folder: never read.
  QVERIFY(QDir().mkpath(root + "/home/.config/pivra"));
  {
    QFile f(root + "/home/.config/pivra/Pivra100.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(IniWith({{"Round", "7"}}));
  }
  QVERIFY(QDir::setCurrent(root));
  SetEnv("HOME", home == "-" ? std::nullopt : std::optional<QString>(home));
  qunsetenv("XDG_CONFIG_HOME");

  Harness h;
  settings::SetSettingsDirectoryForTesting(QString());
  settings::SetPerUserFileForTesting(true);
  TStudyFrm* f = h.Open();
  QCOMPARE(St().RoundNo, 0);
  StderrCapture err;
  f->close();
  QCOMPARE(QString::fromLocal8Bit(err.Take()), QStringLiteral("Pivra120: cannot write %1: %2\n").arg(shown, reason));
  QCOMPARE(h.messages.size(), size_t(1));
  QCOMPARE(h.messages[0].kind, platform::MessageKind::Error);
  QCOMPARE(h.messages[0].text, shown + QStringLiteral(" に書き込めません"));
  QVERIFY(f->IsClosed());
  QVERIFY(Bytes(root + "/home/.config/pivra/Pivra100.ini") == IniWith({{"Round", "7"}}));
}

QTEST_MAIN(TestUserFolder)
#include "test_user_folder.moc"
