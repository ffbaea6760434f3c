#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/log.h"

namespace host {

// Marks a user callback as under way. While one is, the host defers what would free memory a
// caller up the stack may still be using (a scene loaded "now" waits for the frame's
// scene-load point).
class CallbackScope {
 public:
  CallbackScope() { ++depth_; }
  ~CallbackScope() { --depth_; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
  static bool Active() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

// The one way the host calls user code: inside a CallbackScope, and whatever the callback
// throws is logged as "Exception in <owner>.<what>[: <message>]" and the caller carries on.
template <class F>
void CallGuarded(std::string_view owner, std::string_view what, F&& call) {
  CallbackScope scope;
  try {
    std::forward<F>(call)();
  } catch (const std::exception& e) {
    Log("Exception in " + std::string(owner) + "." + std::string(what) + ": " + e.what());
  } catch (...) {
    Log("Exception in " + std::string(owner) + "." + std::string(what));
  }
}

}  // namespace host
