#include "settings/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ini {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Views, not copies: every key read and written scans the lines, so this path must not allocate.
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

IniFile IniFile::Parse(const std::string& bytes) {
  IniFile f;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t nl = bytes.find('\n', pos);
    Line line;
    if (nl == std::string::npos) {
      line.text = bytes.substr(pos);
      pos = bytes.size();
    } else {
      const bool crlf = nl > pos && bytes[nl - 1] == '\r';
      line.text = bytes.substr(pos, nl - pos - (crlf ? 1 : 0));
      line.eol = crlf ? "\r\n" : "\n";
      pos = nl + 1;
    }
    f.lines_.push_back(std::move(line));
  }
  return f;
}

int IniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i].text);
    if (name && SameName(*name, section)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i)
    if (HeaderName(lines_[i].text)) return static_cast<int>(i);
  return static_cast<int>(lines_.size());
}

std::optional<std::string> IniFile::Read(const std::string& section, const std::string& key) const {
  const int header = FindSection(section);
  if (header < 0) return std::nullopt;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const auto k = KeyOf(lines_[i].text);
    if (k && SameName(k->first, key)) return std::string(Trim(std::string_view(lines_[i].text).substr(k->second + 1)));
  }
  return std::nullopt;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  const auto value = Read(section, key);
  return value ? StrToIntDef(*value, def) : def;
}

void IniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  int header = FindSection(section);
  if (header < 0) {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
    lines_.push_back({"[" + section + "]", "\r\n"});
    header = static_cast<int>(lines_.size()) - 1;
  }
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const auto k = KeyOf(lines_[i].text);
    if (k && SameName(k->first, key)) {
      lines_[i].text = lines_[i].text.substr(0, k->second + 1) + value;
      lines_[i].eol = "\r\n";
      return;
    }
  }
  // After the section's last non-blank line, so blank separators stay between sections.
  int at = end;
  while (at > header + 1 && Trim(lines_[at - 1].text).empty()) --at;
  if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
  lines_.insert(lines_.begin() + at, Line{key + "=" + value, "\r\n"});
}

void IniFile::Erase(const std::string& section, const std::string& key) {
  const int header = FindSection(section);
  if (header < 0) return;
  for (int i = SectionEnd(header) - 1; i > header; --i) {
    const auto k = KeyOf(lines_[i].text);
    if (k && SameName(k->first, key)) lines_.erase(lines_.begin() + i);
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Line& l : lines_) out += l.text + l.eol;
  return out;
}

LoadResult LoadFile(const std::string& path, IniFile* out) {
  *out = IniFile();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return LoadResult::Unreadable;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return LoadResult::Unreadable;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  *out = IniFile::Parse(bytes);
  return LoadResult::Loaded;
}

bool SaveFileAtomic(const std::string& path, const std::string& bytes) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
  ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace ini
