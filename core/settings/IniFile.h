// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our reader and writer of the INI-style settings file. A file is held as its bytes, exactly as
// they stand, plus the changes made to it, so that everything the program does not own survives
// every write. A section is indexed (key to line) the first time it is used, so reading or
// writing every key of a file costs one pass over it, whatever its size.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/settings/TextEncoding.h"

namespace ini {

// Decimal with optional blanks and sign, or hexadecimal after "0x", "$" or "x" (either case).
// Anything else, or a value beyond 32 bits, gives the default.
int32_t StrToIntDef(const std::string& text, int32_t def);

class IniFile {
 public:
  IniFile() = default;
  // Parses the bytes of a file; never fails. A file with a byte order mark (UTF-8, UTF-16 in
  // either order) is read in its own units and written back in its encoding with its mark.
  static IniFile Parse(const std::string& bytes);
  static IniFile Parse(std::string&& bytes);
  // A file already decoded (read in steps, see TextEncoding.h).
  static IniFile FromDecoded(DecodedText&& text);

  // The value of a key (surrounding blanks and then one pair of enclosing quotes, "…" or '…',
  // removed), or nothing when the section or the key is missing. Section and key names match
  // without regard to letter case; the first section and the first key of a name count.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // The names of the section's keys, in file order and as spelt there, then those added by
  // Write; keys removed by EraseKeys are left out. A name may come more than once (Read gives
  // the first). Nothing for a missing section.
  std::vector<std::string> Keys(const std::string& section) const;

  // Replaces the key's value where it stands (its line keeps its own line end), or adds the key
  // after the last non-blank line of its section, or adds the section at the end of the file.
  // Added lines end as the file's first line does (CR LF in a file without any line end).
  void Write(const std::string& section, const std::string& key, const std::string& value);
  // Removes, in one pass over the section, every key line whose name the predicate accepts
  // (and keys added to it by Write); the section's other lines and its header stay.
  void EraseKeys(const std::string& section, const std::function<bool(std::string_view key)>& erase);

  std::string Serialize() const;
  // The file's bytes as they were parsed, without the changes made since.
  std::string Original() const;
  // The same bytes in pieces, without a copy of the whole: `put` is called with each piece in
  // order; false from it stops the writing, and the result is false.
  using Sink = std::function<bool(const char* data, size_t size)>;
  bool WriteTo(const Sink& put, bool original = false) const;
  // The size Serialize() would have, without making it.
  uint64_t SerializedSize() const;
  // The line end of the file's lines: "\r\n", "\n" or "\r".
  const std::string& LineEnd() const { return eol_; }
  Encoding encoding() const { return encoding_; }
  // Slots looked at in the key indexes so far: stays near one per lookup, whatever the names.
  uint64_t Probes() const { return probes_; }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Slot {              // one slot of a section's open-addressing key table
    uint64_t line = kEmpty;  // offset of the key's line in text_
    uint32_t hash = 0;
    int32_t edit = -1;  // index into edits_ once the key has been written
  };
  struct Section {
    std::string name;  // as the caller spelt it (for a section the file lacks)
    bool inFile = false;
    size_t header = 0;    // offset of the header line (inFile only)
    size_t insertAt = 0;  // offset just after the section's last non-blank line
    std::vector<Slot> table;
    size_t used = 0;
    std::vector<std::pair<std::string, std::string>> added;  // keys added to the section
    std::unordered_map<std::string, size_t> addedByName;     // lower-case name -> index in added
  };
  struct Edit {  // a key line's value replaced: text_[from, to) (the value) becomes value
    size_t from, to;
    std::string value;
    bool removed = false;  // the whole line [from, to) is dropped instead
  };

  Section* FindSection(const std::string& section) const;  // nullptr when missing
  void IndexSection(Section* s, size_t header) const;
  Slot* FindSlot(Section* s, std::string_view key, uint32_t hash) const;
  void AddSlot(Section* s, uint64_t line, uint32_t hash) const;
  template <class Piece>
  bool Emit(Piece&& piece) const;  // the changed text in the byte form, piece by piece
  bool Removed(const Slot& slot) const { return slot.edit >= 0 && edits_[static_cast<size_t>(slot.edit)].removed; }

  std::string text_;  // see TextEncoding.h for a UTF-16 file
  Encoding encoding_ = Encoding::Bytes;
  std::string oddTail_;
  size_t bodyStart_ = 0;  // after a UTF-8 mark, which stays in text_
  std::string eol_ = "\r\n";
  mutable uint64_t probes_ = 0;
  // Lazily built: mutable so that reading can index.
  mutable std::vector<Section> sections_;
  mutable std::unordered_map<std::string, int> sectionByName_;  // lower-case name -> index, -1 missing
  std::vector<Edit> edits_;
  std::unordered_set<size_t> erasedLines_;  // offsets of lines dropped by EraseKeys
};

}  // namespace ini
