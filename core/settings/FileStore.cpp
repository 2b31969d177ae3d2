// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/FileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/settings/HugePages.h"
#include "core/system/Random.h"

namespace ini {

namespace {

SaveStepHook g_stepHook = nullptr;
bool g_privateFiles = false;

void Step(const char* name) {
  if (g_stepHook) g_stepHook(name);
}

// How long a save waits for another copy's save to end before it gives up.
constexpr int kLockWaitMs = 5000;

// Closes its descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes it and says whether the close succeeded (a late write error shows here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string Reason(int err) { return std::strerror(err); }

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link on the last component is followed; the file
// need not exist (a link to a file not yet made). False (errno set) for a loop.
bool FollowLinks(const std::string& path, std::string* out) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = p;
      return true;
    }
    std::string target(static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 256, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) return false;
    target.resize(static_cast<size_t>(n));
    p = (!target.empty() && target[0] == '/') ? target : DirOf(p) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, const char* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads the open file from its start, at most kMaxFileSize bytes, and decodes it. A UTF-16 file
// is decoded a megabyte at a time, so its bytes and its text are never both in memory. A file
// that grew while it was read is read on in small steps (growing the big buffer for it would
// copy it).
LoadResult ReadDecoded(int fd, off_t sizeSeen, DecodedText* out, std::string* reason, size_t* bytesRead = nullptr) {
  auto fail = [reason](LoadResult r, int err) {
    if (reason) *reason = Reason(err);
    return r;
  };
  if (static_cast<uint64_t>(std::max<off_t>(sizeSeen, 0)) > kMaxFileSize) return fail(LoadResult::TooLarge, EFBIG);
  const size_t expected = static_cast<size_t>(std::max<off_t>(sizeSeen, 0));
  size_t done = 0;  // bytes of the file read
  struct Count {
    size_t* to;
    const size_t& done;
    ~Count() {
      if (to) *to = done;
    }
  } count{bytesRead, done};
  constexpr size_t kStep = size_t{1} << 20;
  std::vector<char> chunk(kStep + 1);
  // pread until `n` bytes are in `to` or the file ends; the count read, or -1.
  auto readAt = [fd, &done](char* to, size_t n) -> ssize_t {
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd, to + got, n - got, static_cast<off_t>(done + got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return -1;
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    done += got;
    return static_cast<ssize_t>(got);
  };
  const size_t first = std::max<size_t>(3, std::min(expected, kStep));
  const ssize_t n = readAt(chunk.data(), first);
  if (n < 0) return fail(LoadResult::Unreadable, errno);
  const Encoding e = DetectEncoding(std::string(chunk.data(), static_cast<size_t>(std::min<ssize_t>(n, 3))));
  out->encoding = e;
  out->oddTail.clear();
  out->text.clear();
  if (e != Encoding::Utf16LE && e != Encoding::Utf16BE) {
    std::string& bytes = out->text;
    bytes.reserve(std::max(expected, static_cast<size_t>(n)));
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.assign(chunk.data(), static_cast<size_t>(n));
    chunk = std::vector<char>();
    if (static_cast<size_t>(n) < first) return LoadResult::Loaded;  // the end came
    // The rest straight into the text.
    if (expected > done) {
      const size_t at = bytes.size();
      bytes.resize(expected);
      const ssize_t r = readAt(bytes.data() + at, expected - at);
      if (r < 0) return fail(LoadResult::Unreadable, errno);
      bytes.resize(at + static_cast<size_t>(r));
      if (bytes.size() < expected) return LoadResult::Loaded;
    }
    char more[65536];
    for (;;) {
      const ssize_t r = readAt(more, sizeof more);
      if (r < 0) return fail(LoadResult::Unreadable, errno);
      if (r == 0) return LoadResult::Loaded;
      bytes.append(more, static_cast<size_t>(r));
      if (done > kMaxFileSize) return fail(LoadResult::TooLarge, EFBIG);
    }
  }
  // UTF-16: at most three bytes of text a unit; pages never touched cost nothing.
  const bool le = e == Encoding::Utf16LE;
  std::string& text = out->text;
  text.reserve(expected / 2 * 3 + 16);
  AdviseHugePages(text.data(), text.capacity());
  size_t have = static_cast<size_t>(n);  // bytes in chunk
  size_t skip = 2;                       // the mark
  for (;;) {
    const size_t whole = (have - skip) & ~size_t{1};
    if (text.capacity() - text.size() < whole / 2 * 3) text.reserve(2 * text.capacity() + whole / 2 * 3);
    const size_t at = text.size();
    text.resize(at + whole / 2 * 3);
    text.resize(at + Utf16ToForm(chunk.data() + skip, whole, le, text.data() + at));
    const size_t rest = have - skip - whole;  // half a unit, carried over
    if (rest) chunk[0] = chunk[skip + whole];
    skip = 0;
    const ssize_t r = readAt(chunk.data() + rest, kStep);
    if (r < 0) return fail(LoadResult::Unreadable, errno);
    if (done > kMaxFileSize) return fail(LoadResult::TooLarge, EFBIG);
    have = rest + static_cast<size_t>(r);
    if (r == 0) {
      if (rest) out->oddTail.assign(1, chunk[0]);
      return LoadResult::Loaded;
    }
  }
}

// Whether the path still names the open file (another copy's save may have renamed a new
// file over it while we waited for its lock).
bool StillNames(const std::string& path, int fd) {
  struct stat a {
  }, b{};
  return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How long a save or a start waits for other copies' saves, counted from its first try.
class Deadline {
 public:
  Deadline() { ::clock_gettime(CLOCK_MONOTONIC, &start_); }
  bool Passed() const {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start_.tv_sec) * 1000 + (now.tv_nsec - start_.tv_nsec) / 1000000 >= kLockWaitMs;
  }
  uint32_t Seed() const { return static_cast<uint32_t>(start_.tv_nsec); }

 private:
  timespec start_{};
};

enum class Locking { Taken, Replaced, Busy };

// Takes the lock on the open file the path names, waiting for another copy's save to end.
// Replaced when meanwhile the path came to name another file (that save renamed its new file
// over it): the new file's lock is free until that copy's next save, so the caller moves to it
// at once; waiting for the old file's lock instead would lose to that next save every time, and
// a copy that saves in a row would keep the other out. Busy once the deadline passed. A file
// system without locks counts as locked.
Locking Lock(int fd, int op, const std::string& path, const Deadline& deadline) {
  // Short pauses of varying length: the lock has no queue, so two waiters must not keep
  // trying in step.
  uint32_t jitter = static_cast<uint32_t>(::getpid()) * 2654435761u ^ deadline.Seed();
  for (;;) {
    if (::flock(fd, op | LOCK_NB) == 0) return Locking::Taken;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Locking::Taken;  // no locks here (ENOLCK, EINVAL): go on unlocked
    if (!StillNames(path, fd)) return Locking::Replaced;
    if (deadline.Passed()) return Locking::Busy;
    jitter ^= jitter << 13;
    jitter ^= jitter >> 17;
    jitter ^= jitter << 5;
    const timespec pause{0, static_cast<long>(500000 + jitter % 3000000)};  // 0.5 to 3.5 ms
    ::nanosleep(&pause, nullptr);
  }
}

mode_t CurrentUmask() {
  // Read without changing it where the system says it.
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A new file: 0666 less the umask, or only for its owner where files are private.
mode_t NewFileMode() { return g_privateFiles ? 0600 : (0666 & ~CurrentUmask()); }

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return "localhost";
  std::string h(host);
  for (char& c : h)
    if (c == '/') c = '_';
  return h;
}

// Temporary files are named "<file>.pivra-save.<pid>.<16 hex digits>@<host>": the marker and
// the exact form keep any name a person gives a copy of the file from ever matching, and the
// pid tells one left by a killed copy from one a running copy is still writing. Where that
// would pass the longest name the folder takes, the file's name is shortened to fit (never
// inside a UTF-8 character); the rest stays whole.
constexpr char kMarker[] = ".pivra-save.";
constexpr size_t kRandomDigits = 16;

size_t LongestName(const std::string& dir) {
  const long max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

// The part of the file's name that goes before a tail of that length.
std::string NamePart(const std::string& base, size_t tail, size_t longest) {
  if (base.size() + tail <= longest) return base;
  size_t keep = longest > tail ? longest - tail : 0;
  while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  return base.substr(0, keep);
}

std::string CandidateName(const std::string& target) {
  unsigned char r[kRandomDigits / 2] = {};
  platform::SystemRandomBytes(r, sizeof r);  // O_EXCL settles the rare clash
  static const char kHex[] = "0123456789abcdef";
  std::string tail = kMarker + std::to_string(::getpid()) + ".";
  for (unsigned char b : r) {
    tail += kHex[b >> 4];
    tail += kHex[b & 15];
  }
  tail += "@" + HostName();
  const std::string dir = DirOf(target);
  return dir + "/" + NamePart(BaseOf(target), tail.size(), LongestName(dir)) + tail;
}

// The pid in a name of our exact form for this file and host, or 0.
pid_t TemporaryPid(const std::string& name, const std::string& base, const std::string& host, size_t longest) {
  const std::string suffix = "@" + host;
  if (name.size() < suffix.size() + kRandomDigits + 2 + sizeof kMarker) return 0;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
  // From the end: the random digits, a dot, the pid, the marker; the file's name before it.
  const size_t hexAt = name.size() - suffix.size() - kRandomDigits;
  if (name.find_first_not_of("0123456789abcdef", hexAt) != hexAt + kRandomDigits || name[hexAt - 1] != '.') return 0;
  size_t pidAt = hexAt - 1;
  while (pidAt > 0 && name[pidAt - 1] >= '0' && name[pidAt - 1] <= '9') --pidAt;
  const size_t digits = hexAt - 1 - pidAt;
  if (digits == 0 || digits > 10) return 0;
  const size_t markerLen = sizeof kMarker - 1;
  if (pidAt < markerLen || name.compare(pidAt - markerLen, markerLen, kMarker) != 0) return 0;
  const size_t partLen = pidAt - markerLen;
  const std::string part = NamePart(base, name.size() - partLen, longest);
  if (part.size() != partLen || name.compare(0, partLen, part) != 0) return 0;
  const long pid = std::stol(name.substr(pidAt, digits));
  return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

void RemoveOrphans(const std::string& target) {
  const std::string base = BaseOf(target);
  const std::string host = HostName();
  const size_t longest = LongestName(DirOf(target));
  DIR* d = ::opendir(DirOf(target).c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const pid_t pid = TemporaryPid(e->d_name, base, host, longest);
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      struct stat st {};
      // A regular file only: a folder or a link of that name is nobody's temporary.
      if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
  }
  ::closedir(d);
}

// A named temporary file beside the target, for where unnamed ones cannot be made or named.
int CreateNamed(const std::string& target, mode_t mode, std::string* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = CandidateName(target);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode & 0777);
    if (fd >= 0) {
      *name = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Gives the unnamed file a name beside the target. False when the system will not.
bool NameUnnamed(int fd, const std::string& target, std::string* name) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = CandidateName(target);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0) {
      *name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Copies the extended attributes (ACLs among them) of one open file to another. False when
// one could not be copied; a file system without them has none to copy.
bool CopyAttributes(int from, int to) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  if (size == 0) return true;
  std::vector<char> names(static_cast<size_t>(size) + 1024);
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  std::vector<char> value;
  for (ssize_t at = 0; at < size;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    const ssize_t len = ::fgetxattr(from, name, nullptr, 0);
    if (len < 0) return false;
    value.resize(static_cast<size_t>(len) + 1);
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0) != 0) return false;
  }
  return true;
}

enum class Outcome { Saved, Failed, InPlace };

struct Target {
  std::string path;  // links followed
  bool exists = false;
  struct stat st {};
  Fd fd;  // open for reading and writing, locked, when it exists
};

// Failures of making, naming or replacing with a temporary file after which the file itself
// may still be written: no file can be made in the folder (EACCES, EPERM), the name is too long
// for it, the folder is sticky and the file another user's (EPERM on the rename), the file is a
// mount point (a file bind-mounted over it: EBUSY) or on another device (EXDEV).
bool WritableInPlace(int err) {
  return err == EACCES || err == EPERM || err == ENAMETOOLONG || err == EBUSY || err == EXDEV;
}

bool WriteStream(int fd, const IniFile& file, bool original, off_t at = 0) {
  off_t pos = at;
  return file.WriteTo(
      [fd, &pos](const char* p, size_t n) {
        if (!WriteAll(fd, p, n, pos)) return false;
        pos += static_cast<off_t>(n);
        return true;
      },
      original);
}

// The new content in a file beside the target, renamed over it.
Outcome SaveAtomically(Target& t, const IniFile& file, std::string* reason) {
  auto fail = [reason](int err) {
    *reason = Reason(err);
    return Outcome::Failed;
  };
  const std::string dir = DirOf(t.path);
  const mode_t mode = t.exists ? (t.st.st_mode & 07777) : NewFileMode();
  // Unnamed while it is being written, so that a killed process leaves nothing behind.
  std::string tmpName;
  Fd tmp(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777));
  const bool unnamed = tmp.get() >= 0;
  if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT || errno == EINVAL))
    tmp.Reset(CreateNamed(t.path, mode, &tmpName));
  if (tmp.get() < 0) {
    const int err = errno;
    if (t.exists && WritableInPlace(err)) return Outcome::InPlace;
    return fail(err);
  }
  auto discard = [&](int err) {
    if (!tmpName.empty()) ::unlink(tmpName.c_str());  // ours: made or named by us
    return fail(err);
  };
  bool keepsLess = false;  // the new file could not take the mode or an attribute
  // Owner and group kept where we may (root), else at least the group where we belong to it;
  // then the mode (a change of owner clears set-id bits), then the extended attributes.
  auto fill = [&](int fd) {
    if (t.exists && (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) &&
        ::fchown(fd, t.st.st_uid, t.st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid) != 0) {
      // Not ours to keep: the file becomes ours, as any editor's save would make it.
    }
    if (::fchmod(fd, mode) != 0) {
      // A file system that refuses modes (FUSE: ENOSYS, EPERM): a new file keeps the mode it
      // was made with; an existing one is written in place and keeps its own.
      if (errno != ENOSYS && errno != EPERM && errno != EOPNOTSUPP) return false;
      if (t.exists) keepsLess = true;
    }
    if (t.exists && !keepsLess && !CopyAttributes(t.fd.get(), fd)) keepsLess = true;
    if (keepsLess) return true;
    return WriteStream(fd, file, false) && ::fsync(fd) == 0;
  };
  if (!fill(tmp.get())) return discard(errno);
  if (keepsLess) {
    // Rewriting in place keeps every attribute the new file could not take.
    if (!tmpName.empty()) ::unlink(tmpName.c_str());
    return Outcome::InPlace;
  }
  Step("temporary written");
  if (unnamed && !NameUnnamed(tmp.get(), t.path, &tmpName)) {
    // Cannot be named (no /proc, say): the same with a named temporary file.
    tmp.Reset();
    tmp.Reset(CreateNamed(t.path, mode, &tmpName));
    if (tmp.get() < 0) {
      const int err = errno;
      if (t.exists && WritableInPlace(err)) return Outcome::InPlace;
      return fail(err);
    }
    if (!fill(tmp.get())) return discard(errno);
    if (keepsLess) {
      ::unlink(tmpName.c_str());
      return Outcome::InPlace;
    }
  }
  Step("temporary named");
  if (!tmp.Close()) return discard(errno);
  if (::rename(tmpName.c_str(), t.path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpName.c_str());
    if (t.exists && WritableInPlace(err)) return Outcome::InPlace;
    return fail(err);
  }
  Step("renamed");
  // Make the rename itself durable.
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
  RemoveOrphans(t.path);
  return Outcome::Saved;
}

// Rewrites the open file in place. The space is reserved first, so a full disk changes
// nothing; the new text is padded to the old length with blank lines and synced before the
// file is cut to size, so whatever lies beyond the new text is harmless at every moment.
// In a UTF-16 file the padding keeps to the file's units: an odd last byte of the new text
// waits at the old end of the file until the cut, and is put in its place after it.
bool SaveInPlace(Target& t, const IniFile& old, const IniFile& file, size_t oldSize, size_t newSize,
                 std::string* reason) {
  const int fd = t.fd.get();
  auto fail = [reason](int err) {
    *reason = Reason(err);
    return false;
  };
  if (newSize > oldSize) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
      return fail(errno);
    Step("reserved");
  }
  // Puts the old text back after a failed write: the space is there, it held it a moment ago.
  auto restore = [&](int err) {
    WriteStream(fd, old, true);
    if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0) ::fsync(fd);
    return fail(err);
  };
  const Encoding e = file.encoding();
  const bool utf16 = e == Encoding::Utf16LE || e == Encoding::Utf16BE;
  const bool oddEnd = utf16 && newSize % 2 == 1;
  std::string last;  // the new text's odd last byte
  if (!WriteStream(fd, file, false)) return restore(errno);
  if (newSize < oldSize) {
    const size_t padFrom = oddEnd ? newSize - 1 : newSize;
    if (oddEnd) {
      last.resize(1);
      if (::pread(fd, last.data(), 1, static_cast<off_t>(padFrom)) != 1) return restore(EIO);
    }
    const std::string pad = BlankPadding(e, oldSize - padFrom, last.empty() ? '\0' : last[0]);
    if (!WriteAll(fd, pad.data(), pad.size(), static_cast<off_t>(padFrom))) return restore(errno);
  }
  Step("written");
  if (::fsync(fd) != 0) return restore(errno);
  Step("synced");
  if (newSize < oldSize) {
    if (::ftruncate(fd, static_cast<off_t>(newSize)) != 0) return fail(errno);
    Step("truncated");
    if (!last.empty() && !WriteAll(fd, last.data(), 1, static_cast<off_t>(newSize - 1))) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
  }
  return true;
}

// Opens and locks the file a save works on. False with the reason when it cannot be saved.
bool OpenTarget(const std::string& path, Target* t, std::string* reason) {
  if (!FollowLinks(path, &t->path)) {
    *reason = Reason(errno);
    return false;
  }
  const Deadline deadline;
  for (;;) {
    t->fd.Reset();
    if (::lstat(t->path.c_str(), &t->st) != 0) {
      if (errno != ENOENT) break;
      t->exists = false;
      return true;
    }
    t->exists = true;
    if (!S_ISREG(t->st.st_mode)) {
      *reason = "not a regular file";
      return false;
    }
    // Write-protected for everybody: refused even where root could write it.
    if ((t->st.st_mode & 0222) == 0) {
      *reason = Reason(EACCES);
      return false;
    }
    t->fd.Reset(::open(t->path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (t->fd.get() < 0) {
      if (errno == ENOENT) continue;  // removed in between
      break;
    }
    if (::fstat(t->fd.get(), &t->st) != 0) break;
    if (!S_ISREG(t->st.st_mode)) {
      *reason = "not a regular file";
      return false;
    }
    const Locking lock = Lock(t->fd.get(), LOCK_EX, t->path, deadline);
    // Re-read after the lock: the file may have changed while we waited.
    if (lock == Locking::Taken && StillNames(t->path, t->fd.get())) {
      if (::fstat(t->fd.get(), &t->st) != 0) break;
      return true;
    }
    // Another copy's saves kept replacing the file, or one held it, the whole time.
    if (lock == Locking::Busy || deadline.Passed()) {
      *reason = "locked by another program";
      return false;
    }
  }
  *reason = Reason(errno);
  return false;
}

// While a save runs, a file size limit (ulimit -f) makes a write fail with EFBIG instead of
// ending the process, so the save fails as any other and the file stays as it was.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~IgnoreFileSizeSignal() {
    if (saved_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

// Reads the file under the save's lock, lets `edit` change it (or takes `whole` as the new
// content), and writes the result.
bool Update(const std::string& path, const std::function<void(IniFile*)>& edit, const IniFile* whole,
            std::string* why) {
  Target t;
  if (!OpenTarget(path, &t, why)) return false;
  Step("locked");
  IniFile file;
  size_t oldSize = 0;
  if (t.exists) {
    DecodedText text;
    // A file that cannot be read whole is not replaced: its other contents would be lost.
    if (ReadDecoded(t.fd.get(), t.st.st_size, &text, why, &oldSize) != LoadResult::Loaded) return false;
    file = IniFile::FromDecoded(std::move(text));
  }
  if (edit) edit(&file);
  const IniFile& next = whole ? *whole : file;
  const uint64_t newSize = next.SerializedSize();
  Step("read");
  // Every later start would refuse a file past the limit.
  if (newSize > kMaxFileSize) {
    *why = Reason(EFBIG);
    return false;
  }
  Outcome done = t.exists && t.st.st_nlink > 1 ? Outcome::InPlace : SaveAtomically(t, next, why);
  if (done == Outcome::InPlace)
    done = SaveInPlace(t, file, next, oldSize, static_cast<size_t>(newSize), why) ? Outcome::Saved : Outcome::Failed;
  if (done == Outcome::Failed) return false;
  if (!t.fd.Close()) {
    *why = Reason(errno);
    return false;
  }
  return true;
}

bool SafeUpdate(const std::string& path, const std::function<void(IniFile*)>& edit, const IniFile* whole,
                std::string* reason) {
  IgnoreFileSizeSignal noSignal;
  std::string why;
  bool ok = false;
  try {
    ok = Update(path, edit, whole, &why);
  } catch (const std::bad_alloc&) {
    // Everything the save took is freed on the way out; the file was not touched, or was put
    // back, before the memory ran out.
    why = Reason(ENOMEM);
  }
  if (!ok && reason) *reason = why;
  return ok;
}

}  // namespace

void SetSaveStepHook(SaveStepHook hook) { g_stepHook = hook; }

LoadResult LoadFile(const std::string& path, IniFile* out, std::string* reason) {
  *out = IniFile();
  auto fail = [reason](LoadResult r, const std::string& why) {
    if (reason) *reason = why;
    return r;
  };
  const Deadline deadline;
  for (;;) {
    // Looked at before it is opened: opening a FIFO would wait for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return LoadResult::Missing;
      return fail(LoadResult::Unreadable, Reason(errno));
    }
    if (!S_ISREG(st.st_mode)) return fail(LoadResult::NotRegular, "not a regular file");
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
      if (errno == ENOENT) return LoadResult::Missing;
      return fail(LoadResult::Unreadable, Reason(errno));
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))  // replaced in between
      return fail(LoadResult::NotRegular, "not a regular file");
    // A save in progress is waited for; one that never ends does not keep the program from
    // starting.
    // A file replaced meanwhile is read anew; past the deadline, the one open is read (a
    // replaced file is whole: saves rename complete files over it).
    const Locking lock = Lock(fd.get(), LOCK_SH, path, deadline);
    if (lock == Locking::Replaced && !deadline.Passed()) continue;
    if (lock == Locking::Taken && !StillNames(path, fd.get()) && !deadline.Passed()) continue;
    if (::fstat(fd.get(), &st) != 0) return fail(LoadResult::Unreadable, Reason(errno));
    std::string why;
    try {
      DecodedText text;
      const LoadResult r = ReadDecoded(fd.get(), st.st_size, &text, &why);
      if (r != LoadResult::Loaded) return fail(r, why);
      *out = IniFile::FromDecoded(std::move(text));
    } catch (const std::bad_alloc&) {
      *out = IniFile();
      return fail(LoadResult::Unreadable, Reason(ENOMEM));
    }
    return LoadResult::Loaded;
  }
}

bool UpdateFile(const std::string& path, const std::function<void(IniFile*)>& edit, std::string* reason) {
  return SafeUpdate(path, edit, nullptr, reason);
}

bool SaveFile(const std::string& path, const std::string& bytes, std::string* reason) {
  const IniFile whole = IniFile::Parse(bytes);
  return SafeUpdate(path, nullptr, &whole, reason);
}

void SetNewFilesPrivate(bool on) { g_privateFiles = on; }

void RemoveStaleTemporaries(const std::string& path) {
  std::string target;
  if (FollowLinks(path, &target)) RemoveOrphans(target);
}

}  // namespace ini
