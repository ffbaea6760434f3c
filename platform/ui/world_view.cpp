/*
 * Owns the single shared view; resetting assigns in place, so references from Main() stay valid.
 */
#include "platform/ui/world_view.h"

#include "platform/host/host.h"

namespace ui {
namespace {
WorldView g_view;
void ResetView() { g_view = WorldView{}; }
}  // namespace

WorldView& WorldView::Main() {
  static const bool registered = (host::Host::AddStaticReset(&ResetView), true);
  (void)registered;
  return g_view;
}

}  // namespace ui
