/*
 * Case-insensitive scheme checks, a loopback test that reads the host out of an http address, and
 * percent-encoding of values.
 */
#include "platform/web_address.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only text is lowered, so prefix must be given in lower case.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

// The host of an "http://" address: up to the first "/", "?" or "#", without user information
// and port; a bracketed IPv6 host keeps its brackets.
std::string HttpHost(std::string_view url) {
  std::string_view rest = url.substr(7);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (rest.empty()) return {};
  // A "[" with no "]" makes find return npos, and npos + 1 is 0, so the host comes out empty.
  size_t end = rest.front() == '[' ? rest.find(']') + 1 : rest.find(':');
  std::string host(rest.substr(0, end));
  for (char& c : host) c = Lower(c);
  return host;
}

}  // namespace

bool IsWebAddress(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

bool IsSecureOrLoopback(std::string_view url) {
  if (StartsWithNoCase(url, "https://")) return true;
  if (!StartsWithNoCase(url, "http://")) return false;
  const std::string host = HttpHost(url);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string UrlEncode(std::string_view value) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += char(c);
    } else {
      out += '%';
      // High nibble, then low: a space (0x20) becomes "%20".
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}
