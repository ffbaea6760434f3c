/*
 * Takes the view at start and fills it from a timer; a view destroyed meanwhile reads as null and
 * is skipped.
 */
#include "app/screens/test_native.h"

#include "app/screens/screen_services.h"
#include "framework/time/qz_time.h"

void TestNative::Start() {
  auto* ads = screens::CurrentServices().ads.get();
  view_ = ads ? ads->LastNativeView() : nullptr;
  QZTime::Add(QZ::VoidDelegate(this, &TestNative::FillNative), 5, 1);
}

void TestNative::FillNative() { screens::SetNative(view_.Get()); }
