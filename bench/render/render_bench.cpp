// The camera effect chain and the camera blit on a 1080 x 2340 framebuffer, each beside its
// baseline measured in the same run: memcpy of the frame, and OpenCV doing the same work in its
// usual way (single-threaded and with its default threads). A table of ms and ratios follows
// the benchmark output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "platform/host/cpu_features.h"
#include "platform/host/host.h"
#include "platform/render/camera.h"
#include "platform/render/dark_color_effect.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/effect_chain.h"
#include "platform/render/effect_kernels.h"
#include "platform/render/electric_gradient_effect.h"
#include "platform/render/framebuffer.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/painter.h"
#include "platform/render/pixel.h"
#include "app/demo/sample_picture.h"
#include "platform/render/text_rasterizer.h"
#include "platform/render/texture_cache.h"
#include "platform/render/turn_scale.h"
#include "platform/ui/texture.h"

#if QZ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 1080, kHeight = 2340;
constexpr int kCameraWidth = 1280, kCameraHeight = 720;

render::Framebuffer& Frame() {
  static render::Framebuffer fb(kWidth, kHeight);
  static bool filled = false;
  if (!filled) {
    const ui::Texture photo = demo::sample::HandPhoto(kWidth, kHeight);
    std::memcpy(static_cast<void*>(fb.Pixels()), photo.Pixels().data(), fb.PixelCount() * 4);
    filled = true;
  }
  return fb;
}

const std::shared_ptr<const ui::Texture>& CameraFrame() {
  static const std::shared_ptr<const ui::Texture> t =
      std::make_shared<ui::Texture>(demo::sample::ColourScene(kCameraWidth, kCameraHeight));
  return t;
}

// The camera picture turned 90 degrees and scaled to fill the screen, keeping its aspect: the
// long side of the frame runs down the screen and the sides are cropped.
render::Quad CameraQuad() {
  const float scale = std::max(static_cast<float>(kWidth) / kCameraHeight,
                               static_cast<float>(kHeight) / kCameraWidth);
  const float w = kCameraHeight * scale, h = kCameraWidth * scale;  // on screen, after the turn
  const float left = (kWidth - w) / 2, top = (kHeight - h) / 2;
  // The frame's right edge faces up: s runs bottom to top, t runs left to right... turned clockwise.
  return {{left + w, top + h}, {0, -h}, {-w, 0}};
}

struct Effects {
  CamFX_Colors_GrayScale gray;
  CamFX_Colors_ElectricGradient gradient;
  CamFX_Colors_DarkColor dark;
  std::vector<const render::ImageEffect*> List() const { return {&gray, &gradient, &dark}; }
};

void BM_Memcpy(benchmark::State& state) {
  const render::Framebuffer& fb = Frame();
  std::vector<std::uint32_t> out(fb.PixelCount());
  for (auto _ : state) {
    std::memcpy(out.data(), fb.Pixels(), fb.PixelCount() * 4);
    benchmark::ClobberMemory();
  }
}

// One frame's work: compile the enabled chain (table of 256) and run the fused pass in place.
void RunChain(benchmark::State& state, const Effects& fx) {
  render::Framebuffer& fb = Frame();
  const auto list = fx.List();
  for (auto _ : state) {
    render::EffectChain chain;
    chain.Compile(list);
    chain.Apply(fb.Pixels(), fb.PixelCount());
    benchmark::ClobberMemory();
  }
}

void BM_EffectChain(benchmark::State& state) {
  RunChain(state, Effects{});
  state.SetLabel(render::kernels::MapLuminanceVersion());
}

// The same table pass forced onto the generic x86-64 version.
void BM_EffectChainGeneric(benchmark::State& state) {
  render::Framebuffer& fb = Frame();
  Effects fx;
  render::EffectChain chain;
  chain.Compile(fx.List());
  for (auto _ : state) {
    render::kernels::MapLuminanceGeneric(fb.Pixels(), fb.PixelCount(), chain.Table().data());
    benchmark::ClobberMemory();
  }
}

// A chain whose first effect needs the full colour (grayscale at fade 0.5): the per-pixel path,
// still one pass, for comparison with the table path.
void BM_EffectChainPerPixel(benchmark::State& state) {
  Effects fx;
  fx.gray.fade = 0.5f;
  RunChain(state, fx);
}

void BM_CameraBlit(benchmark::State& state) {
  render::Framebuffer& fb = Frame();
  const auto& cam = CameraFrame();
  const render::Quad quad = CameraQuad();
  render::TextureCache textures;  // kept across frames, as the renderer does
  for (auto _ : state) {
    render::Painter painter(fb, &textures);  // a new frame: the sampling plan is made again
    painter.DrawTexture(quad, cam);
    benchmark::ClobberMemory();
  }
  state.SetLabel(render::TurnScaleVersion());
}

// The same blit forced onto the generic x86-64 kernel, from a plan made each frame as the
// painter does, in the renderer's strips of 64 rows.
void BM_CameraBlitGeneric(benchmark::State& state) {
  render::Framebuffer& fb = Frame();
  const auto& cam = CameraFrame();
  const render::Quad q = CameraQuad();
  const render::PixelRect box = render::CoveredPixels(q, kWidth, kHeight);
  // CameraQuad's framebuffer-to-texel map: texel x = a * fy + b, texel y = c * fx + d.
  const double h = -q.axisS.y, w = -q.axisT.x, top = q.origin.y - h, left = q.origin.x - w;
  const double a = -kCameraWidth / h, b = kCameraWidth * (top + h) / h;
  const double c = kCameraHeight / w, d = -kCameraHeight * left / w;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cam->Pixels().data());
  for (auto _ : state) {
    const render::TurnScalePlan plan = render::PlanTurnScale(a, b, c, d, box.x, box.y, box.width, box.height,
                                                             kCameraWidth, kCameraHeight);
    for (int y = 0; y < box.height; y += 64)
      render::TurnScaleGeneric(plan, bytes, kCameraWidth * 4, 0, y, box.width, std::min(64, box.height - y),
                               fb.Pixels() + static_cast<std::size_t>(box.y + y) * kWidth + box.x, kWidth);
    benchmark::ClobberMemory();
  }
}

// The camera picture through the grey chain, in the renderer's strips of 64 rows from a plan
// made each frame: resampled in colour then looked up (two passes), or its luminance alone
// resampled and looked up as it goes (one pass).
void GreyStrips(benchmark::State& state, bool onePass) {
  render::Framebuffer& fb = Frame();
  const auto& cam = CameraFrame();
  const render::Quad q = CameraQuad();
  const render::PixelRect box = render::CoveredPixels(q, kWidth, kHeight);
  const double h = -q.axisS.y, w = -q.axisT.x, top = q.origin.y - h, left = q.origin.x - w;
  const double a = -kCameraWidth / h, b = kCameraWidth * (top + h) / h;
  const double c = kCameraHeight / w, d = -kCameraHeight * left / w;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cam->Pixels().data());
  const render::LumaSource luma{render::LumaSource::Kind::Rgba, bytes, kCameraWidth * 4};
  Effects fx;
  render::EffectChain chain;
  chain.Compile(fx.List());
  const std::uint32_t* table = chain.Table().data();
  for (auto _ : state) {
    const render::TurnScalePlan plan = render::PlanTurnScale(a, b, c, d, box.x, box.y, box.width, box.height,
                                                             kCameraWidth, kCameraHeight);
    for (int y = 0; y < box.height; y += 64) {
      const int rows = std::min(64, box.height - y);
      std::uint32_t* out = fb.Pixels() + static_cast<std::size_t>(box.y + y) * kWidth + box.x;
      if (onePass && render::TurnScaleThroughTable(plan, luma, 0, y, box.width, rows, out, kWidth, table)) continue;
      render::TurnScale(plan, bytes, kCameraWidth * 4, 0, y, box.width, rows, out, kWidth);
      for (int r = 0; r < rows; ++r)
        render::kernels::MapLuminance(out + static_cast<std::size_t>(r) * kWidth, static_cast<std::size_t>(box.width),
                                      table);
    }
    benchmark::ClobberMemory();
  }
}
void BM_GreyTwoPass(benchmark::State& state) {
  GreyStrips(state, false);
  state.SetLabel(std::string(render::TurnScaleVersion()) + " + " + render::kernels::MapLuminanceVersion());
}
void BM_GreyOnePass(benchmark::State& state) {
  GreyStrips(state, true);
  state.SetLabel(render::TurnScaleThroughTableVersion());
}

// A whole frame of the scan screen through the renderer: the camera picture turned and scaled
// to fill, the three effects, then the overlay: three translucent buttons with labels and a
// caption. The argument is the renderer's strip height in rows.
class ScanScreen : public render::SceneDrawer {
 public:
  std::shared_ptr<const ui::Texture> camera = CameraFrame();
  render::TextRasterizer text;
  void Record(render::DrawList& cam, render::DrawList& overlay, const render::Camera*) override {
    cam.Image(CameraQuad(), camera);
    render::TextStyle label;
    label.size = 48;
    label.alignment = render::TextAnchor::MiddleCenter;
    label.color = {1, 1, 1, 1};
    const char* names[] = {"SAVE", "SHARE", "SCAN AGAIN"};
    for (int i = 0; i < 3; ++i) {
      const float x = 60.0f + static_cast<float>(i) * 330.0f;
      overlay.Fill(render::Quad::FromPixelRect(x, 2000, 300, 140), {0.1f, 0.5f, 0.9f, 0.85f});
      overlay.Text(text.Lay(label, names[i], {x, 2000, 300, 140}), label.color);
    }
    overlay.Text(text.Lay(label, "X-RAY SCANNER", {0, 120, kWidth, 100}), label.color);
  }
};

void ScanFrame(benchmark::State& state, bool greyFastPath) {
  host::Host::ResetForTests();
  host::Host& h = host::Host::Instance();
  h.Screen().width = kWidth;
  h.Screen().height = kHeight;
  host::SceneObject* cam = h.CreateObject("Main Camera");
  cam->AddComponent<render::Camera>();
  cam->AddComponent<CamFX_Colors_GrayScale>();
  cam->AddComponent<CamFX_Colors_ElectricGradient>();
  cam->AddComponent<CamFX_Colors_DarkColor>();
  render::Renderer renderer(std::make_unique<ScanScreen>());
  renderer.StripRows(static_cast<int>(state.range(0)));
  renderer.GreyFastPath(greyFastPath);
  renderer.DamageTracking(false);  // the cost of a whole frame: a still scene would draw nothing
  for (auto _ : state) {
    renderer.RenderFrame();
    benchmark::ClobberMemory();
  }
  state.counters["grey_strips"] = renderer.GreyStrips();
  host::Host::ResetForTests();
}
void BM_ScanFrame(benchmark::State& state) { ScanFrame(state, true); }
// The same frame with every strip on the general path (resample RGBA, then the table pass).
void BM_ScanFrameGeneralPath(benchmark::State& state) { ScanFrame(state, false); }

#if QZ_BENCH_OPENCV
// The usual OpenCV way to the same picture: grey and back, the gradient as a LUT, then the
// negative and the darkening as arithmetic.
void OpenCvChain(benchmark::State& state, int threads) {
  const int previous = cv::getNumThreads();
  cv::setNumThreads(threads);
  render::Framebuffer& fb = Frame();
  cv::Mat frame(kHeight, kWidth, CV_8UC4, fb.Pixels());
  Effects fx;
  render::EffectChain chain;
  const std::vector<const render::ImageEffect*> gradientOnly = {&fx.gradient};
  chain.Compile(gradientOnly);
  cv::Mat lut(1, 256, CV_8UC4);
  std::memcpy(lut.data, chain.Table().data(), 256 * 4);
  cv::Mat grey, colour;
  for (auto _ : state) {
    cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2RGBA);
    cv::LUT(colour, lut, colour);
    cv::bitwise_not(colour, colour);
    colour.convertTo(frame, -1, 0.75, 0);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(previous);
}
void BM_OpenCvChainOneThread(benchmark::State& state) { OpenCvChain(state, 1); }
void BM_OpenCvChainDefaultThreads(benchmark::State& state) { OpenCvChain(state, -1); }

void OpenCvRotateResize(benchmark::State& state, int threads) {
  const int previous = cv::getNumThreads();
  cv::setNumThreads(threads);
  const auto& cam = CameraFrame();
  const cv::Mat source(kCameraHeight, kCameraWidth, CV_8UC4, const_cast<host::Color32*>(cam->Pixels().data()));
  const float scale = std::max(static_cast<float>(kWidth) / kCameraHeight,
                               static_cast<float>(kHeight) / kCameraWidth);
  const cv::Size filled(static_cast<int>(kCameraHeight * scale + 0.5f), kHeight);
  cv::Mat turned, scaled;
  for (auto _ : state) {
    cv::rotate(source, turned, cv::ROTATE_90_CLOCKWISE);
    cv::resize(turned, scaled, filled, 0, 0, cv::INTER_LINEAR);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(previous);
}
void BM_OpenCvRotateResizeOneThread(benchmark::State& state) { OpenCvRotateResize(state, 1); }
void BM_OpenCvRotateResizeDefaultThreads(benchmark::State& state) { OpenCvRotateResize(state, -1); }
#endif

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectChainGeneric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectChainPerPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraBlitGeneric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyTwoPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFrame)->Arg(32)->Arg(64)->Arg(128)->Arg(kHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFrameGeneralPath)->Arg(64)->Unit(benchmark::kMillisecond);
#if QZ_BENCH_OPENCV
BENCHMARK(BM_OpenCvChainOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvChainDefaultThreads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvRotateResizeOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvRotateResizeDefaultThreads)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("kernels: %s (processor %s; XRAY_CPU caps it)\n", host::CpuLevelName(host::ChosenCpuLevel()),
              host::CpuLevelName(host::ProcessorCpuLevel()));
  RatioRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("\nratios (ours / baseline; below 1 is faster):\n");
  PrintRatio(recorder, "effect chain / memcpy (goal <= 2.6)", "BM_EffectChain", "BM_Memcpy", 44);
  PrintRatio(recorder, "scan frame, 64-row strips / memcpy (goal <= 4)", "BM_ScanFrame/64", "BM_Memcpy", 44);
  PrintRatio(recorder, "general-path scan frame / memcpy", "BM_ScanFrameGeneralPath/64", "BM_Memcpy", 44);
  PrintRatio(recorder, "grey camera strips, one pass / two passes", "BM_GreyOnePass", "BM_GreyTwoPass", 44);
  PrintRatio(recorder, "effect chain / OpenCV 1 thread (goal < 1)", "BM_EffectChain", "BM_OpenCvChainOneThread", 44);
  PrintRatio(recorder, "effect chain / OpenCV default threads", "BM_EffectChain", "BM_OpenCvChainDefaultThreads", 44);
  PrintRatio(recorder, "generic chain / memcpy", "BM_EffectChainGeneric", "BM_Memcpy", 44);
  PrintRatio(recorder, "per-pixel chain (fade 0.5) / memcpy", "BM_EffectChainPerPixel", "BM_Memcpy", 44);
  PrintRatio(recorder, "camera blit / OpenCV rotate+resize 1 thread", "BM_CameraBlit", "BM_OpenCvRotateResizeOneThread", 44);
  PrintRatio(recorder, "camera blit / OpenCV rotate+resize default", "BM_CameraBlit", "BM_OpenCvRotateResizeDefaultThreads", 44);
  PrintRatio(recorder, "generic blit / OpenCV rotate+resize 1 thread", "BM_CameraBlitGeneric", "BM_OpenCvRotateResizeOneThread", 44);
  for (const auto& [name, ms] : recorder.ms)
    if (name.rfind("BM_ScanFrame/", 0) == 0)
      std::printf("  %-44s %7.3f ms (goal < 8 ms on one core)\n",
                  ("whole scan frame, strips of " + name.substr(13) + " rows").c_str(), ms);
  benchmark::Shutdown();
  return 0;
}
