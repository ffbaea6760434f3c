#pragma once
#include <vector>

#include "platform/host/delegate.h"

namespace ads {

// An SDK event: the handlers subscribed to it, called in the order added. Handlers bound to a
// component are weak (a destroyed subscriber is not called).
template <class... A>
class AdEvent {
 public:
  using Handler = host::Delegate<void(A...)>;

  AdEvent& operator+=(const Handler& h) {
    handlers_.push_back(h);
    return *this;
  }
  // Removes the first handler equal to `h`.
  AdEvent& operator-=(const Handler& h) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (*it == h) {
        handlers_.erase(it);
        break;
      }
    return *this;
  }
  std::size_t HandlerCount() const { return handlers_.size(); }

  // Runs the handlers as they were when the call began: one that subscribes or unsubscribes
  // changes the list for the next event only. A handler may destroy the object that owns this
  // event: the copy keeps the walk valid.
  void Invoke(A... args) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace ads
