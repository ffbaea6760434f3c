#pragma once
#include <string>

#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/ui/text.h"

namespace ui {

// Keeps a text inside its box, measured with the installed text layout: whatever another
// component writes (an ad's headline), it is broken at spaces into the lines the box holds (at
// most MaxLines, 0 for no limit beyond the box) and the last line that fits is cut with an
// ellipsis. The text as written is kept, so a box that grows shows more of it again.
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
  std::string source_;
  std::string fitted_;  // what this wrote last
  host::Vector2 fittedSize_{-1, -1};
  bool fittedOnce_ = false;
};

}  // namespace ui
