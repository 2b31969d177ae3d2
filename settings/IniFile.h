#pragma once
// Our reader and writer of the INI-style settings file. A file is held as its lines, exactly
// as they stand, so that everything the program does not own survives every write.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ini {

// Decimal with optional blanks and sign, or hexadecimal after "0x", "$" or "x" (either case).
// Anything else, or a value beyond 32 bits, gives the default.
int32_t StrToIntDef(const std::string& text, int32_t def);

class IniFile {
 public:
  IniFile() = default;
  // Parses the bytes of a file; never fails.
  static IniFile Parse(const std::string& bytes);

  // The value of a key (surrounding blanks removed), or nothing when the section or the key is
  // missing. Section and key names match without regard to letter case.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;

  // Replaces the key's value where it stands, or adds the key at the end of its section, or
  // adds the section at the end of the file. Written lines end in CR LF.
  void Write(const std::string& section, const std::string& key, const std::string& value);
  // Removes every line of the key from the section; the section itself stays.
  void Erase(const std::string& section, const std::string& key);

  std::string Serialize() const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n" or "" for a last line without one
  };
  int FindSection(const std::string& section) const;  // index of the header line, or -1
  int SectionEnd(int header) const;                     // index of the next header or size
  std::vector<Line> lines_;
};

enum class LoadResult { Loaded, Missing, Unreadable };

// Reads the whole file. A missing file gives an empty IniFile; so does one that cannot be read
// (a directory, no permission), reported as Unreadable.
LoadResult LoadFile(const std::string& path, IniFile* out);

// Replaces the file atomically: a temporary file in the same folder, written, flushed and
// synced, then renamed over the old one. On failure the old file is untouched.
bool SaveFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace ini
