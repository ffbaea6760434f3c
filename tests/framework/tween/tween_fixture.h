#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/qz_object.h"
#include "framework/time/qz_time.h"
#include "framework/tween/qz_tweens.h"
#include "tests/support/host_fixture.h"

// A fresh host with the time service; callbacks that note "<value>@<frame>" and "done@<frame>";
// wrappers and scene objects placed where a test wants them.
//
// A tween made between frames joins the time service at the end of frame 1 and first runs in
// frame 2.
class TweenFixture : public testing_support::HostFixture {
 protected:
  using Journal = std::vector<std::string>;
  using Space = QZTime::TimeSpaceType;
  using E = QZ::EaseType;

  void SetUp() override {
    HostFixture::SetUp();
    QZTime::Singleton();
  }

  void Record(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(H().FrameCount()));
  }
  static std::string Text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
  }
  QZ::FloatDelegate Progress() {
    return QZ::FloatDelegate::FromClosure([this](float v) {
      Record(Text(v));
      values.push_back(v);
    });
  }
  QZ::VoidDelegate Done(const std::string& label = "done") {
    return QZ::VoidDelegate::FromClosure([this, label] { Record(label); });
  }

  QZObject* MakeWrapper(host::Vector3 at = {}) {
    host::SceneObject* o = H().CreateObject("wrapper");
    o->transform().LocalPosition(at);
    return o->AddComponent<QZObject>();
  }
  host::SceneObject* MakeObject(host::Vector3 at = {}) {
    host::SceneObject* o = H().CreateObject("object");
    o->transform().LocalPosition(at);
    return o;
  }
  std::size_t Timers() { return QZTime::Singleton()->TimerCount(); }

  Journal journal;
  std::vector<float> values;
};
