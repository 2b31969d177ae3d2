// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: from the start of a new process to the first paint of the window, and the peak
// resident memory of that process, over repeated runs.
//
//   bench_startup [--runs N] [--label NAME]
//
// The parent takes the time just before fork(), starts itself again as the child, which
// starts up as the program does (app/main.cpp), reports the moment its window is first
// shown and painted through a pipe, and ends. The child's peak memory comes from wait4().
// The platform plugin is whatever QT_QPA_PLATFORM says.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "core/poems/Karuta.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Termination.h"
#include "window/SettingsFile.h"
#include "window/StudyFrm.h"

namespace {

constexpr const char* kFdVar = "PIVRA_BENCH_STARTUP_FD";
constexpr const char* kDirVar = "PIVRA_BENCH_SETTINGS_DIR";

class FirstShown : public QObject {
 public:
  FirstShown(TStudyFrm* form, int fd) : form_(form), fd_(fd) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == form_ && e->type() == QEvent::Show && showNs_ == 0) showNs_ = bench::NowNs();
    if (obj == form_ && e->type() == QEvent::Paint && paintNs_ == 0) {
      paintNs_ = bench::NowNs();
      // End once this paint has been delivered, the way the user closes the window.
      QTimer::singleShot(0, form_, [this] {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(showNs_),
                                    static_cast<long long>(paintNs_));
        if (write(fd_, line, static_cast<size_t>(n)) != n) std::perror("bench_startup: write");
        close(fd_);
        form_->close();
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  TStudyFrm* form_;
  int fd_;
  int64_t showNs_ = 0;
  int64_t paintNs_ = 0;
};

// The program's own start-up, with the settings file in the parent's folder.
int Child(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  platform::InstallFontSubstitutes();
  if (const char* dir = std::getenv(kDirVar)) settings::SetSettingsDirectoryForTesting(QString::fromLocal8Bit(dir));
  platform::SetMessageHook([](const platform::MessageRequest&) {});  // nothing may block the run
  int rc = 0;
  {
    TStudyFrm form;
    platform::InstallTerminationHandler([&form] { form.close(); });
    FirstShown watch(&form, fd);
    form.installEventFilter(&watch);
    form.show();
    rc = app.exec();
  }
  ReleaseRoundLabels();
  return rc;
}

struct Run {
  double toShowMs = 0;
  double toPaintMs = 0;
  double maxRssMb = 0;
};

bool StartOnce(const char* self, Run* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const int64_t startNs = bench::NowNs();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    setenv(kFdVar, std::to_string(fds[1]).c_str(), 1);
    execl(self, self, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[128];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  long long showNs = 0, paintNs = 0;
  if (std::sscanf(text.c_str(), "%lld %lld", &showNs, &paintNs) != 2 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_startup: a run failed (status %d, report \"%s\")\n", status, text.c_str());
    return false;
  }
  out->toShowMs = bench::NsToMs(showNs - startNs);
  out->toPaintMs = bench::NsToMs(paintNs - startNs);
  out->maxRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* fd = std::getenv(kFdVar)) return Child(argc, argv, std::atoi(fd));

  int runs = 10;
  std::string label = "offscreen";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--label") == 0) label = argv[i + 1];
  }
  char dirTemplate[] = "/tmp/pivra-bench-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("bench_startup: mkdtemp");
    return 1;
  }
  setenv(kDirVar, dir, 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  std::vector<double> toShow, toPaint, rss;
  for (int i = 0; i < runs; ++i) {
    Run r;
    if (!StartOnce(self.c_str(), &r)) {
      std::filesystem::remove_all(dir);
      return 1;
    }
    toShow.push_back(r.toShowMs);
    toPaint.push_back(r.toPaintMs);
    rss.push_back(r.maxRssMb);
  }
  std::filesystem::remove_all(dir);

  const bench::Stats show = bench::Summarize(toShow), paint = bench::Summarize(toPaint), mem = bench::Summarize(rss);
  std::printf("### Start-up (%s platform, %d runs)\n\n", label.c_str(), runs);
  std::printf(
      "From just before fork() of a new process to the window's first Show event and first paint;\n"
      "peak resident memory of the whole process (ru_maxrss).\n\n");
  std::printf("| measure | median | min | max |\n|---|---:|---:|---:|\n");
  std::printf("| to first Show | %s ms | %s ms | %s ms |\n", bench::Fmt(show.median, 1).c_str(),
              bench::Fmt(show.min, 1).c_str(), bench::Fmt(show.max, 1).c_str());
  std::printf("| to first paint | %s ms | %s ms | %s ms |\n", bench::Fmt(paint.median, 1).c_str(),
              bench::Fmt(paint.min, 1).c_str(), bench::Fmt(paint.max, 1).c_str());
  std::printf("| peak resident memory | %s MB | %s MB | %s MB |\n\n", bench::Fmt(mem.median, 1).c_str(),
              bench::Fmt(mem.min, 1).c_str(), bench::Fmt(mem.max, 1).c_str());
  bench::Summary("Start-up to first paint (" + label + ")", bench::Fmt(paint.median, 1) + " ms", "<= 300 ms",
                 bench::Verdict(paint.median, 300, "ms", 1));
  bench::Summary("Peak resident memory (" + label + ")", bench::Fmt(mem.median, 1) + " MB", "<= 60 MB",
                 bench::Verdict(mem.median, 60, "MB", 1));
  return 0;
}
