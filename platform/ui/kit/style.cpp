/*
 * Keeps one process-wide style, handed out by reference, so a reference held across SetStyle shows
 * the new values.
 */
#include "platform/ui/kit/style.h"

#include "platform/host/host.h"

namespace ui::kit {
namespace {

Style& Current() {
  static Style style;
  return style;
}
void Reset() { Current() = Style{}; }

}  // namespace

const Style& CurrentStyle() { return Current(); }

void SetStyle(const Style& style) {
  // The static makes the reset register once, however often the style is set.
  static const bool registered = (host::Host::AddStaticReset(&Reset), true);
  (void)registered;
  Current() = style;
}

}  // namespace ui::kit
