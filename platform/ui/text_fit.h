#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/ui/text.h"

namespace ui {

// Keeps a text inside its box, measured with the installed text layout: whatever another
// component writes (an ad's headline), it is broken at spaces into the lines the box holds (at
// most MaxLines, 0 for no limit beyond the box) and the last line that fits is cut with an
// ellipsis. The text as written is kept, so a box that grows shows more of it again. The last
// few fits are remembered, so a label that cycles through a few texts (a "LOADING..." whose
// dots come and go) is measured once per text, not on every change.
class TextFit : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(TextFit, host::Behaviour)

  int maxLines = 0;

  // Refits now when the content or the box changed since the last fit.
  void Refit();
  void Update() override { Refit(); }
  // The text as written, before fitting.
  const std::string& Source() const { return source_; }

  // `text` broken into lines no wider than `size.x` and no more than fit in `size.y` (and at
  // most `maxLines` when above 0) for `label`'s font.
  static std::string Fit(const Text& label, const std::string& text, host::Vector2 size, int maxLines);
  // The extent (width, height) of `text` laid out unbroken for `label`'s font.
  static host::Vector2 Measure(const Text& label, const std::string& text);

 private:
  // A fit as it was made: the text as written, the box and the font it was fitted for.
  struct Remembered {
    std::string source, fitted, font;
    host::Vector2 size{-1, -1};
    int fontSize = 0, maxLines = 0;
    float lineSpacing = 0;
    FontStyle style = FontStyle::Normal;
  };
  const Remembered* Recall(const Text& label, host::Vector2 size) const;

  std::string source_;
  std::string fitted_;  // what this wrote last
  host::Vector2 fittedSize_{-1, -1};
  bool fittedOnce_ = false;
  std::array<Remembered, 4> recent_;
  std::size_t nextRecent_ = 0;
};

}  // namespace ui
