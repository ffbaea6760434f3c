#pragma once
#include <functional>
#include <string>

#include "platform/host/component.h"
#include "platform/ui/event_handlers.h"

namespace ads {

// Makes a UI object a link to an ad's page: a click opens the page through the host's URL
// opener and then runs the ad's click report. Re-targeting replaces both, so an object reused
// for another ad never keeps the old one's link.
class AdClickTarget : public host::Behaviour, public ui::PointerClickHandler {
  HOST_COMPONENT_NO_METHODS(AdClickTarget, host::Behaviour)

  AdClickTarget() = default;

  void Target(std::string url, std::function<void()> onClick = {}) {
    url_ = std::move(url);
    onClick_ = std::move(onClick);
  }
  const std::string& Url() const { return url_; }

  // The same path a pointer click takes.
  void Click();
  void OnPointerClick(ui::PointerEventData&) override { Click(); }

 private:
  std::string url_;
  std::function<void()> onClick_;
};

}  // namespace ads
