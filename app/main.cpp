// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pivra: a drill for the one hundred poems of the karuta game.
#include <unistd.h>

#include <QApplication>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/poems/Karuta.h"
#include "core/system/ProgramFolder.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Termination.h"
#include "window/StudyFrm.h"

namespace {

bool g_started = false;
TStudyFrm* g_form = nullptr;

// When the display goes away under us (the desktop session ends without asking), Qt ends the
// process with exit(): the results are saved on the way out all the same.
void SaveOnAbruptExit() {
  if (g_form) g_form->SaveOnExit();
}

void NoDisplay() {
  std::fputs(
      "Pivra120: no display available: start it from a graphical desktop session "
      "(DISPLAY or WAYLAND_DISPLAY is not set or cannot be opened)\n",
      stderr);
  std::fflush(stderr);
  _exit(1);
}

// Until the window system is up, Qt's own complaints about a missing display are replaced by
// one clear line and a plain exit, instead of an abort with a core dump.
void StartupMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (!g_started) {
    if (type == QtFatalMsg) NoDisplay();
    if (ctx.category && QByteArray(ctx.category).startsWith("qt.qpa")) return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(msg));
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  // Where the program lies is found from /proc; without it, from argv[0] against the working
  // folder as it is now.
  platform::NoteProgramArgument(argc > 0 ? argv[0] : nullptr);
  const char* platformName = std::getenv("QT_QPA_PLATFORM");
  if ((!platformName || !*platformName) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) NoDisplay();
  qInstallMessageHandler(StartupMessages);

  // The program takes no command-line arguments, and passes none on: Qt would otherwise honour
  // its own options there (-reverse, -style, -qwindowtitle, -qwindowgeometry ...). Settings
  // that Qt reads from the environment, such as QT_QPA_PLATFORM, still apply.
  // Qt names the application and the window class after argv[0]: started through a link (the
  // package's /usr/bin/pivra) the program still goes by its own file's name.
  static char self[PATH_MAX];
  const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
  char* name = selfLength > 0 ? self : (argc > 0 ? argv[0] : nullptr);
  int qtArgc = name ? 1 : 0;
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  g_started = true;
  qInstallMessageHandler(nullptr);
  QGuiApplication::setDesktopFileName(QStringLiteral(PIVRA_DESKTOP_ID));  // ties the window to its menu entry
  platform::InstallFontSubstitutes();

  int rc = 0;
  {
    TStudyFrm form;
    g_form = &form;
    std::atexit(SaveOnAbruptExit);
    platform::InstallTerminationHandler([&form] { form.EndSession(); });
    form.show();
    rc = app.exec();
    g_form = nullptr;
  }
  ReleaseRoundLabels();
  return rc;
}
