#pragma once
#include <string>
#include <string_view>
#include <utility>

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

// Logs the exception being handled (call only from a catch block) as "<failure>: <message>"
// for a standard exception, "<failure>" for anything else.
void LogCurrentException(std::string_view failure);

// The one way the system calls user code: inside a CallbackScope; whatever the callback
// throws is logged by LogCurrentException(failure()) and the caller carries on. The failure
// text is made only when needed. Returns false when the callback threw.
template <class Failure, class F>
bool CallGuardedAs(Failure&& failure, F&& call) {
  CallbackScope scope;
  try {
    std::forward<F>(call)();
    return true;
  } catch (...) {
    LogCurrentException(std::forward<Failure>(failure)());
    return false;
  }
}

// The host's form: failures are logged as "Exception in <owner>.<what>[: <message>]".
template <class F>
bool CallGuarded(std::string_view owner, std::string_view what, F&& call) {
  return CallGuardedAs(
      [&] { return "Exception in " + std::string(owner) + "." + std::string(what); },
      std::forward<F>(call));
}

}  // namespace host
