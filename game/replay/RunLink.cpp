/*
 * Carries a run inside a link. linkTo encodes the run and appends it to the site's address as
 * base64url; runBytesOf takes the text back out and returns raw bytes, which still have to go
 * through decodeRun. The address set at run time is shared by the whole process.
 */
#include "game/replay/RunLink.h"

#include <cstdlib>

namespace RunLink {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr const char* kDefaultSite = "https://play.vantorel.example/";

std::string& site() {
  static std::string s;
  return s;
}

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

}  // namespace

std::string siteAddress() {
  // An address set by the program wins over the environment variable, and an empty variable counts
  // as unset.
  if (!site().empty()) return site();
  const char* env = std::getenv("VANTOREL_SITE_URL");
  return env && *env ? env : kDefaultSite;
}

void setSiteAddress(std::string address) {
  // Whatever fragment the page was opened with is not part of the site's address.
  if (auto hash = address.find('#'); hash != std::string::npos) address.resize(hash);
  site() = std::move(address);
}

std::string base64url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 |
                       unsigned(uint8_t(bytes[i + 2]));
    for (int k = 18; k >= 0; k -= 6) out += kLetters[(v >> k) & 63];
  }
  const size_t rest = bytes.size() - i;
  // One byte left over gives two letters and two bytes give three, with zero bits filling the
  // last: FF becomes "_w".
  if (rest) {
    unsigned v = unsigned(uint8_t(bytes[i])) << 16;
    if (rest == 2) v |= unsigned(uint8_t(bytes[i + 1])) << 8;
    out += kLetters[(v >> 18) & 63];
    out += kLetters[(v >> 12) & 63];
    if (rest == 2) out += kLetters[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> fromBase64url(std::string_view text) {
  // A single letter left over holds only six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = valueOf(c);
    if (v < 0) return std::nullopt;
    // Old bits run off the top of acc harmlessly, as only the low `bits` bits are still waiting.
    // Those left at the end are the encoder's filling and are dropped.
    acc = (acc << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::string linkTo(const RunRecord& run) {
  return siteAddress() + "#run=" + base64url(encodeRun(run));
}

std::optional<std::string> runBytesOf(std::string_view link) {
  const size_t at = link.find("run=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view text = link.substr(at + 4);
  if (auto end = text.find('&'); end != std::string_view::npos) text = text.substr(0, end);
  return fromBase64url(text);
}

}  // namespace RunLink
