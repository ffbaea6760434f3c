/*
 * Registers the fake view's SetNative with the host from a single source file.
 */
#include "tests/app/screens/screen_recorder.h"

HOST_METHODS(screens_test::FakeNativeView, HOST_METHOD(screens_test::FakeNativeView, SetNative))
