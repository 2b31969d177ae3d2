// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/ProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStringDecoder>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/system/Cp932.h"

namespace platform {

namespace {

// Finds the running program's file and folder as raw bytes, and turns such bytes into text for
// display. NoteProgramArgument leaves either a resolved path or a reason in the shared globals;
// ProgramFile tries the /proc link at each call and falls back to those globals. ProgramFolder
// cuts the last name off that result, and passes an empty one on as failure.
std::string g_fromArgument;  // argv[0] resolved at the start; empty when it could not be
std::string g_argumentReason = "no program name was given";
std::string g_procSelfExe = "/proc/self/exe";

std::string WorkingFolder() {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.c_str());
    // ERANGE means the buffer was too small, so it doubles and tries again. Other errors give an
    // empty string, which leaves relative names unresolved.
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

bool IsProgram(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

void NoteProgramArgument(const char* argv0) {
  g_fromArgument.clear();
  if (!argv0 || !*argv0) {
    g_argumentReason = "no program name was given";
    return;
  }
  const std::string arg(argv0);
  const std::string cwd = WorkingFolder();
  auto absolute = [&cwd](const std::string& p) -> std::string {
    if (!p.empty() && p[0] == '/') return p;
    return cwd.empty() ? std::string() : cwd + "/" + p;
  };
  std::string candidate;
  if (arg.find('/') != std::string::npos) {
    candidate = absolute(arg);
  } else {
    // A bare name was found along PATH, as the shell found it.
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    // The test is <= so that an empty last entry is still seen: "/bin:" yields "/bin", then "" at
    // from = 5, which stands for the working folder.
    for (size_t from = 0; path && from <= dirs.size();) {
      size_t to = dirs.find(':', from);
      if (to == std::string::npos) to = dirs.size();
      const std::string dir = dirs.substr(from, to - from);
      const std::string p = absolute((dir.empty() ? std::string(".") : dir) + "/" + arg);
      if (!p.empty() && IsProgram(p)) {
        candidate = p;
        break;
      }
      from = to + 1;
    }
  }
  if (candidate.empty()) {
    g_argumentReason = "the program name " + arg + " names no file";
    return;
  }
  // With a null buffer realpath allocates the result, which is freed below. It also follows
  // symbolic links, so the folder is that of the real file.
  if (char* real = ::realpath(candidate.c_str(), nullptr)) {
    g_fromArgument = real;
    std::free(real);
  } else {
    g_argumentReason = "the program name " + arg + " names no file (" + std::strerror(errno) + ")";
  }
}

std::string ProgramFile(std::string* reason) {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink(g_procSelfExe.c_str(), buf.data(), buf.size());
    if (n < 0) break;
    // readlink neither ends the text with a zero nor reports truncation. A count equal to the
    // buffer size may mean a cut path, so only a smaller one is accepted.
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      if (!buf.empty() && buf[0] == '/') return buf;
      break;
    }
    buf.resize(buf.size() * 2);
  }
  if (!g_fromArgument.empty()) return g_fromArgument;
  if (reason) *reason = g_procSelfExe + " cannot be read and " + g_argumentReason;
  return std::string();
}

std::string ProgramFolder(std::string* reason) {
  const std::string file = ProgramFile(reason);
  if (file.empty()) return file;
  const size_t slash = file.rfind('/');
  // For "/prog" the slash is at 0 and substr would give an empty string, which callers read as
  // failure; "/opt/a/prog" gives "/opt/a".
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

QString ShownPath(const std::string& bytes) {
  QString shown;
  for (size_t from = 0; from <= bytes.size();) {
    // The byte of '/' is not part of a longer character in UTF-8 or Shift-JIS, so splitting before
    // decoding cuts no character in two.
    size_t to = bytes.find('/', from);
    if (to == std::string::npos) to = bytes.size();
    const std::string name = bytes.substr(from, to - from);
    // Stateless makes a sequence cut off at the end of a name count as an error instead of being
    // held back for more input.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString part = utf8.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    if (utf8.hasError()) {
      part = FromCp932(name);
      if (part.contains(QChar(0xFFFD))) part = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    shown += part;
    if (to < bytes.size()) shown += QLatin1Char('/');
    from = to + 1;
  }
  return shown;
}

void SetProcSelfExeForTesting(const std::string& path) {
  g_procSelfExe = path.empty() ? "/proc/self/exe" : path;
  if (!path.empty()) {
    g_fromArgument.clear();
    g_argumentReason = "no program name was given";
  }
}

}  // namespace platform
