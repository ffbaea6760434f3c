/*
 * Takes the view at start and fills it from a timer; a view gone by then reads as null and is
 * ignored.
 */
#include "app/screens/test_native.h"

#include "app/screens/screen_links.h"
#include "framework/time/qz_time.h"

void TestNative::Start() {
  const screens::Links& links = screens::CurrentLinks();
  view_ = links.lastNativeView ? links.lastNativeView() : nullptr;
  QZTime::Add(QZ::VoidDelegate(this, &TestNative::FillNative), 5, 1);
}

void TestNative::FillNative() { screens::SetNative(view_.Get()); }
