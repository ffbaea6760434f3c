#pragma once
// A small screen with known colours, rendered by the real renderer, for capture tests here and
// in tests/app/capture. Header only: each test binary compiles its own .cpp files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

#include "platform/capture/capture_queue.h"
#include "platform/capture/gallery.h"
#include "platform/capture/share_request.h"
#include "platform/host/atomic_file.h"
#include "platform/host/log.h"
#include "platform/render/image_file.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace capture_test {

namespace fs = std::filesystem;
using host::Color32;

// The screen: four flat quadrants, and a magenta block in the middle standing for the result
// controls that must never be in a picture.
inline constexpr int kWidth = 96, kHeight = 208;
inline constexpr Color32 kTopLeft{200, 40, 40}, kTopRight{40, 200, 40}, kBottomLeft{40, 40, 200},
    kBottomRight{230, 230, 230}, kControls{255, 0, 255};

inline Color32 Expected(int x, int y, int width = kWidth, int height = kHeight) {
  const bool left = x < width / 2, top = y < height / 2;
  return top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
}

inline bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels far enough from the quadrant edges for JPEG's 16 x 16 blocks to be flat.
inline std::vector<std::pair<int, int>> ProbePoints(int width = kWidth, int height = kHeight) {
  return {{width / 4, height / 4}, {3 * width / 4, height / 4}, {width / 4, 3 * height / 4},
          {3 * width / 4, 3 * height / 4}, {4, 4}, {width - 5, height - 5}};
}

// Log lines that start with `prefix`.
inline std::size_t CountPrefix(const host::LogCapture& log, std::string_view prefix) {
  std::size_t n = 0;
  for (const std::string& line : log.Lines()) n += line.rfind(prefix, 0) == 0;
  return n;
}

class CaptureFixture : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    char pattern[] = "/tmp/capture-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    H().Screen().width = kWidth;
    H().Screen().height = kHeight;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    capture::Gallery::SetFolder(dir_ / "Pictures");
    capture::SetCacheFolder(dir_ / "cache");
    BuildScene();
  }
  void TearDown() override {
    capture::CaptureQueue::Shared().WaitIdle(std::chrono::seconds(10));
    host::file_faults::Clear();
    renderer_.reset();
    HostFixture::TearDown();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Steps one frame, then lets the writer finish and its results arrive.
  void StepAndFinish() {
    Step(1.0f / 60);
    ASSERT_TRUE(capture::CaptureQueue::Shared().WaitIdle(std::chrono::seconds(10)));
  }

  void BuildScene() {
    host::SceneObject* canvas = H().CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    const float w = kWidth / 2.0f, h = kHeight / 2.0f;
    Block(canvas, -w / 2, h / 2, w, h, kTopLeft);
    Block(canvas, w / 2, h / 2, w, h, kTopRight);
    Block(canvas, -w / 2, -h / 2, w, h, kBottomLeft);
    Block(canvas, w / 2, -h / 2, w, h, kBottomRight);
    controls_ = &Block(canvas, 0, 0, 32, 32, kControls)->sceneObject();
  }

  ui::Image* Block(host::SceneObject* parent, float x, float y, float w, float h, Color32 c) {
    host::SceneObject* o = H().CreateObject("Block");
    o->SetParent(parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->SizeDelta({w, h});
    rt->AnchoredPosition({x, y});
    auto* image = o->AddComponent<ui::Image>();
    image->Color(host::ToColor(c));
    return image;
  }

  // The files directly in `folder` (hidden ones too), sorted.
  static std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static ui::Texture Decode(const fs::path& file) {
    std::string error;
    std::optional<ui::Texture> t = render::LoadImageFile(file.string(), &error);
    EXPECT_TRUE(t.has_value()) << file << ": " << error;
    return t ? std::move(*t) : ui::Texture();
  }

  // Checks a decoded picture of the whole screen against the quadrants.
  static void ExpectScreen(const ui::Texture& t, int tolerance, bool controlsShown) {
    ASSERT_EQ(t.Width(), kWidth);
    ASSERT_EQ(t.Height(), kHeight);
    for (auto [x, y] : ProbePoints())
      EXPECT_TRUE(Near(t.GetPixel(x, y), Expected(x, y), tolerance)) << "at " << x << "," << y;
    EXPECT_EQ(Near(t.GetPixel(kWidth / 2, kHeight / 2), kControls, tolerance + 20), controlsShown);
  }

  fs::path dir_;
  std::unique_ptr<render::Renderer> renderer_;
  host::SceneObject* controls_ = nullptr;
};

}  // namespace capture_test
