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

bool WriteAll(int fd, const std::string& bytes, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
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

// Reads the open file from its start, at most kMaxFileSize bytes. A file that grew while it
// was read is read on in small steps (growing the big buffer for it would copy it).
LoadResult ReadAll(int fd, off_t sizeSeen, std::string* bytes, std::string* reason) {
  auto fail = [reason](LoadResult r, int err) {
    if (reason) *reason = Reason(err);
    return r;
  };
  if (static_cast<uint64_t>(std::max<off_t>(sizeSeen, 0)) > kMaxFileSize) return fail(LoadResult::TooLarge, EFBIG);
  const size_t expected = static_cast<size_t>(std::max<off_t>(sizeSeen, 0));
  bytes->clear();
  bytes->reserve(expected);
  AdviseHugePages(bytes->data(), bytes->capacity());
  bytes->resize(expected);
  size_t done = 0;
  char more[65536];
  for (;;) {
    const bool inBuffer = done < bytes->size();
    const ssize_t n = inBuffer ? ::pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done))
                               : ::pread(fd, more, sizeof more, static_cast<off_t>(done));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(LoadResult::Unreadable, errno);
    }
    if (!inBuffer) bytes->append(more, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
    if (done > kMaxFileSize) return fail(LoadResult::TooLarge, EFBIG);
  }
  bytes->resize(done);
  return LoadResult::Loaded;
}

// Takes the lock, waiting up to kLockWaitMs for another copy's save to end. False (errno
// EWOULDBLOCK) when it did not; a file system without locks counts as locked.
bool Lock(int fd, int op) {
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  // Short pauses of varying length: a copy that saves again at once must not win every time
  // against one that waits (the lock has no queue).
  uint32_t jitter = static_cast<uint32_t>(::getpid()) * 2654435761u ^ static_cast<uint32_t>(start.tv_nsec);
  for (;;) {
    if (::flock(fd, op | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // no locks here (ENOLCK, EINVAL): go on unlocked
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t waitedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waitedMs >= kLockWaitMs) return false;
    jitter ^= jitter << 13;
    jitter ^= jitter >> 17;
    jitter ^= jitter << 5;
    const timespec pause{0, static_cast<long>(500000 + jitter % 3000000)};  // 0.5 to 3.5 ms
    ::nanosleep(&pause, nullptr);
  }
}

// Whether the path still names the open file (another copy's save may have renamed a new
// file over it while we waited for its lock).
bool StillNames(const std::string& path, int fd) {
  struct stat a {
  }, b{};
  return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
// pid tells one left by a killed copy from one a running copy is still writing.
constexpr char kMarker[] = ".pivra-save.";
constexpr size_t kRandomDigits = 16;

std::string CandidateName(const std::string& target) {
  unsigned char r[kRandomDigits / 2] = {};
  platform::SystemRandomBytes(r, sizeof r);  // O_EXCL settles the rare clash
  static const char kHex[] = "0123456789abcdef";
  std::string name = target + kMarker + std::to_string(::getpid()) + ".";
  for (unsigned char b : r) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name + "@" + HostName();
}

// The pid in a name of our exact form for this file and host, or 0.
pid_t TemporaryPid(const std::string& name, const std::string& base, const std::string& host) {
  const std::string prefix = base + kMarker;
  const std::string suffix = "@" + host;
  if (name.size() < prefix.size() + 2 + kRandomDigits + suffix.size()) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 10 || middle.size() != dot + 1 + kRandomDigits) return 0;
  if (middle.find_first_not_of("0123456789") != dot) return 0;
  if (middle.find_first_not_of("0123456789abcdef", dot + 1) != std::string::npos) return 0;
  const long pid = std::stol(middle.substr(0, dot));
  return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

void RemoveOrphans(const std::string& target) {
  const std::string base = BaseOf(target);
  const std::string host = HostName();
  DIR* d = ::opendir(DirOf(target).c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const pid_t pid = TemporaryPid(e->d_name, base, host);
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

// The new content in a file beside the target, renamed over it.
Outcome SaveAtomically(Target& t, const std::string& bytes, std::string* reason) {
  auto fail = [reason](int err) {
    *reason = Reason(err);
    return Outcome::Failed;
  };
  const std::string dir = DirOf(t.path);
  const mode_t mode = t.exists ? (t.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  // Unnamed while it is being written, so that a killed process leaves nothing behind.
  std::string tmpName;
  Fd tmp(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777));
  const bool unnamed = tmp.get() >= 0;
  if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT || errno == EINVAL))
    tmp.Reset(CreateNamed(t.path, mode, &tmpName));
  if (tmp.get() < 0) {
    const int err = errno;
    // No file can be made in the folder, but the file itself may be written.
    if (t.exists && (err == EACCES || err == EPERM)) return Outcome::InPlace;
    return fail(err);
  }
  auto discard = [&](int err) {
    if (!tmpName.empty()) ::unlink(tmpName.c_str());  // ours: made or named by us
    return fail(err);
  };
  bool attributesLost = false;
  // Owner and group kept where we may (root), else at least the group where we belong to it;
  // then the mode (a change of owner clears set-id bits), then the extended attributes.
  auto fill = [&](int fd) {
    if (t.exists && (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) &&
        ::fchown(fd, t.st.st_uid, t.st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid) != 0) {
      // Not ours to keep: the file becomes ours, as any editor's save would make it.
    }
    if (::fchmod(fd, mode) != 0) return false;
    if (t.exists && !CopyAttributes(t.fd.get(), fd)) attributesLost = true;
    return WriteAll(fd, bytes, 0) && ::fsync(fd) == 0;
  };
  if (!fill(tmp.get())) return discard(errno);
  if (attributesLost) {
    // Rewriting in place keeps every attribute the new file could not take.
    if (!tmpName.empty()) ::unlink(tmpName.c_str());
    return Outcome::InPlace;
  }
  Step("temporary written");
  if (unnamed && !NameUnnamed(tmp.get(), t.path, &tmpName)) {
    // Cannot be named (no /proc, say): the same with a named temporary file.
    tmp.Reset();
    tmp.Reset(CreateNamed(t.path, mode, &tmpName));
    if (tmp.get() < 0) return fail(errno);
    if (!fill(tmp.get()) || attributesLost) return discard(errno);
  }
  Step("temporary named");
  if (!tmp.Close()) return discard(errno);
  if (::rename(tmpName.c_str(), t.path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpName.c_str());
    // A sticky folder lets nobody but the owner replace a file, though it may be writable.
    if (t.exists && (err == EPERM || err == EACCES)) return Outcome::InPlace;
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
bool SaveInPlace(Target& t, const IniFile& old, size_t oldSize, const std::string& bytes, std::string* reason) {
  const int fd = t.fd.get();
  auto fail = [reason](int err) {
    *reason = Reason(err);
    return false;
  };
  if (bytes.size() > oldSize) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
      return fail(errno);
    Step("reserved");
  }
  // Puts the old text back after a failed write: the space is there, it held it a moment ago.
  auto restore = [&](int err) {
    WriteAll(fd, old.Original(), 0);
    if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0) ::fsync(fd);
    return fail(err);
  };
  std::string out = bytes;
  if (bytes.size() < oldSize) out += BlankPadding(DetectEncoding(bytes), oldSize - bytes.size());
  if (!WriteAll(fd, out, 0)) return restore(errno);
  Step("written");
  if (::fsync(fd) != 0) return restore(errno);
  Step("synced");
  if (bytes.size() < oldSize) {
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return fail(errno);
    Step("truncated");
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
  for (int attempt = 0; attempt < 100; ++attempt) {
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
    if (!Lock(t->fd.get(), LOCK_EX)) {
      *reason = "locked by another program";
      return false;
    }
    // Re-read after the lock: the file may have changed while we waited.
    if (StillNames(t->path, t->fd.get()) && ::fstat(t->fd.get(), &t->st) == 0) return true;
  }
  *reason = Reason(errno);
  return false;
}

bool Update(const std::string& path, const std::function<std::string(IniFile*)>& produce, std::string* reason) {
  std::string why;
  auto fail = [&] {
    if (reason) *reason = why;
    return false;
  };
  Target t;
  if (!OpenTarget(path, &t, &why)) return fail();
  Step("locked");
  IniFile file;
  size_t oldSize = 0;
  if (t.exists) {
    std::string raw;
    // A file that cannot be read whole is not replaced: its other contents would be lost.
    if (ReadAll(t.fd.get(), t.st.st_size, &raw, &why) != LoadResult::Loaded) return fail();
    oldSize = raw.size();
    file = IniFile::Parse(std::move(raw));
  }
  const std::string bytes = produce(&file);
  Step("read");
  Outcome done = t.exists && t.st.st_nlink > 1 ? Outcome::InPlace : SaveAtomically(t, bytes, &why);
  if (done == Outcome::InPlace) done = SaveInPlace(t, file, oldSize, bytes, &why) ? Outcome::Saved : Outcome::Failed;
  if (done == Outcome::Failed) return fail();
  if (!t.fd.Close()) {
    why = Reason(errno);
    return fail();
  }
  return true;
}

}  // namespace

void SetSaveStepHook(SaveStepHook hook) { g_stepHook = hook; }

LoadResult LoadFile(const std::string& path, IniFile* out, std::string* reason) {
  *out = IniFile();
  auto fail = [reason](LoadResult r, const std::string& why) {
    if (reason) *reason = why;
    return r;
  };
  for (int attempt = 0;; ++attempt) {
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
    const bool locked = Lock(fd.get(), LOCK_SH);
    if (locked && attempt < 100 && !StillNames(path, fd.get())) continue;
    if (::fstat(fd.get(), &st) != 0) return fail(LoadResult::Unreadable, Reason(errno));
    std::string bytes;
    std::string why;
    const LoadResult r = ReadAll(fd.get(), st.st_size, &bytes, &why);
    if (r != LoadResult::Loaded) return fail(r, why);
    *out = IniFile::Parse(std::move(bytes));
    return LoadResult::Loaded;
  }
}

bool UpdateFile(const std::string& path, const std::function<void(IniFile*)>& edit, std::string* reason) {
  return Update(
      path,
      [&edit](IniFile* file) {
        edit(file);
        return file->Serialize();
      },
      reason);
}

bool SaveFile(const std::string& path, const std::string& bytes, std::string* reason) {
  return Update(
      path, [&bytes](IniFile*) { return bytes; }, reason);
}

void RemoveStaleTemporaries(const std::string& path) {
  std::string target;
  if (FollowLinks(path, &target)) RemoveOrphans(target);
}

}  // namespace ini
