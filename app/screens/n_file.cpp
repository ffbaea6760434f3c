/*
 * Splits text assets into lines and draws random strings from one generator shared by all callers.
 */
#include "app/screens/n_file.h"

#include <chrono>

std::mt19937 NFile::rng{static_cast<std::mt19937::result_type>(
    std::chrono::system_clock::now().time_since_epoch().count())};

std::vector<std::string> NFile::TextAssetToList(const host::TextAsset& textAsset) {
  std::vector<std::string> pieces;
  std::string_view rest = textAsset.text;
  for (;;) {
    const std::size_t cut = rest.find('\n');
    // With no line feed left the count is npos, which takes the whole rest. "a\n" gives "a" and
    // "", and a carriage return stays in its piece.
    pieces.emplace_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return pieces;
}

std::string NFile::RandomString(int length, std::string_view chars) {
  if (length < 1 || chars.empty()) return {};
  // Both bounds are inclusive, hence size minus 1; the check above keeps that from wrapping.
  std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
  std::string out(static_cast<std::size_t>(length), '\0');
  for (char& c : out) c = chars[pick(rng)];
  return out;
}
