/*
 * Resets the host before and after a test, so no state leaks into the next one.
 */
#include "tests/support/host_fixture.h"

namespace testing_support {

void HostFixture::SetUp() { host::Host::ResetForTests(); }

void HostFixture::TearDown() { host::Host::ResetForTests(); }

void HostFixture::Step(float seconds, int frames) {
  for (int i = 0; i < frames; ++i) H().Step(seconds);
}

}  // namespace testing_support
