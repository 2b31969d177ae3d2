// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace platform {

// Classifies bytes of code page 932 strings and converts between that code page and Qt text
// through iconv. ToCp932 passes the text as UTF-8 to one shared converter, and FromCp932 comes
// back through a second; each is opened at first use and reset at the start of a run, so an
// earlier failure leaves no state behind. The byte walk has to begin at index 0, because a byte's
// kind depends on those before it: in 0x83 0x83 the first is Lead and the second Trail.
ByteKind ByteTypeAt(const char* bytes, int length, int pos) {
  int i = 0;
  while (i < pos) {
    const bool lead = IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < length;
    if (lead && i + 1 == pos) return ByteKind::Trail;
    i += lead ? 2 : 1;
  }
  return IsLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < length ? ByteKind::Lead : ByteKind::Single;
}

namespace {

// One converter per direction for the whole run; the program has a single UI thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Run(const char* in, size_t inLen, std::string* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out->clear();
    std::vector<char> buf(inLen * 4 + 16);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    while (true) {
      char* dst = buf.data();
      size_t dstLeft = buf.size();
      const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out->append(buf.data(), buf.size() - dstLeft);
      if (r != static_cast<size_t>(-1)) break;
      // Only a full buffer goes round again, with src and srcLeft already past what was converted.
      // An invalid or cut-off sequence ends the run and leaves the part before it in out.
      if (errno != E2BIG) return false;
    }
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    // A null source with a real destination writes out whatever the converter still holds back.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out->append(buf.data(), buf.size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToSjis() {
  static Converter c("CP932", "UTF-8");
  return c;
}
Converter& FromSjis() {
  static Converter c("UTF-8", "CP932");
  return c;
}

}  // namespace

std::string ToCp932(const QString& text, bool* ok) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  const bool good = ToSjis().Run(utf8.constData(), static_cast<size_t>(utf8.size()), &out);
  if (ok) *ok = good;
  // A partial result is dropped, so without ok a failure looks the same as empty text.
  return good ? out : std::string();
}

QString FromCp932(const char* bytes, int length) {
  std::string out;
  if (!FromSjis().Run(bytes, static_cast<size_t>(length), &out)) {
    // Keep what converted; an invalid sequence shows as the replacement character.
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())) + QChar(0xFFFD);
  }
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace platform
