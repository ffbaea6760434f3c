/*
 * Decides which URLs are accepted and writes them in two forms, one for the system and one for the
 * log. Openers call IsAcceptableUrl first and log a refused URL only through UrlForLog. The
 * recording opener keeps the accepted text as it came, without the system encoding.
 */
#include "platform/host/url_opener.h"

#include <array>

#include "platform/host/log.h"

namespace host {
namespace {

// Folds only A-Z, whatever the locale; `lower` must already be in lower case.
bool IsLowerCaseOf(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool IsAcceptableUrl(std::string_view url) {
  if (url.empty() || url.front() == '-') return false;
  // Printable ASCII only: a proper URL percent-encodes everything else, and this refuses
  // spaces, control characters and the look-alike or invisible characters of other scripts.
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = url.substr(0, colon);
  constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "market"};
  bool known = false;
  for (std::string_view s : kSchemes) known = known || IsLowerCaseOf(scheme, s);
  if (!known) return false;
  // Every accepted scheme names an authority: "scheme://" and something after it.
  std::string_view rest = url.substr(colon + 1);
  return rest.size() > 2 && rest.substr(0, 2) == "//";
}

std::string EncodeUrlForSystem(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // '%' is not in this set, so existing escapes pass through unchanged and encoding a second time
  // alters nothing.
  static constexpr std::string_view kEncoded = "$`;|'\"<>\\{}^";
  std::string text;
  text.reserve(url.size());
  for (unsigned char c : url) {
    if (kEncoded.find(static_cast<char>(c)) == std::string_view::npos) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      // The unsigned byte keeps both indexes within 0 to 15: '$' is 0x24 and becomes "%24".
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  return text;
}

std::string UrlForLog(std::string_view url) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  const std::string_view shown = url.substr(0, kMaxLoggedUrlBytes);
  text.reserve(shown.size());
  for (unsigned char c : shown) {
    // The backslash is escaped too, so a literal "\x0a" in a URL cannot be mistaken for an escaped
    // line break.
    if (c > 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  // The limit counts input bytes, so with every byte escaped the text can grow to four times that;
  // the number logged is the full URL's size.
  if (url.size() > shown.size()) text += "... (" + std::to_string(url.size()) + " bytes)";
  return text;
}

bool RecordingUrlOpener::Open(std::string_view url) {
  if (!IsAcceptableUrl(url)) {
    Log("URL refused: " + UrlForLog(url));
    return false;
  }
  Log("Open URL: " + UrlForLog(url));
  opened_.emplace_back(url);
  return true;
}

}  // namespace host
