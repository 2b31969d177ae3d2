#include "settings/IniFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace ini {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Views, not copies: indexing a section looks at every line of it.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The section name of a header line, if the line is one.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// Key name and the offset of its "=" if the line is a key line.
std::optional<std::pair<std::string_view, size_t>> KeyOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(line.substr(0, eq)), eq);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t StrToIntDef(const std::string& text, int32_t def) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return def;
  uint64_t value = 0;
  for (; i < n; ++i) {
    const int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return def;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (value > 0xFFFFFFFFull) return def;
  }
  if (hex) {
    // Eight hex digits give the 32-bit pattern, as the value is stored.
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(value));
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
  }
  if (negative) return value > 2147483648ull ? def : static_cast<int32_t>(-static_cast<int64_t>(value));
  return value > 2147483647ull ? def : static_cast<int32_t>(value);
}

IniFile IniFile::Parse(const std::string& bytes) { return Parse(std::string(bytes)); }

IniFile IniFile::Parse(std::string&& bytes) {
  IniFile f;
  f.text_ = std::move(bytes);
  return f;
}

namespace {

// One line of a text: [start, textEnd) without its line end, the next line from lineEnd.
struct LineSpan {
  size_t start, textEnd, lineEnd;
};

LineSpan LineAt(const std::string& text, size_t start) {
  const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
  if (!nl) return {start, text.size(), text.size()};
  const size_t at = static_cast<size_t>(static_cast<const char*>(nl) - text.data());
  const bool crlf = at > start && text[at - 1] == '\r';
  return {start, crlf ? at - 1 : at, at + 1};
}

std::string_view View(const std::string& text, const LineSpan& l) {
  return std::string_view(text).substr(l.start, l.textEnd - l.start);
}

uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(Lower(c));
    h *= 16777619u;
  }
  return h;
}

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// A value as read: blanks removed, then one pair of matching enclosing quotes.
std::string Unquote(std::string_view v) {
  v = Trim(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Asks for huge pages for a big buffer not yet written to: a file of many megabytes then costs
// a few hundred page faults instead of tens of thousands, which dominate loading and saving.
void AdviseHugePages(const char* data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHuge = 2u << 20;
  if (size < 4 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

IniFile::Section* IniFile::FindSection(const std::string& section) const {
  const std::string lower = LowerCopy(section);
  const auto known = sectionByName_.find(lower);
  if (known != sectionByName_.end())
    return known->second < 0 ? nullptr : &sections_[static_cast<size_t>(known->second)];
  // One pass to the first header of that name.
  for (size_t pos = 0; pos < text_.size();) {
    const LineSpan l = LineAt(text_, pos);
    const auto name = HeaderName(View(text_, l));
    if (name && SameName(*name, section)) {
      sections_.emplace_back();
      Section* s = &sections_.back();
      s->name = section;
      s->inFile = true;
      s->header = pos;
      IndexSection(s, pos);
      sectionByName_[lower] = static_cast<int>(sections_.size() - 1);
      return s;
    }
    pos = l.lineEnd;
  }
  sectionByName_[lower] = -1;
  return nullptr;
}

void IniFile::IndexSection(Section* s, size_t header) const {
  LineSpan l = LineAt(text_, header);
  s->insertAt = l.lineEnd;
  // The section's lines first, so that the table is made once at its size.
  std::vector<std::pair<size_t, uint32_t>> keys;
  for (size_t pos = l.lineEnd; pos < text_.size(); pos = l.lineEnd) {
    l = LineAt(text_, pos);
    const std::string_view line = View(text_, l);
    if (HeaderName(line)) break;
    if (Trim(line).empty()) continue;
    s->insertAt = l.lineEnd;
    if (const auto k = KeyOf(line)) keys.emplace_back(pos, NameHash(k->first));
  }
  size_t size = 64;
  while (size < keys.size() * 2) size *= 2;
  s->table.reserve(size);
  AdviseHugePages(reinterpret_cast<const char*>(s->table.data()), size * sizeof(Slot));
  s->table.assign(size, Slot{});
  for (const auto& [pos, h] : keys) {
    const auto k = KeyOf(View(text_, LineAt(text_, pos)));
    if (!FindSlot(s, k->first, h)) AddSlot(s, pos, h);  // the first line of a key counts
  }
}

IniFile::Slot* IniFile::FindSlot(Section* s, std::string_view key, uint32_t hash) const {
  if (s->table.empty()) return nullptr;
  const size_t mask = s->table.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = s->table[i];
    if (slot.line == kEmpty) return nullptr;
    if (slot.hash != hash) continue;
    const auto k = KeyOf(View(text_, LineAt(text_, static_cast<size_t>(slot.line))));
    if (k && SameName(k->first, key)) return &slot;
  }
}

void IniFile::AddSlot(Section* s, uint64_t line, uint32_t hash) const {
  // At most half full, so a search always meets an empty slot soon.
  if ((s->used + 1) * 2 > s->table.size()) {
    std::vector<Slot> old(std::max<size_t>(64, s->table.size() * 2));
    old.swap(s->table);
    const size_t mask = s->table.size() - 1;
    for (const Slot& o : old) {
      if (o.line == kEmpty) continue;
      size_t i = o.hash & mask;
      while (s->table[i].line != kEmpty) i = (i + 1) & mask;
      s->table[i] = o;
    }
  }
  const size_t mask = s->table.size() - 1;
  size_t i = hash & mask;
  while (s->table[i].line != kEmpty) i = (i + 1) & mask;
  s->table[i].line = line;
  s->table[i].hash = hash;
  ++s->used;
}

std::optional<std::string> IniFile::Read(const std::string& section, const std::string& key) const {
  Section* s = FindSection(section);
  if (!s) return std::nullopt;
  if (const Slot* slot = FindSlot(s, key, NameHash(key)); slot && !Removed(*slot)) {
    if (slot->edit >= 0) return Unquote(edits_[static_cast<size_t>(slot->edit)].value);
    const LineSpan l = LineAt(text_, static_cast<size_t>(slot->line));
    const std::string_view line = View(text_, l);
    return Unquote(line.substr(KeyOf(line)->second + 1));
  }
  const auto added = s->addedByName.find(LowerCopy(key));
  if (added != s->addedByName.end()) return Unquote(s->added[added->second].second);
  return std::nullopt;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  const auto value = Read(section, key);
  return value ? StrToIntDef(*value, def) : def;
}

void IniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.emplace_back();
    s = &sections_.back();
    s->name = section;
    sectionByName_[LowerCopy(section)] = static_cast<int>(sections_.size() - 1);
  }
  if (Slot* slot = FindSlot(s, key, NameHash(key)); slot && !Removed(*slot)) {
    if (slot->edit >= 0) {
      edits_[static_cast<size_t>(slot->edit)].value = value;
    } else {
      const LineSpan l = LineAt(text_, static_cast<size_t>(slot->line));
      const size_t eq = KeyOf(View(text_, l))->second;
      slot->edit = static_cast<int32_t>(edits_.size());
      edits_.push_back({l.start + eq + 1, l.lineEnd, value});
    }
    return;
  }
  const std::string lower = LowerCopy(key);
  const auto added = s->addedByName.find(lower);
  if (added != s->addedByName.end()) {
    s->added[added->second].second = value;
    return;
  }
  s->addedByName.emplace(lower, s->added.size());
  s->added.emplace_back(key, value);
}

void IniFile::EraseKeys(const std::string& section, const std::function<bool(std::string_view key)>& erase) {
  Section* s = FindSection(section);
  if (!s) return;
  for (size_t i = s->added.size(); i-- > 0;)
    if (erase(s->added[i].first)) s->added.erase(s->added.begin() + static_cast<std::ptrdiff_t>(i));
  s->addedByName.clear();
  for (size_t i = 0; i < s->added.size(); ++i) s->addedByName.emplace(LowerCopy(s->added[i].first), i);
  if (!s->inFile) return;
  LineSpan l = LineAt(text_, s->header);
  for (size_t pos = l.lineEnd; pos < text_.size(); pos = l.lineEnd) {
    l = LineAt(text_, pos);
    const std::string_view line = View(text_, l);
    if (HeaderName(line)) break;
    const auto k = KeyOf(line);
    if (!k || !erase(k->first) || !erasedLines_.insert(pos).second) continue;  // each line once
    Slot* slot = FindSlot(s, k->first, NameHash(k->first));
    if (slot && slot->line == pos) {
      // The key's indexed line: its pending new value goes with it.
      if (slot->edit >= 0) {
        Edit& e = edits_[static_cast<size_t>(slot->edit)];
        e = Edit{pos, l.lineEnd, std::string(), true};
      } else {
        slot->edit = static_cast<int32_t>(edits_.size());
        edits_.push_back({pos, l.lineEnd, std::string(), true});
      }
    } else {
      edits_.push_back({pos, l.lineEnd, std::string(), true});
    }
  }
}

std::string IniFile::Serialize() const {
  // Changes in file order: a replaced value (kind 0) before keys added at the same place (kind 1).
  struct Change {
    size_t at;
    int kind;
    size_t index;
  };
  std::vector<Change> changes;
  size_t extra = 0;
  for (size_t i = 0; i < edits_.size(); ++i) {
    changes.push_back({edits_[i].from, 0, i});
    extra += edits_[i].value.size() + 2;
  }
  for (size_t i = 0; i < sections_.size(); ++i) {
    for (const auto& kv : sections_[i].added) extra += kv.first.size() + kv.second.size() + 3;
    if (sections_[i].inFile && !sections_[i].added.empty()) changes.push_back({sections_[i].insertAt, 1, i});
    if (!sections_[i].inFile) extra += sections_[i].name.size() + 6;
  }
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.at != b.at ? a.at < b.at : a.kind < b.kind; });

  std::string out;
  out.reserve(text_.size() + extra);
  AdviseHugePages(out.data(), out.capacity());
  // A line that lines are added after gains CR LF if it had no line end.
  auto endLine = [&out] {
    if (!out.empty() && out.back() != '\n') out += "\r\n";
  };
  auto addKeys = [&](const Section& s) {
    for (const auto& [k, v] : s.added) {
      out += k;
      out += '=';
      out += v;
      out += "\r\n";
    }
  };
  size_t done = 0;
  for (const Change& c : changes) {
    out.append(text_, done, c.at - done);
    done = c.at;
    if (c.kind == 0) {
      if (!edits_[c.index].removed) {
        out += edits_[c.index].value;
        out += "\r\n";
      }
      done = edits_[c.index].to;
    } else {
      endLine();
      addKeys(sections_[c.index]);
    }
  }
  out.append(text_, done, std::string::npos);
  for (const Section& s : sections_) {
    if (s.inFile) continue;
    endLine();
    out += "[" + s.name + "]\r\n";
    addKeys(s);
  }
  return out;
}

// ---- Files ----

namespace {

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

// A temporary file beside the target is named "<target>.<pid>-<6 characters>@<host>", so that
// one left behind by a killed copy can be told from one a running copy is still writing.
std::string CandidateName(const std::string& target, unsigned attempt) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  uint64_t x = static_cast<uint64_t>(ts.tv_nsec) * 2654435761u ^ (static_cast<uint64_t>(ts.tv_sec) << 32) ^
               (static_cast<uint64_t>(attempt + 1) * 0x9E3779B97F4A7C15ull);
  std::string name = target + "." + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) {
    name += kChars[x % 62];
    x /= 62;
  }
  return name + "@" + HostName();
}

// Removes the temporary files of copies on this host that no longer run (killed while
// saving). One whose process still runs, or that another host made, is never touched.
void RemoveOrphans(const std::string& target) {
  const std::string dir = DirOf(target);
  const size_t slash = target.rfind('/');
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
  const std::string suffix = "@" + HostName();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= prefix.size() + suffix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || middle.size() != dash + 7 ||
        middle.find_first_not_of("0123456789") != dash)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(middle.substr(0, dash)));
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// A named temporary file beside the target, for where unnamed ones cannot be made or named.
int CreateNamed(const std::string& target, mode_t mode, std::string* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = CandidateName(target, attempt);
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
    const std::string candidate = CandidateName(target, attempt);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0) {
      *name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

LoadResult LoadFile(const std::string& path, IniFile* out, std::string* reason) {
  *out = IniFile();
  // Looked at before it is opened: opening a FIFO would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return LoadResult::Missing;
    if (reason) *reason = Reason(errno);
    return LoadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    if (reason) *reason = "not a regular file";
    return LoadResult::NotRegular;
  }
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (reason) *reason = Reason(errno);
    return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced in between
    if (reason) *reason = "not a regular file";
    return LoadResult::NotRegular;
  }
  // Read into a buffer of the file's size; one that grew meanwhile is read on in small steps
  // (growing the big buffer for it would copy it).
  std::string bytes;
  bytes.reserve(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
  AdviseHugePages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
  size_t done = 0;
  char more[65536];
  for (;;) {
    const bool inBuffer = done < bytes.size();
    const ssize_t n =
        inBuffer ? ::read(fd.get(), bytes.data() + done, bytes.size() - done) : ::read(fd.get(), more, sizeof more);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (reason) *reason = Reason(errno);
      return LoadResult::Unreadable;
    }
    if (!inBuffer) bytes.append(more, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  *out = IniFile::Parse(std::move(bytes));
  return LoadResult::Loaded;
}

bool SaveFile(const std::string& path, const std::string& bytes, std::string* reason) {
  auto fail = [reason](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  std::string target;
  if (!FollowLinks(path, &target)) return fail(Reason(errno));
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(Reason(errno));
  if (exists && !S_ISREG(st.st_mode)) return fail("not a regular file");
  // The file itself must be writable by us, not only its folder: a write-protected file, or
  // another user's, is refused and left as it is.
  Fd self;
  if (exists) {
    self.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (self.get() < 0) return fail(Reason(errno));
  }
  const std::string dir = DirOf(target);
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());

  // The new content in a file beside the target, unnamed while it is being written so that a
  // killed process leaves nothing behind.
  std::string tmpName;
  Fd tmp(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777));
  const bool unnamed = tmp.get() >= 0;
  if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT || errno == EINVAL)) {
    tmp.Reset(CreateNamed(target, mode, &tmpName));
  }
  if (tmp.get() < 0) {
    const int err = errno;
    // No file can be made in the folder, but the file itself may be written: rewrite it in
    // place. Not atomic, but the user's results are saved.
    if (exists && (err == EACCES || err == EPERM)) {
      if (!WriteAll(self.get(), bytes, 0) || ::ftruncate(self.get(), static_cast<off_t>(bytes.size())) != 0 ||
          ::fsync(self.get()) != 0)
        return fail(Reason(errno));
      if (!self.Close()) return fail(Reason(errno));
      return true;
    }
    return fail(Reason(err));
  }
  self.Reset();

  auto discard = [&](int err) {
    if (!tmpName.empty()) ::unlink(tmpName.c_str());  // ours: made or named by us
    return fail(Reason(err));
  };
  // Owner and group kept where we may (root), else at least the group where we belong to it;
  // then the mode (a change of owner clears set-id bits).
  auto fill = [&](int fd) {
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Not ours to keep: the file becomes ours, as any editor's save would make it.
    }
    return ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes, 0) && ::fsync(fd) == 0;
  };
  if (!fill(tmp.get())) return discard(errno);
  if (unnamed && !NameUnnamed(tmp.get(), target, &tmpName)) {
    // Cannot be named (no /proc, say): the same with a named temporary file.
    tmp.Reset();
    tmp.Reset(CreateNamed(target, mode, &tmpName));
    if (tmp.get() < 0) return fail(Reason(errno));
    if (!fill(tmp.get())) return discard(errno);
  }
  if (!tmp.Close()) return discard(errno);
  if (::rename(tmpName.c_str(), target.c_str()) != 0) return discard(errno);
  RemoveOrphans(target);
  // Make the rename itself durable.
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
  return true;
}

}  // namespace ini
