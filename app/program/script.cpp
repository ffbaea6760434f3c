/*
 * Turns the text of a script into a list of timed steps, or into one message about the first thing
 * wrong. LoadScript reads the file and hands its text to ParseScript, which cuts it into lines,
 * has Tokenise split each into words, and checks the words against the command named. Nothing is
 * kept between calls, and a script with an error yields no steps at all.
 */
#include "app/program/script.h"

#include <charconv>
#include <cmath>

#include "platform/host/regular_file.h"

namespace program {
namespace {

// Splits a line into words; a word in double quotes may hold spaces. Sets `quoted` per word.
bool Tokenise(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
              std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // A quote opens quoted text only at the start of a word: ab"c is one plain word with the quote
    // in it. An empty pair of quotes still gives a word, an empty one.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash at the end of the line leaves the text unclosed, so it is reported as
          // unterminated quoted text.
          if (i >= line.size()) break;
          const char e = line[i++];
          if (e != '"' && e != '\\') {
            error = std::string("unknown escape \\") + e;
            return false;
          }
          word += e;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "text after a closing quote";
        return false;
      }
      words.push_back(std::move(word));
      quoted.push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
      words.push_back(std::move(word));
      quoted.push_back(false);
    }
  }
  return true;
}

// The whole word must be a number from 0 to 1e7; from_chars also reads inf and nan, which isfinite
// turns away. `out` is set only on success.
bool ParseSeconds(const std::string& text, double& out) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0 || v > 1e7) return false;
  out = v;
  return true;
}

// False for text such as 3x, +3 or a number too large for int; the caller then treats the word as
// a string. `out` can change even on failure (3x leaves 3 in it), so it counts only when the
// result is true.
bool ParseWholeInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string* error) {
  Script script;
  int lineNo = 0;
  double last = 0;
  std::size_t pos = 0;
  auto fail = [&](const std::string& what) -> std::optional<Script> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  // The <= lets what follows the last newline count as a line, even when it is empty. For two
  // one-letter lines with a newline between them, pos goes 0, 2, then 4, past the size of 3, which
  // ends the loop.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string why;
    if (!Tokenise(line, words, quoted, why)) return fail(why);
    if (words.empty() || (!quoted[0] && words[0][0] == '#')) continue;
    if (words[0] != "at" || quoted[0]) return fail("a step starts with 'at SECONDS'");
    if (words.size() < 3) return fail("a step needs a time and a command");
    ScriptStep step;
    step.line = lineNo;
    step.text = std::string(line);
    while (!step.text.empty() && (step.text.back() == '\r' || step.text.back() == ' ')) step.text.pop_back();
    if (!ParseSeconds(words[1], step.at)) return fail("bad time '" + words[1] + "'");
    // Equal times pass, and such steps keep their written order.
    if (step.at < last) return fail("time " + words[1] + " is before the previous step's");
    last = step.at;
    const std::string& command = words[2];
    // Cannot wrap below zero: fewer than three words were refused above.
    const std::size_t args = words.size() - 3;
    auto wantArgs = [&](std::size_t n) { return args == n; };
    if (command == "click") {
      if (!wantArgs(1)) return fail("click needs one control name");
      step.kind = ScriptStep::Kind::Click;
    } else if (command == "key") {
      if (!wantArgs(1)) return fail("key needs one key name");
      if (words[3] != "escape") return fail("unknown key '" + words[3] + "' (known: escape)");
      step.kind = ScriptStep::Kind::Key;
    } else if (command == "shot") {
      if (!wantArgs(1) || words[3].empty()) return fail("shot needs one file name");
      step.kind = ScriptStep::Kind::Shot;
    } else if (command == "expect-log") {
      if (!wantArgs(1)) return fail("expect-log needs one line (in double quotes when it has spaces)");
      step.kind = ScriptStep::Kind::ExpectLog;
    } else if (command == "expect-pref") {
      if (!wantArgs(2)) return fail("expect-pref needs a key and a value");
      step.kind = ScriptStep::Kind::ExpectPref;
      step.second = words[4];
      // Quotes choose the comparison: a bare 3 is held as an int, a quoted "3" stays text.
      // `second` keeps the word in both cases, as messages print it.
      step.secondIsInt = !quoted[4] && ParseWholeInt(words[4], step.intValue);
    } else if (command == "quit") {
      if (!wantArgs(0)) return fail("quit takes nothing");
      step.kind = ScriptStep::Kind::Quit;
    } else {
      return fail("unknown command '" + command + "'");
    }
    if (args >= 1) step.first = words[3];
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> LoadScript(const std::string& path, std::string* error) {
  // A path the user gave: a link to a script is fine; a folder, FIFO or device is not a script.
  std::string text, why;
  if (host::ReadRegularFile(path, kMaxScriptBytes, text, why, host::FileLinks::kFollow) != host::ReadStatus::kOk) {
    if (error) *error = path + ": cannot be read (" + why + ")";
    return std::nullopt;
  }
  auto script = ParseScript(text, &why);
  if (!script && error) *error = path + ": " + why;
  return script;
}

}  // namespace program
