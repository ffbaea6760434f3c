#include "platform/host/prefs_text.h"

#include <climits>
#include <exception>
#include <utility>

namespace host {
namespace {

using nlohmann::json;

// Only ints and strings directly in the top-level object are kept.
class PrefsReader {
 public:
  explicit PrefsReader(PrefsText& out) : out_(out) {}

  bool null() { return Foreign(); }
  bool boolean(bool) { return Foreign(); }
  bool number_integer(json::number_integer_t v) {
    if (depth_ != 1) return Foreign();
    if (v < INT_MIN || v > INT_MAX) return Foreign();
    out_.values[key_] = static_cast<int>(v);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    if (depth_ != 1) return Foreign();
    if (v > static_cast<json::number_unsigned_t>(INT_MAX)) return Foreign();
    out_.values[key_] = static_cast<int>(v);
    return true;
  }
  bool number_float(json::number_float_t, const std::string&) { return Foreign(); }
  bool string(std::string& v) {
    if (depth_ != 1) return Foreign();
    out_.values[key_] = std::move(v);
    return true;
  }
  bool binary(json::binary_t&) { return Foreign(); }
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return Open();
  }
  bool key(std::string& k) {
    if (depth_ == 1) key_ = std::move(k);
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) { return depth_ == 0 ? Foreign() : Open(); }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    out_.error = ShortenedText(e.what(), 300);
    return false;
  }

 private:
  // A value that is not a preference: at the top it ends the parse, in the object it is dropped,
  // deeper it belongs to a value already dropped.
  bool Foreign() {
    if (depth_ == 0) {
      out_.notObject = true;
      return false;
    }
    if (depth_ == 1) Drop();
    return true;
  }
  bool Open() {
    if (depth_ == 1) Drop();
    ++depth_;
    return true;
  }
  void Drop() {
    out_.values.erase(key_);
    if (out_.droppedNames.size() < 8) out_.droppedNames.push_back(key_);
    ++out_.droppedCount;
  }

  PrefsText& out_;
  std::size_t depth_ = 0;  // 1 inside the top-level object
  std::string key_;
};

}  // namespace

std::string ShortenedText(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const std::size_t total = text.size();
  text.resize(limit);
  return text + "... (" + std::to_string(total) + " bytes)";
}

PrefsText ReadPrefsText(std::string_view text) {
  PrefsText out;
  PrefsReader reader(out);
  bool parsed = false;
  try {
    parsed = json::sax_parse(text, &reader);
  } catch (const std::exception& e) {  // out of memory, or anything else the parser throws
    out.error = ShortenedText(e.what(), 300);
  }
  if (!parsed && !out.notObject && out.error.empty()) out.error = "unreadable";
  if (!out.error.empty() || out.notObject) {
    out.values = json::object();
    out.droppedCount = 0;
    out.droppedNames.clear();
  }
  return out;
}

}  // namespace host
