/*
 * Rethrows the exception in flight so its handlers can tell standard exceptions, which carry text,
 * from others.
 */
#include "platform/host/callback_guard.h"

#include <exception>

#include "platform/host/log.h"

namespace host {

void LogCurrentException(std::string_view failure) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log(std::string(failure) + ": " + e.what());
  } catch (...) {
    Log(failure);
  }
}

}  // namespace host
