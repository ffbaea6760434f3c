#pragma once
#include <string>

#include "platform/host/component.h"
#include "platform/ui/text.h"

namespace scenes {

// Keeps a text element within `maxLines` lines of its width: whatever another component writes
// (an ad's headline and body), it is broken at spaces and the last line that fits is cut with an
// ellipsis. Refits only when the content changes.
class FitText : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(FitText, host::Behaviour)

  int maxLines = 1;

  void Update() override;

  // `text` broken into at most `maxLines` lines no wider than `width` for `label`'s font.
  static std::string Fit(const ui::Text& label, const std::string& text, float width, int maxLines);

 private:
  std::string fitted_;  // what this wrote last
};

}  // namespace scenes
