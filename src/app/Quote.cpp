/*
 * Escapes text for a message; max counts raw bytes before escaping, so each kept byte may grow to
 * four, as a quote becomes \x22.
 */
#include "app/Quote.h"

std::string Quote(std::string_view raw, std::size_t max) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : raw.substr(0, max)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  if (raw.size() > max) out += "...";
  return out;
}
