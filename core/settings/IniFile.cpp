// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/settings/HugePages.h"
#include "core/settings/KeyHash.h"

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

namespace {

// One line of a text: [start, textEnd) without its line end, the next line from lineEnd. A line
// ends in LF, CR LF, or a CR on its own (as older Mac editors end lines).
struct LineSpan {
  size_t start, textEnd, lineEnd;
};

// The first CR or LF from `from`; size when there is none. The library's memchr is far faster
// than any loop of ours, so LF is looked for first and CR only before it; a block at a time, so
// a file of lone CRs (LF nowhere near) is not searched to its end for every line.
size_t FindLineBreak(const std::string& text, size_t from) {
  const char* s = text.data();
  const size_t n = text.size();
  constexpr size_t kBlock = 4096;
  for (size_t at = from; at < n; at += kBlock) {
    const size_t len = std::min(kBlock, n - at);
    const void* lf = std::memchr(s + at, '\n', len);
    const size_t stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - s) : at + len;
    if (const void* cr = std::memchr(s + at, '\r', stop - at))
      return static_cast<size_t>(static_cast<const char*>(cr) - s);
    if (lf) return stop;
  }
  return n;
}

LineSpan LineAt(const std::string& text, size_t start) {
  const size_t at = FindLineBreak(text, start);
  if (at == text.size()) return {start, at, at};
  const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
  return {start, at, at + (crlf ? 2 : 1)};
}

std::string_view View(const std::string& text, const LineSpan& l) {
  return std::string_view(text).substr(l.start, l.textEnd - l.start);
}

// Calls f(start, line span, line text) for each line of a section after its header line, up
// to the next header: the one walk over a section that indexing, listing and erasing share.
template <class F>
void EachSectionLine(const std::string& text, size_t header, F f) {
  LineSpan l = LineAt(text, header);
  for (size_t pos = l.lineEnd; pos < text.size(); pos = l.lineEnd) {
    l = LineAt(text, pos);
    const std::string_view line = View(text, l);
    if (HeaderName(line)) break;
    f(pos, l, line);
  }
}

uint32_t NameHash(std::string_view name) {
  const uint64_t h = KeyNameHash(name);
  return static_cast<uint32_t>(h ^ (h >> 32));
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

}  // namespace

IniFile IniFile::Parse(const std::string& bytes) { return Parse(std::string(bytes)); }

IniFile IniFile::Parse(std::string&& bytes) { return FromDecoded(DecodeText(std::move(bytes))); }

IniFile IniFile::FromDecoded(DecodedText&& d) {
  IniFile f;
  f.text_ = std::move(d.text);
  f.encoding_ = d.encoding;
  f.oddTail_ = std::move(d.oddTail);
  f.bodyStart_ = f.encoding_ == Encoding::Utf8Mark ? MarkSize(f.encoding_) : 0;
  // Lines the program adds end as the file's own lines do.
  const LineSpan first = LineAt(f.text_, f.bodyStart_);
  if (first.lineEnd > first.textEnd) f.eol_ = f.text_.substr(first.textEnd, first.lineEnd - first.textEnd);
  return f;
}

std::string IniFile::Original() const {
  std::string out;
  WriteTo(
      [&out](const char* p, size_t n) {
        out.append(p, n);
        return true;
      },
      true);
  return out;
}

IniFile::Section* IniFile::FindSection(const std::string& section) const {
  const std::string lower = LowerCopy(section);
  const auto known = sectionByName_.find(lower);
  if (known != sectionByName_.end())
    return known->second < 0 ? nullptr : &sections_[static_cast<size_t>(known->second)];
  // One pass to the first header of that name.
  for (size_t pos = bodyStart_; pos < text_.size();) {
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
  s->insertAt = LineAt(text_, header).lineEnd;
  // The section's lines first, so that the table is made once at its size.
  std::vector<std::pair<size_t, uint32_t>> keys;
  EachSectionLine(text_, header, [&](size_t pos, const LineSpan& l, std::string_view line) {
    if (Trim(line).empty()) return;
    s->insertAt = l.lineEnd;
    if (const auto k = KeyOf(line)) keys.emplace_back(pos, NameHash(k->first));
  });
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
    ++probes_;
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
  while (s->table[i].line != kEmpty) {
    ++probes_;
    i = (i + 1) & mask;
  }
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
      edits_.push_back({l.start + eq + 1, l.textEnd, value});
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

std::vector<std::string> IniFile::Keys(const std::string& section) const {
  std::vector<std::string> names;
  const Section* s = FindSection(section);
  if (!s) return names;
  if (s->inFile)
    EachSectionLine(text_, s->header, [&](size_t pos, const LineSpan&, std::string_view line) {
      const auto k = KeyOf(line);
      if (k && !erasedLines_.count(pos)) names.emplace_back(k->first);
    });
  for (const auto& kv : s->added) names.push_back(kv.first);
  return names;
}

void IniFile::EraseKeys(const std::string& section, const std::function<bool(std::string_view key)>& erase) {
  Section* s = FindSection(section);
  if (!s) return;
  for (size_t i = s->added.size(); i-- > 0;)
    if (erase(s->added[i].first)) s->added.erase(s->added.begin() + static_cast<std::ptrdiff_t>(i));
  s->addedByName.clear();
  for (size_t i = 0; i < s->added.size(); ++i) s->addedByName.emplace(LowerCopy(s->added[i].first), i);
  if (!s->inFile) return;
  EachSectionLine(text_, s->header, [&](size_t pos, const LineSpan& l, std::string_view line) {
    const auto k = KeyOf(line);
    if (!k || !erase(k->first) || !erasedLines_.insert(pos).second) return;  // each line once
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
  });
}

// Calls piece(data, size) with the text and its changes in file order; false from piece stops.
template <class Piece>
bool IniFile::Emit(Piece&& piece) const {
  // Changes in file order: a replaced value (kind 0) before keys added at the same place (kind 1).
  struct Change {
    size_t at;
    int kind;
    size_t index;
  };
  std::vector<Change> changes;
  for (size_t i = 0; i < edits_.size(); ++i) changes.push_back({edits_[i].from, 0, i});
  for (size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].inFile && !sections_[i].added.empty()) changes.push_back({sections_[i].insertAt, 1, i});
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.at != b.at ? a.at < b.at : a.kind < b.kind; });

  size_t emitted = 0;
  char last = 0;
  auto put = [&](const char* p, size_t n) {
    if (n == 0) return true;
    emitted += n;
    last = p[n - 1];
    return piece(p, n);
  };
  auto putText = [&](size_t from, size_t to) { return put(text_.data() + from, to - from); };
  auto putString = [&](const std::string& v) { return put(v.data(), v.size()); };
  // A line that lines are added after gains a line end if it had none.
  auto endLine = [&] { return emitted <= bodyStart_ || last == '\n' || last == '\r' || putString(eol_); };
  auto addKeys = [&](const Section& s) {
    for (const auto& [k, v] : s.added) {
      std::string line;
      line.reserve(k.size() + v.size() + 3);
      line.append(k).append(1, '=').append(v).append(eol_);
      if (!putString(line)) return false;
    }
    return true;
  };
  size_t done = 0;
  for (const Change& c : changes) {
    if (!putText(done, c.at)) return false;
    done = c.at;
    if (c.kind == 0) {
      if (!edits_[c.index].removed && !putString(edits_[c.index].value)) return false;
      done = edits_[c.index].to;
    } else if (!endLine() || !addKeys(sections_[c.index])) {
      return false;
    }
  }
  if (!putText(done, text_.size())) return false;
  for (const Section& s : sections_) {
    if (s.inFile) continue;
    if (!endLine() || !putString("[" + s.name + "]" + eol_) || !addKeys(s)) return false;
  }
  return true;
}

namespace {

// Turns pieces of the byte form into the file's bytes in steps of about a megabyte, so that a
// big file is written without a second copy of it in memory.
class Encoder {
 public:
  Encoder(Encoding e, const IniFile::Sink* put) : e_(e), put_(put) {}
  bool Piece(const char* p, size_t n) {
    if (e_ == Encoding::Utf16LE || e_ == Encoding::Utf16BE) {
      if (!put_) {
        size_ += FormToUtf16(p, n, e_ == Encoding::Utf16LE, nullptr);
        return true;
      }
      // A piece never ends inside a unit's bytes (it ends before or after ASCII).
      while (n > 0) {
        const size_t step = std::min<size_t>(n, kStep);
        size_t cut = step;
        while (cut < n && cut > 1 && (static_cast<unsigned char>(p[cut]) & 0xC0) == 0x80) --cut;
        const size_t at = buf_.size();
        buf_.resize(at + cut * 2);
        buf_.resize(at + FormToUtf16(p, cut, e_ == Encoding::Utf16LE, buf_.data() + at));
        p += cut;
        n -= cut;
        if (buf_.size() >= kStep && !Flush()) return false;
      }
      return true;
    }
    if (!put_) {
      size_ += n;
      return true;
    }
    if (n >= kStep) return Flush() && Send(p, n);
    buf_.append(p, n);
    return buf_.size() < kStep || Flush();
  }
  bool Raw(const std::string& bytes) {
    if (!put_) {
      size_ += bytes.size();
      return true;
    }
    buf_ += bytes;
    return true;
  }
  bool Flush() {
    const bool ok = buf_.empty() || Send(buf_.data(), buf_.size());
    buf_.clear();
    return ok;
  }
  uint64_t size() const { return size_; }

 private:
  static constexpr size_t kStep = size_t{1} << 20;
  bool Send(const char* p, size_t n) {
    size_ += n;
    return (*put_)(p, n);
  }
  Encoding e_;
  const IniFile::Sink* put_;
  std::string buf_;
  uint64_t size_ = 0;
};

}  // namespace

bool IniFile::WriteTo(const Sink& put, bool original) const {
  Encoder enc(encoding_, &put);
  const bool utf16 = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE;
  if (utf16) enc.Raw(EncodeText(encoding_, std::string(), std::string()));  // the mark
  auto piece = [&enc](const char* p, size_t n) { return enc.Piece(p, n); };
  const bool ok = original ? piece(text_.data(), text_.size()) : Emit(piece);
  if (!ok) return false;
  if (utf16) enc.Raw(oddTail_);
  return enc.Flush();
}

uint64_t IniFile::SerializedSize() const {
  Encoder enc(encoding_, nullptr);
  const bool utf16 = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE;
  Emit([&enc](const char* p, size_t n) { return enc.Piece(p, n); });
  return enc.size() + (utf16 ? MarkSize(encoding_) + oddTail_.size() : 0);
}

std::string IniFile::Serialize() const {
  std::string out;
  out.reserve(static_cast<size_t>(SerializedSize()));
  AdviseHugePages(out.data(), out.capacity());
  WriteTo([&out](const char* p, size_t n) {
    out.append(p, n);
    return true;
  });
  return out;
}

}  // namespace ini
