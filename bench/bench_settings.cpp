// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing with a big settings file: the time the window takes to be created (the
// file is loaded in its creation handler) and to close (the whole file is saved, fsync
// included), and the peak memory each adds, for files of 1, 10 and 100 MB made of lines of 10
// to 80 bytes as people write them: comments, sections of their own, and unknown keys inside
// the program's section among its own keys.
//
// Each file comes as it is (UTF-8 without a mark) and as the same text in UTF-16 (little-endian,
// with its mark): UTF-16 is to take at most 1.5x the time of UTF-8, and a save at most 1.25x
// the peak memory of the load.
//
//   bench_settings [--sizes 1,10,100] [--runs N]
//
// Every size runs in a child process of its own (forked before any Qt object exists), so the
// peaks do not mix. Peak memory is the growth of the resident set's high-water mark over the
// resident set just before the step (the mark is reset through /proc/self/clear_refs).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "core/settings/StoredState.h"
#include "platform/Dialogs.h"
#include "window/SettingsFile.h"
#include "window/StudyFrm.h"

namespace {

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n);
  std::fclose(f);
  return kb;
}

void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// A line of 10 to 80 bytes with its CR LF.
void AddLine(std::string* out, unsigned* seed, const std::string& prefix) {
  *seed = *seed * 1103515245u + 12345u;
  const size_t len = 10 + (*seed >> 8) % 71;
  std::string line = prefix;
  static const char kText[] = "the quick brown fox jumps over the lazy dog 0123456789 ";
  while (line.size() < len) line += kText[(line.size() + *seed) % (sizeof kText - 1)];
  line.resize(len);
  *out += line;
  *out += "\r\n";
}

// Half the bytes before the program's section, a quarter as unknown keys inside it, a quarter
// after it.
std::string MakeFile(size_t bytes) {
  std::string out;
  out.reserve(bytes + 16384);
  unsigned seed = 12345;
  int n = 0;
  auto foreign = [&](size_t until) {
    while (out.size() < until) {
      if (n % 150 == 0) out += "[Section" + std::to_string(n) + "]\r\n";
      AddLine(&out, &seed, n % 9 == 0 ? "; " : "Key" + std::to_string(n) + "=");
      ++n;
    }
  };
  foreign(bytes / 2);
  out += "[Pivra100]\r\n";
  const size_t inside = bytes / 4;
  const size_t start = out.size();
  // Every key of the program's table, with a state that is not all defaults.
  TDrillState state;
  state.Interval = 120;
  state.RoundNo = 3;
  state.UtaRange[3] = 0;
  for (int k = 3; k <= kPoemCount; k += 3) state.UtaStatusA[k].Correct = state.UtaStatusB[k].Correct = 1;
  std::vector<std::string> ours;
  for (const settings::StoredKey& key : settings::StoredKeys())
    ours.push_back(key.name + "=" + std::to_string(key.get(state)));
  size_t next = 0;
  while (out.size() - start < inside || next < ours.size()) {
    if (next < ours.size() && (n % 5 == 0 || out.size() - start >= inside))
      out += ours[next++] + "\r\n";
    else
      AddLine(&out, &seed, "Note" + std::to_string(n) + "=");
    ++n;
  }
  foreign(bytes);
  return out;
}

// The same text in UTF-16LE with its mark (the text is ASCII: each byte a unit).
std::string ToUtf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  out.reserve(2 + text.size() * 2);
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

struct Result {
  double openMs, closeMs, openCpuMs, closeCpuMs, openPeakMb, closePeakMb, fileMb;
};

// One size, in this (child) process.
Result Measure(size_t bytes, bool utf16) {
  int argc = 1;
  char name[] = "bench_settings";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QTemporaryDir dir;
  settings::SetSettingsDirectoryForTesting(dir.path());
  platform::SetMessageHook([](const platform::MessageRequest& r) {
    std::fprintf(stderr, "bench_settings: unexpected message: %s\n", qPrintable(r.text));
  });
  {
    const std::string content = utf16 ? ToUtf16(MakeFile(bytes)) : MakeFile(bytes);
    QFile f(settings::SettingsFilePath());
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size())) {
      std::fprintf(stderr, "bench_settings: cannot write the file\n");
      std::exit(1);
    }
  }
  Result r{};
  r.fileMb = static_cast<double>(QFileInfo(settings::SettingsFilePath()).size()) / 1e6;
  long before = StatusKb("VmRSS:");
  ResetPeak();
  double cpu0 = bench::CpuSeconds();
  int64_t t0 = bench::NowNs();
  auto* form = new TStudyFrm;
  r.openMs = bench::NsToMs(bench::NowNs() - t0);
  r.openCpuMs = (bench::CpuSeconds() - cpu0) * 1000;
  r.openPeakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
  form->show();
  QCoreApplication::processEvents();
  before = StatusKb("VmRSS:");
  ResetPeak();
  cpu0 = bench::CpuSeconds();
  t0 = bench::NowNs();
  form->close();
  r.closeMs = bench::NsToMs(bench::NowNs() - t0);
  r.closeCpuMs = (bench::CpuSeconds() - cpu0) * 1000;
  r.closePeakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
  delete form;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {1, 10, 100};
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--sizes") == 0) {
      sizes.clear();
      for (const char* p = argv[i + 1]; *p;) {
        sizes.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
      }
    }
  }
  std::printf("### Opening and closing with a big settings file\n\n");
  std::printf(
      "Window created with the file loaded (open) and window closed with the whole file saved,\n"
      "fsync included (close); peak memory is the growth of the resident set's high-water mark\n"
      "during the step. Lines of 10-80 bytes; a quarter of the file are unknown keys in the\n"
      "program's section. Median of %d runs, each in a fresh process. In brackets the processor time\n"
      "(user and system) of the step: on a shared machine the time taken can be much longer.\n\n",
      runs);
  std::printf(
      "| text | file | open (processor time) | close (processor time) | peak memory, open | peak memory, close | "
      "close / open peak |\n"
      "|---:|---|---:|---:|---:|---:|---:|\n");
  for (int mb : sizes) {
    double openMedian[2] = {0, 0}, closeMedian[2] = {0, 0}, peakRatio[2] = {0, 0};
    for (int utf16 = 0; utf16 < 2; ++utf16) {
      std::vector<double> opens, closes, openCpu, closeCpu, openPeak, closePeak;
      double fileMb = 0;
      for (int run = 0; run < runs; ++run) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t child = fork();
        if (child == 0) {
          close(fds[0]);
          const Result r = Measure(static_cast<size_t>(mb) * 1000000, utf16 == 1);
          if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
          _exit(0);
        }
        close(fds[1]);
        Result r{};
        const bool got = read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!got) {
          std::fprintf(stderr, "bench_settings: the run for %d MB failed\n", mb);
          return 1;
        }
        opens.push_back(r.openMs);
        closes.push_back(r.closeMs);
        openCpu.push_back(r.openCpuMs);
        closeCpu.push_back(r.closeCpuMs);
        openPeak.push_back(r.openPeakMb);
        closePeak.push_back(r.closePeakMb);
        fileMb = r.fileMb;
      }
      const auto o = bench::Summarize(opens), c = bench::Summarize(closes);
      const auto op = bench::Summarize(openPeak), cp = bench::Summarize(closePeak);
      const auto oc = bench::Summarize(openCpu), cc = bench::Summarize(closeCpu);
      openMedian[utf16] = o.median;
      closeMedian[utf16] = c.median;
      peakRatio[utf16] = cp.median / op.median;
      std::printf("| %d MB | %s, %.0f MB | %s ms (%s ms) | %s ms (%s ms) | %s MB (%.2fx) | %s MB (%.2fx) | %.2fx |\n",
                  mb, utf16 ? "UTF-16" : "UTF-8", fileMb, bench::Fmt(o.median, 1).c_str(),
                  bench::Fmt(oc.median, 0).c_str(), bench::Fmt(c.median, 1).c_str(), bench::Fmt(cc.median, 0).c_str(),
                  bench::Fmt(op.median, 1).c_str(), op.median / fileMb, bench::Fmt(cp.median, 1).c_str(),
                  cp.median / fileMb, peakRatio[utf16]);
      if (mb == 100 && !utf16) {
        bench::Summary("Open with a 100 MB settings file (processor time)",
                       bench::Fmt(o.median / 1000, 2) + " s (" + bench::Fmt(oc.median / 1000, 2) + " s)", "< 1 s",
                       bench::Verdict(o.median / 1000, 1.0, "s"));
        bench::Summary("Close (save, fsync) with a 100 MB settings file (processor time)",
                       bench::Fmt(c.median / 1000, 2) + " s (" + bench::Fmt(cc.median / 1000, 2) + " s)", "< 2 s",
                       bench::Verdict(c.median / 1000, 2.0, "s"));
        const double peak = std::max(op.median, cp.median);
        bench::Summary("Peak memory added, 100 MB settings file",
                       bench::Fmt(peak, 0) + " MB (" + bench::Fmt(peak / fileMb, 2) + "x)", "< 3x the file",
                       bench::Verdict(peak / fileMb, 3.0, "x the file"));
      }
    }
    if (mb == 100) {
      const double openRatio = openMedian[1] / openMedian[0], closeRatio = closeMedian[1] / closeMedian[0];
      bench::Summary("Open, 100 MB of text in UTF-16 against UTF-8", bench::Fmt(openRatio, 2) + "x", "<= 1.5x",
                     bench::Verdict(openRatio, 1.5, "x"));
      bench::Summary("Close, 100 MB of text in UTF-16 against UTF-8", bench::Fmt(closeRatio, 2) + "x", "<= 1.5x",
                     bench::Verdict(closeRatio, 1.5, "x"));
      const double worst = std::max(peakRatio[0], peakRatio[1]);
      bench::Summary("Peak memory of the close against the open, 100 MB (worse of UTF-8, UTF-16)",
                     bench::Fmt(worst, 2) + "x", "<= 1.25x", bench::Verdict(worst, 1.25, "x"));
    }
  }
  std::printf("\n");
  return 0;
}
