// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pivra on the Linux desktop: the installed folder, the menu entry and icons, the names a
// screen reader reads, and the window at a scale factor of 2 (set for this whole test
// program in main, before the application object exists).
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "core/drill/Progress.h"
#include "core/poems/Karuta.h"
#include "core/system/Cp932.h"
#include "support/ControlNames.h"
#include "support/Harness.h"
#include "window/Icon.h"

namespace {

const int kIconSizes[] = {32, 48, 64, 128, 256};

// ---- The build folder and its CMake

// The test program lives in <build>/tests.
QString BuildDir() { return QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath(); }

QString CacheValue(const QString& key) {
  QFile f(BuildDir() + "/CMakeCache.txt");
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray prefix = key.toUtf8() + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
  return QString();
}

struct Run {
  int exitCode = -1;
  bool finished = false;
  QString output;  // stdout and stderr
};

Run RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  Run r;
  r.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
  if (!r.finished) p.kill();
  r.exitCode = p.exitCode();
  r.output = QString::fromLocal8Bit(p.readAll());
  return r;
}

// ---- Desktop entries

// Undoes the escapes of a string value: \s \n \t \r \\.
QString UnescapeValue(const QString& v) {
  QString out;
  for (int i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    const QChar c = v[++i];
    out += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c;
  }
  return out;
}

// The keys of the [Desktop Entry] group, values unescaped.
QMap<QString, QString> ReadEntry(const QString& path) {
  QMap<QString, QString> keys;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return keys;
  bool inGroup = false;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
    if (line.startsWith('[')) {
      inGroup = line.trimmed() == "[Desktop Entry]";
      continue;
    }
    const int eq = static_cast<int>(line.indexOf('='));
    if (!inGroup || line.startsWith('#') || eq < 0) continue;
    keys.insert(line.left(eq).trimmed(), UnescapeValue(line.mid(eq + 1).trimmed()));
  }
  return keys;
}

// Splits an (unescaped) Exec value into arguments: blanks separate them, double quotes
// group, and inside quotes a backslash takes the next character literally; %% is one %.
QStringList ExecArguments(const QString& exec) {
  QStringList args;
  QString cur;
  bool quoted = false, have = false;
  for (int i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == '"')
        quoted = false;
      else if (c == '\\' && i + 1 < exec.size())
        cur += exec[++i];
      else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
        cur += exec[++i];
      else
        cur += c;
    } else if (c == ' ') {
      if (have) args << cur;
      cur.clear();
      have = false;
    } else if (c == '"') {
      quoted = have = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      cur += exec[++i];
      have = true;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) args << cur;
  return args;
}

// ---- Pictures

QRect InkBounds(const QImage& img, QRgb background) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
  return r;
}

void SaveArtifact(const QPixmap& shot, const QString& name) {
  const QString dir = qEnvironmentVariable("PIVRA_ARTIFACTS", QDir::tempPath());
  QDir().mkpath(dir);
  QVERIFY2(shot.save(QDir(dir).filePath(name)), qPrintable(name));
}

// ---- Text that must fit

// The room a control's style gives its caption.
QRect CaptionRoom(QAbstractButton* b) {
  if (auto* p = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton o;
    o.initFrom(p);
    o.text = p->text();
    return p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p);
  }
  QStyleOptionButton o;
  o.initFrom(b);
  o.text = b->text();
  const bool radio = b->inherits("QRadioButton");
  return b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, b);
}

QRect TextRoom(QLineEdit* e) {
  QStyleOptionFrame o;
  o.initFrom(e);
  o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
  o.midLineWidth = 0;
  o.state |= QStyle::State_Sunken;
  o.features = QStyleOptionFrame::None;
  // QLineEdit keeps a further margin of its own inside the style's rectangle.
  return e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).adjusted(2, 1, -2, -1);
}

// Where a label's text puts ink, in device pixels, when nothing clips it: the same text drawn
// by a label like it with room to spare (labels draw from their top left corner).
QRect LabelInk(const QLabel* l) {
  QLabel probe(l->text());
  probe.setFont(l->font());
  probe.setTextFormat(l->textFormat());
  probe.setAlignment(l->alignment());
  probe.setMargin(l->margin());
  probe.setIndent(l->indent());
  probe.setPalette(l->palette());
  probe.setAutoFillBackground(true);
  probe.resize(l->size() + QSize(64, 32));
  const QImage img = probe.grab().toImage();
  if (img.size() != probe.size() * 2) qFatal("the probe is not drawn at the scale factor");
  return InkBounds(img, probe.palette().color(QPalette::Window).rgb());
}

struct Cut {
  QWidget* w;
  QString what;
};

// Every visible caption, label and field text of the window that does not fit, and how.
QList<Cut> TextsCutOff(TStudyFrm* f) {
  QList<Cut> cut;
  for (QWidget* w : f->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(f)) continue;
    const QFontMetrics fm(w->font(), w);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      const QRect room = CaptionRoom(b);
      const int need = fm.horizontalAdvance(b->text());
      if (need > room.width() || fm.height() > room.height())
        cut << Cut{w, QStringLiteral("caption \"%1\": needs %2x%3, has %4x%5")
                          .arg(b->text())
                          .arg(need)
                          .arg(fm.height())
                          .arg(room.width())
                          .arg(room.height())};
    } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
      const QRect ink = LabelInk(l);
      const int parentRight = l->parentWidget()->contentsRect().right() + 1;
      if (!QRect(QPoint(0, 0), l->size() * 2).contains(ink) || l->geometry().right() >= parentRight)
        cut << Cut{w, QStringLiteral("label \"%1\": ink to %2,%3 device px, has %4x%5 logical at x=%6 (parent to %7)")
                          .arg(l->text())
                          .arg(ink.right() + 1)
                          .arg(ink.bottom() + 1)
                          .arg(l->width())
                          .arg(l->height())
                          .arg(l->x())
                          .arg(parentRight)};
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const QRect room = TextRoom(e);
      const int need = fm.horizontalAdvance(e->text());
      if (need > room.width() || fm.height() > room.height())
        cut << Cut{w, QStringLiteral("field \"%1\": needs %2x%3, has %4x%5")
                          .arg(e->text())
                          .arg(need)
                          .arg(fm.height())
                          .arg(room.width())
                          .arg(room.height())};
    }
  }
  return cut;
}

// Fails, naming each one, when any text is cut off.
void CheckCuts(const QList<Cut>& cut) {
  QStringList what;
  for (const Cut& c : cut) what << c.what;
  QVERIFY2(what.isEmpty(), qPrintable(what.join('\n')));
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Installing.
  void install_data();
  void install();
  void earlierEntryOfTheSameProgramGoes();
  // Screen readers.
  void everyControlHasAName();
  void fieldAndPanelNames();
  void descriptionsFollowTheHints();
  void everyControlHasItsRole();
  void pressActionsWaitForTheNextEvents_data();
  void pressActionsWaitForTheNextEvents();
  void shownTextsAreReadAsTheyChange();
  void fieldsAreReadWhole();
  // Scale factor 2.
  void windowAndFontsScaleTogether_data();
  void windowAndFontsScaleTogether();
  void nothingIsCutOffInEitherView();
  void everyPoemAndRoundCaptionFits();
  void focusMarkAndPanelAtScaleTwo();

 private:
  QString cmake_;
};

void TestDesktop::initTestCase() {
  QVERIFY2(QFileInfo::exists(BuildDir() + "/CMakeCache.txt"), qPrintable(BuildDir()));
  cmake_ = CacheValue("CMAKE_COMMAND");
  QVERIFY2(QFileInfo(cmake_).isExecutable(), qPrintable(cmake_));
}

void TestDesktop::install_data() {
  QTest::addColumn<QString>("prefix");    // below the temporary folder
  QTest::addColumn<bool>("xdgDataHome");  // XDG_DATA_HOME set, else HOME/.local/share
  QTest::addColumn<bool>("destdir");      // staged below DESTDIR
  QTest::newRow("plain folder") << "opt/pivra" << false << false;
  QTest::newRow("blank, quotes, dollar, percent") << "my apps/a$b%c'd \"e\"`f`/pivra" << false << false;
  QTest::newRow("Japanese folder, XDG_DATA_HOME") << "アプリ/ピヴラ" << true << false;
  QTest::newRow("staged below DESTDIR") << "opt/pivra" << false << true;
}

// `cmake --install` into a chosen folder with HOME elsewhere: the folder holds a working
// program and its icon; the menu entry and the themed icons land in the user's data folder
// and point into the chosen folder.
void TestDesktop::install() {
  QFETCH(QString, prefix);
  QFETCH(bool, xdgDataHome);
  QFETCH(bool, destdir);
  // A build for a package installs in another layout, which the package's own test checks.
  if (CacheValue("PIVRA_SYSTEM_LAYOUT") == "ON") QSKIP("built with PIVRA_SYSTEM_LAYOUT: no per-user install");
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString root = tmp.path();
  const QString folder = root + "/" + prefix;
  const QString home = root + "/home";
  const QString stage = destdir ? root + "/stage" : QString();
  const QString dataHome = xdgDataHome ? root + "/data" : home + "/.local/share";
  QVERIFY(QDir().mkpath(home));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.remove("DESTDIR");
  env.remove("XDG_DATA_HOME");
  if (xdgDataHome) env.insert("XDG_DATA_HOME", dataHome);
  if (destdir) env.insert("DESTDIR", stage);
  const Run inst = RunProgram(cmake_, {"--install", BuildDir(), "--prefix", folder}, env);
  QVERIFY2(inst.finished && inst.exitCode == 0, qPrintable(inst.output));

  // Where a file is now (DESTDIR holds the tree that would be copied to /).
  const auto placed = [&](const QString& path) { return stage + path; };

  // The folder: the program and its icon.
  const QFileInfo exe(placed(folder + "/Pivra120"));
  QVERIFY2(exe.isFile() && exe.isExecutable(), qPrintable(exe.filePath()));
  QCOMPARE(QImage(placed(folder + "/pivra.png")).size(), QSize(256, 256));
  // Nothing lands outside the staging tree, nor in HOME when XDG_DATA_HOME says elsewhere.
  if (destdir) QVERIFY(!QFileInfo::exists(folder) && !QFileInfo::exists(dataHome));
  if (xdgDataHome) QVERIFY(!QFileInfo::exists(home + "/.local"));

  // The themed icons: each size is the window's picture, transparent in the corners.
  for (int size : kIconSizes) {
    const QString path = placed(dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/pivra.png").arg(size));
    const QImage png = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!png.isNull(), qPrintable(path));
    QCOMPARE(png.size(), QSize(size, size));
    for (const QPoint& p : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
      QCOMPARE(qAlpha(png.pixel(p)), 0);
    QCOMPARE(qAlpha(png.pixel(size / 2, size / 2)), 255);
    QCOMPARE(png, ProgramIcon(size));
  }

  // The menu entry: valid, in both languages, starting the installed program. Its desktop id is
  // not the package's pivra.desktop, so that neither hides the other.
  const QString entryPath = placed(dataHome + "/applications/pivra-local.desktop");
  QVERIFY2(QFileInfo::exists(entryPath), qPrintable(entryPath));
  QVERIFY(!QFileInfo::exists(placed(dataHome + "/applications/pivra.desktop")));
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (validator.isEmpty()) {
    // By hand a missing tool skips with its reason; under CI it must be there.
    if (qEnvironmentVariableIsSet("CI")) QFAIL("desktop-file-validate is missing: install desktop-file-utils");
    QSKIP("desktop-file-validate is missing: install desktop-file-utils (make deps)");
  }
  const Run check = RunProgram(validator, {entryPath}, QProcessEnvironment::systemEnvironment());
  QVERIFY2(check.finished && check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));

  const QMap<QString, QString> entry = ReadEntry(entryPath);
  QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
  QCOMPARE(entry.value("Name"), QStringLiteral("Pivra"));
  QCOMPARE(entry.value("Name[ja]"), QStringLiteral("ピヴラ"));
  QVERIFY(!entry.value("Comment").isEmpty() && !entry.value("Comment[ja]").isEmpty());
  QVERIFY(entry.value("Comment") != entry.value("Comment[ja]"));
  QCOMPARE(entry.value("Terminal"), QStringLiteral("false"));
  QVERIFY2(entry.value("Categories").split(';').contains("Education"), qPrintable(entry.value("Categories")));
  QCOMPARE(ExecArguments(entry.value("Exec")), QStringList{folder + "/Pivra120"});
  QCOMPARE(entry.value("TryExec"), folder + "/Pivra120");
  // The icon by its theme name, found among the themed icons above.
  QCOMPARE(entry.value("Icon"), QStringLiteral("pivra"));
  // The window's WM_CLASS, so that the desktop files the window under this entry.
  QCOMPARE(entry.value("StartupWMClass"), exe.fileName());

  // The installed program runs from its folder: without a display it says so and stops.
  QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(name);
  const Run run = RunProgram(exe.filePath(), {}, bare);
  QVERIFY(run.finished);
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.output.startsWith("Pivra120: no display available"), qPrintable(run.output));
}

// The menu entry an earlier install wrote under the package's desktop id would hide the
// package's entry: installing the same folder again removes it, and leaves an entry of that
// name that starts anything else.
void TestDesktop::earlierEntryOfTheSameProgramGoes() {
  if (CacheValue("PIVRA_SYSTEM_LAYOUT") == "ON") QSKIP("built with PIVRA_SYSTEM_LAYOUT: no per-user install");
  for (const bool same : {true, false}) {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = tmp.path() + "/opt/pivra";
    const QString apps = tmp.path() + "/data/applications";
    QVERIFY(QDir().mkpath(apps));
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=Pivra\nTryExec=" +
                           QFile::encodeName(same ? folder + "/Pivra120" : tmp.path() + "/other/Pivra120") +
                           "\nExec=Pivra120\nIcon=" + QFile::encodeName(folder) + "/pivra.png\n";
    {
      QFile f(apps + "/pivra.desktop");
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", tmp.path() + "/home");
    env.insert("XDG_DATA_HOME", tmp.path() + "/data");
    env.remove("DESTDIR");
    const Run inst = RunProgram(cmake_, {"--install", BuildDir(), "--prefix", folder}, env);
    QVERIFY2(inst.finished && inst.exitCode == 0, qPrintable(inst.output));
    QVERIFY(QFileInfo::exists(apps + "/pivra-local.desktop"));
    QCOMPARE(QFileInfo::exists(apps + "/pivra.desktop"), !same);
  }
}

// Every control that can take the focus or shows text, and the window, has a name; a
// label that shows nothing has none of its own, so that it is read by its text once it
// shows one.
void TestDesktop::everyControlHasAName() {
  Harness h;
  TStudyFrm* f = h.Open();
  const QList<QWidget*> controls = f->findChildren<QWidget*>();
  QCOMPARE(controls.size(), ControlNames().size());
  QStringList unnamed;
  for (QWidget* w : controls) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a);
    auto* label = qobject_cast<QLabel*>(w);
    const bool blankLabel = label && label->text().isEmpty() && label->pixmap().isNull();
    if (blankLabel) {
      QVERIFY2(w->accessibleName().isEmpty(), qPrintable(w->accessibleName()));
      continue;
    }
    if (a->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QStringLiteral("%1 at %2,%3").arg(w->metaObject()->className()).arg(w->x()).arg(w->y());
  }
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  QCOMPARE(QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name), QStringLiteral("ピヴラ   version 1.2"));
}

void TestDesktop::fieldAndPanelNames() {
  Harness h;
  TStudyFrm* f = h.Open();
  const std::pair<QWidget*, QString> names[] = {
      {f->EdtKAMI, "問題の句"},   {f->EdtSHIMO, "答えの句"},      {f->EdtCOUNT, "出題数"},
      {f->EdtSUC, "正解数"},      {f->EdtROUND, "回数"},          {f->EdtINTERVAL, "詠む速さ（ミリ秒）"},
      {f->TrackBar1, "詠む速さ"}, {f->ImgICON, "ピヴラについて"}, {f->PnlConfig, "設定"},
      {f->Pnlimi, "歌の意味"},    {f->PnlDivision, "出題範囲"},   {f->RadioGroup1, "詠み方"},
      {f->Label2, "出題"},        {f->Label4, "詠む速さ"}};
  for (const auto& [w, name] : names) QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), name);
  // Buttons, check boxes and radio buttons are read by their captions, without the padding.
  for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
    QString caption = b->text();
    caption.remove(' ');
    QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), caption);
  }
  // The captions beside the counters and the speed track bar label them.
  const std::pair<QLabel*, QWidget*> labelled[] = {
      {f->Label2, f->EdtCOUNT}, {f->Label3, f->EdtSUC}, {f->Label4, f->TrackBar1}};
  for (const auto& [label, field] : labelled) {
    const auto rel = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
    QVERIFY2(!rel.isEmpty() && rel.first().first->object() == label, qPrintable(label->text()));
  }
  // The unit beside the pace field does not: a screen reader would read the field as ミリ秒.
  QVERIFY(QAccessible::queryAccessibleInterface(f->EdtINTERVAL)->relations(QAccessible::Label).isEmpty());
}

// A control's description is its hint, also after the reading order changes the hints; every
// control that can take the focus has one.
void TestDesktop::descriptionsFollowTheHints() {
  Harness h;
  TStudyFrm* f = h.Open();
  const QString normalHint = f->BtnANSWER->toolTip();
  for (int order = 0; order < 2; ++order) {
    for (QWidget* w : f->findChildren<QWidget*>()) {
      const QString d = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
      if (!w->toolTip().isEmpty()) QCOMPARE(d, w->toolTip());
      if (w->focusPolicy() != Qt::NoFocus) QVERIFY2(!d.isEmpty(), w->metaObject()->className());
    }
    // Switch to the reverse order through the settings view.
    h.Click(f->BtnSET);
    h.Click(f->RadioButton2);
    h.Click(f->BtnOK);
  }
  QVERIFY(f->BtnANSWER->toolTip() != normalHint);  // the second pass saw other hints
  QCOMPARE(QAccessible::queryAccessibleInterface(f->BtnANSWER)->text(QAccessible::Name), QStringLiteral("上の句"));
}

// The verses, the meaning and the author line are read as they are shown.
// The role a screen reader announces, for every control of the window and the window itself.
void TestDesktop::everyControlHasItsRole() {
  Harness h;
  TStudyFrm* f = h.Open();
  using R = QAccessible::Role;
  const std::map<QString, R> roles = {
      {"Label2", R::StaticText},        {"Label3", R::StaticText},        {"LblYOMIBITO", R::StaticText},
      {"ImgICON", R::Graphic},          {"LblPgTitle", R::StaticText},    {"LblCopyright", R::StaticText},
      {"LblYomijun", R::StaticText},    {"LblOnInit", R::StaticText},     {"EdtKAMI", R::EditableText},
      {"EdtSHIMO", R::EditableText},    {"BtnQUIT", R::PushButton},       {"BtnSTART", R::PushButton},
      {"BtnANSWER", R::PushButton},     {"EdtCOUNT", R::EditableText},    {"BtnSUC", R::PushButton},
      {"EdtSUC", R::EditableText},      {"BtnFAIL", R::PushButton},       {"EdtROUND", R::EditableText},
      {"BtnSET", R::PushButton},        {"PnlConfig", R::Pane},           {"Pnlimi", R::Pane},
      {"Label1", R::StaticText},        {"Label4", R::StaticText},        {"TrackBar1", R::Slider},
      {"EdtINTERVAL", R::EditableText}, {"PnlDivision", R::Pane},         {"CbUta1", R::CheckBox},
      {"CbUta2", R::CheckBox},          {"CbUta3", R::CheckBox},          {"CbUta4", R::CheckBox},
      {"BtnCLEAR", R::PushButton},      {"CbSavePref", R::CheckBox},      {"BtnOK", R::PushButton},
      {"BtnCANCEL", R::PushButton},     {"CbDispImi", R::CheckBox},       {"CbDispAuthor", R::CheckBox},
      {"RadioGroup1", R::Grouping},     {"RadioButton1", R::RadioButton}, {"RadioButton2", R::RadioButton},
      {"LblImi", R::StaticText},        {"Lblimi2", R::StaticText}};
  QCOMPARE(roles.size(), size_t(ControlNames().size()));
  QStringList seen;
  for (QWidget* w : f->findChildren<QWidget*>()) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    QVERIFY2(roles.count(w->objectName()), qPrintable(w->objectName()));
    QVERIFY2(a && a->role() == roles.at(w->objectName()),
             qPrintable(QStringLiteral("%1: %2").arg(w->objectName()).arg(a ? int(a->role()) : -1, 0, 16)));
    seen << w->objectName();
  }
  QCOMPARE(seen.size(), ControlNames().size());
  QCOMPARE(QAccessible::queryAccessibleInterface(f)->role(), QAccessible::Window);
  // The fields are read-only; the radio buttons and check boxes say whether they are checked.
  QVERIFY(QAccessible::queryAccessibleInterface(f->EdtKAMI)->state().readOnly);
  for (auto* r : {f->RadioButton1, f->RadioButton2}) {
    const QAccessible::State st = QAccessible::queryAccessibleInterface(r)->state();
    QVERIFY(st.checkable);
    QCOMPARE(bool(st.checked), r->isChecked());
  }
  f->CbUta2->setChecked(false);
  QVERIFY(!QAccessible::queryAccessibleInterface(f->CbUta2)->state().checked);
  QVERIFY(QAccessible::queryAccessibleInterface(f->CbUta1)->state().checked);
}

void TestDesktop::pressActionsWaitForTheNextEvents_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("after");  // what the window shows once the action has returned
  QTest::newRow("開始 pressed") << "BtnSTART" << QAccessibleActionInterface::pressAction() << "question";
  QTest::newRow("disabled 下の句 pressed") << "BtnANSWER" << QAccessibleActionInterface::pressAction() << "prompt";
  QTest::newRow("下の句から読む pressed") << "RadioButton2" << QAccessibleActionInterface::pressAction() << "reverse";
  QTest::newRow("51-75首 toggled") << "CbUta3" << QAccessibleActionInterface::toggleAction() << "unchecked";
}

// A screen reader's press is answered at once and acts as soon as the program handles its waiting
// events (inside a paced display, at its next step), with no animation timer deferring it further.
void TestDesktop::pressActionsWaitForTheNextEvents() {
  QFETCH(QString, control);
  QFETCH(QString, action);
  QFETCH(QString, after);
  Harness h;
  TStudyFrm* f = h.Open();
  if (control != "BtnSTART" && control != "BtnANSWER") h.Click(f->BtnSET);
  auto* w = f->findChild<QWidget*>(control);
  QAccessibleActionInterface* a = QAccessible::queryAccessibleInterface(w)->actionInterface();
  QVERIFY(a);
  QCOMPARE(a->actionNames().contains(action), w->isEnabled());
  const QString kami = f->EdtKAMI->text();
  const bool reverse = f->RadioButton2->isChecked(), uta3 = f->CbUta3->isChecked();
  a->doAction(action);
  QCOMPARE(f->EdtKAMI->text(), kami);
  QCOMPARE(f->RadioButton2->isChecked(), reverse);
  QCOMPARE(f->CbUta3->isChecked(), uta3);
  QCoreApplication::processEvents();
  if (after == "question") QVERIFY(!f->EdtKAMI->text().isEmpty() && f->EdtKAMI->text() != kStartPrompt);
  if (after == "prompt") QCOMPARE(f->EdtKAMI->text(), kStartPrompt);
  if (after == "reverse") QVERIFY(f->RadioButton2->isChecked() && !f->RadioButton1->isChecked());
  if (after == "unchecked") QVERIFY(!f->CbUta3->isChecked());
}

void TestDesktop::shownTextsAreReadAsTheyChange() {
  Harness h;
  h.WriteIni(IniWith({{"Imi", "1"}, {"Sakusha", "1"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);  // start: the question runs
  h.Press(Qt::Key_Return);  // the answer
  for (QLineEdit* e : {f->EdtKAMI, f->EdtSHIMO}) {
    QVERIFY(!e->text().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(e)->text(QAccessible::Value), e->text());
  }
  for (QLabel* l : {static_cast<QLabel*>(f->LblImi), static_cast<QLabel*>(f->LblYOMIBITO)}) {
    QVERIFY(!l->text().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name), l->text());
  }
}

// A screen reader reads a field's text in runs of like attributes: every run must reach to the end
// of the text, or the reader cuts the text short (the pace 151 was read as 15).
void TestDesktop::fieldsAreReadWhole() {
  Harness h;
  h.WriteIni(IniWith({{"Interval", "151"}}));
  TStudyFrm* f = h.Open();
  h.Click(f->BtnSET);
  h.Click(f->BtnCANCEL);
  h.Click(f->BtnSTART);  // the counters and the question fill in
  const std::pair<QLineEdit*, QString> fields[] = {
      {f->EdtINTERVAL, "151"}, {f->EdtCOUNT, "1"}, {f->EdtSUC, "0"}, {f->EdtROUND, "第一回"}};
  for (const auto& [e, text] : fields) {
    QCOMPARE(e->text(), text);
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(e)->textInterface();
    QVERIFY2(t, qPrintable(e->objectName()));
    QCOMPARE(t->characterCount(), text.size());
    QCOMPARE(t->text(0, t->characterCount()), text);
    for (int at = 0; at < text.size(); ++at) {
      int start = -1, end = -1;
      t->attributes(at, &start, &end);
      QVERIFY2(start <= at && end == text.size(),
               qPrintable(QStringLiteral("%1 at %2: %3-%4").arg(e->objectName()).arg(at).arg(start).arg(end)));
      QCOMPARE(t->textAtOffset(at, QAccessible::LineBoundary, &start, &end), text);
    }
  }
  QVERIFY(QAccessible::queryAccessibleInterface(f->EdtINTERVAL)->state().readOnly);
  QCOMPARE(QAccessible::queryAccessibleInterface(f->EdtINTERVAL)->text(QAccessible::Value), QStringLiteral("151"));
}

void TestDesktop::windowAndFontsScaleTogether_data() {
  QTest::addColumn<int>("which");
  QTest::newRow("出題 (P Gothic 15 px)") << 0;
  QTest::newRow("正解 (P Gothic 15 px)") << 1;
  QTest::newRow("author line (P Mincho 13 px)") << 2;
  QTest::newRow("meaning (P Gothic 12 px)") << 3;
}

// At a scale factor of 2 the window keeps its size in logical pixels, is drawn with twice
// the device pixels, and its text is drawn twice as large in device pixels.
void TestDesktop::windowAndFontsScaleTogether() {
  QFETCH(int, which);
  Harness h;
  h.WriteIni(IniWith({{"Imi", "1"}, {"Sakusha", "1"}}));
  TStudyFrm* f = h.Open();
  QCOMPARE(f->devicePixelRatioF(), 2.0);
  QCOMPARE(f->size(), QSize(551, 245));
  const QPixmap shot = f->grab();
  QCOMPARE(shot.devicePixelRatio(), 2.0);
  QCOMPARE(shot.size(), QSize(1102, 490));

  h.Press(Qt::Key_Return);  // a question and its answer, with the meaning and the author
  h.Press(Qt::Key_Return);
  QLabel* const labels[] = {f->Label2, f->Label3, f->LblYOMIBITO, f->LblImi};
  QLabel* l = labels[which];
  QVERIFY(l->isVisibleTo(f) && !l->text().isEmpty());
  const QImage img = l->grab().toImage();
  QCOMPARE(img.size(), l->size() * 2);
  // The ink of the caption in device pixels against its extent in logical pixels.
  const QRect ink = InkBounds(img, l->palette().color(QPalette::Window).rgb());
  const QFontMetrics fm(l->font(), l);
  const QRect logical = fm.tightBoundingRect(l->text());
  // Compared loosely: hinting at twice the size moves each glyph's ink by a fraction of a pixel,
  // which adds up along a long line, and may reach a pixel or two further down.
  QVERIFY2(qAbs(ink.width() - 2 * logical.width()) <= 4 + logical.width() / 25 &&
               ink.height() >= 2 * logical.height() - 4 && ink.height() <= 2 * logical.height() + 8,
           qPrintable(QStringLiteral("ink %1x%2 device px for %3x%4 logical px")
                          .arg(ink.width())
                          .arg(ink.height())
                          .arg(logical.width())
                          .arg(logical.height())));
}

// Every caption, label and field text of both views fits its control and the window; a
// screenshot of each view is kept.
void TestDesktop::nothingIsCutOffInEitherView() {
  Harness h;
  h.WriteIni(IniWith({{"Imi", "1"}, {"Sakusha", "1"}}));
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  h.Press(Qt::Key_Return);
  QVERIFY(!f->LblYOMIBITO->text().isEmpty() && !f->LblImi->text().isEmpty());
  SaveArtifact(f->grab(), "window-scale2-drill.png");
  CheckCuts(TextsCutOff(f));
  if (QTest::currentTestFailed()) return;

  h.Click(f->BtnSET);
  QVERIFY(f->PnlConfig->isVisible());
  SaveArtifact(f->grab(), "window-scale2-settings.png");
  CheckCuts(TextsCutOff(f));
}

// What the drill shows fits where it is shown: both verses, the meaning and the author line
// of every poem in both reading orders, shown by the window's own display code, and every
// round caption.
void TestDesktop::everyPoemAndRoundCaptionFits() {
  Harness h;
  h.WriteIni(IniWith({{"Imi", "1"}, {"Sakusha", "1"}}));
  TStudyFrm* f = h.Open();
  QList<Cut> cut;
  for (int order : {1, 0}) {
    St().Yomijun = order;
    for (int n = 1; n <= kPoemCount; ++n) {
      St().UtaNo = n;
      f->DispKAMI();
      QVERIFY(f->DispSHIMO());
      QVERIFY(!f->EdtKAMI->text().isEmpty() && !f->EdtSHIMO->text().isEmpty() && !f->LblImi->text().isEmpty());
      for (Cut c : TextsCutOff(f)) {
        c.what = QStringLiteral("poem %1: %2").arg(n).arg(c.what);
        cut << c;
      }
    }
  }
  const QFontMetrics round(f->EdtROUND->font(), f->EdtROUND);
  const int roundRoom = TextRoom(f->EdtROUND).width();
  for (int r = 1; r <= kRoundCount; ++r) {
    const QString caption = platform::FromCp932(RoundLabels[r]);
    QVERIFY(!caption.isEmpty());
    if (round.horizontalAdvance(caption) > roundRoom) cut << Cut{f->EdtROUND, caption};
  }
  CheckCuts(cut);
}

// At twice the scale the focused one of 正解 and はずれ is still told apart from the other
// where their captions do not reach, and the meaning panel is still white.
void TestDesktop::focusMarkAndPanelAtScaleTwo() {
  Harness h;
  TStudyFrm* f = h.Open();
  h.Press(Qt::Key_Return);
  QVERIFY(SameOutsideCaptions(f->BtnSUC, f->BtnFAIL));  // the answer button has the focus
  h.Press(Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), f->BtnFAIL);
  QCOMPARE(f->BtnFAIL->grab().devicePixelRatio(), 2.0);
  QVERIFY(!SameOutsideCaptions(f->BtnSUC, f->BtnFAIL));
  const QImage shot = f->grab().toImage();
  QCOMPARE(MostCommonColour(shot, f->Pnlimi->geometry().adjusted(2, 2, -2, -2)), QColor(Qt::white));
}

int main(int argc, char** argv) {
  // Must be in place before the application object reads it.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestDesktop test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_desktop.moc"
