#pragma once
#include <string>

namespace host {

// A packaged text file: its name and its whole text.
struct TextAsset {
  std::string name;
  std::string text;
};

}  // namespace host
