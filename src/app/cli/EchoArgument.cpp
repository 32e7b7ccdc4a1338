/*
 * Builds the quoted form of an argument in one pass. Plain ASCII is copied or escaped on the spot,
 * while PrintableSequence decides whether a byte from 0x80 up starts a character to copy whole; if
 * not, that byte alone is written in hex.
 */
#include "app/cli/EchoArgument.h"

namespace bm {
namespace {

// Bytes of the UTF-8 sequence starting at text[at] when it is a whole, shortest
// form of a printable character; 0 otherwise.
size_t PrintableSequence(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned int code = 0;
  // 0xc0 and 0xc1 could only start overlong forms, and bytes above 0xf4 only codes past 0x10ffff.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // Guards the reads below against a sequence cut off by the end of the text.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0u) != 0x80u) return 0;
    // Each further byte adds six bits: c3 a9 gives 3 << 6 | 0x29 = 0xe9.
    code = (code << 6) | (byte(at + i) & 0x3fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  // C1 controls: some terminals act on them as on ESC sequences.
  const bool c1Control = code >= 0x80 && code <= 0x9f;
  if (overlong || surrogate || c1Control || code > 0x10ffff) return 0;
  return length;
}

}  // namespace

std::string EchoArgument(std::string_view argument) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  int shown = 0;
  size_t at = 0;
  // An escape such as \x1b counts as one character.
  for (; at < argument.size() && shown < kEchoedCharacters; ++shown) {
    const auto c = static_cast<unsigned char>(argument[at]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (size_t length = c >= 0x80 ? PrintableSequence(argument, at) : 0; length > 0) {
      out.append(argument.substr(at, length));
      at += length;
      continue;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0fu];
    }
    ++at;
  }
  out += '"';
  // Bytes are left over only when the limit ended the loop.
  if (at < argument.size()) out += "...";
  return out;
}

}  // namespace bm
