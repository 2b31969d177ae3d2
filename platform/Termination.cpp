// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Termination.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// Carries a signal from its handler, where few calls are allowed, into the Qt event loop: the
// handler writes a byte to one end of a socket pair, and a notifier on the other end runs the
// stored callback.
int g_pipe[2] = {-1, -1};
std::function<void()> g_onEnd;

void OnSignal(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void EndOfSession() {
  if (g_onEnd) g_onEnd();
}

void InstallTerminationHandler(std::function<void()> onEnd) {
  g_onEnd = std::move(onEnd);
  // A later call only replaces the callback; the sockets and handlers are set up once.
  if (g_pipe[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
      char buf[64];
      // Drains until the non-blocking read fails, so three signals waiting together give one onEnd
      // call, and leftover bytes don't fire the notifier again.
      while (::read(g_pipe[0], buf, sizeof buf) > 0) {
      }
      if (g_onEnd) g_onEnd();
    });
    // Installed after the socket pair exists, so OnSignal has a valid descriptor.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
      // A signal ignored by whoever started us (nohup) stays ignored.
      struct sigaction old {};
      if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      sigaction(sig, &sa, nullptr);
    }
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, [](QSessionManager&) { EndOfSession(); });
  }
}

}  // namespace platform
