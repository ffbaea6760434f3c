#pragma once

namespace ui {

// The keys the user interface reacts to. Letters are their lower-case character ('a' to 'z').
enum class Key : int { Other = 0, Tab = '\t', Enter = '\r', Escape = 27, Space = ' ' };

constexpr Key Letter(char lowerCase) { return static_cast<Key>(lowerCase); }

struct KeyPress {
  Key key = Key::Other;
  bool shift = false;
};

}  // namespace ui
