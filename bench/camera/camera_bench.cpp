// Camera frames to RGBA on the capture thread (libyuv, TurboJPEG) beside OpenCV's cvtColor and
// memcpy of the frame, all on one thread in one run; and the main thread's cost of taking the
// newest frame into the capture texture, with its allocations.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/ratio_report.h"
#include "platform/camera/builtin_scene.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/capture_texture.h"
#include "platform/camera/pixel_conversion.h"
#include "platform/camera/pixel_conversion_rows.h"
#include "platform/camera/sprite_kernels.h"

#if QZ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Both are even, which the layouts below rely on: YUYV pairs pixels across, and NV12 pairs rows as
// well. The encoders index the built-in picture with these numbers, so its size has to match them.
constexpr int kWidth = 1280, kHeight = 720;

// A camera-like picture: the built-in camera's first frame.
const camera::Frame& Picture() {
  // Rendered on the first call and then shared, so the conversions all work on the same picture.
  static const camera::Frame frame = [] {
    camera::Frame f;
    camera::BuiltinScene().Render(0.5, 1, f);
    return f;
  }();
  return frame;
}

// The picture as a webcam sends it, made with libyuv's inverse (video-range BT.601).
std::vector<std::uint8_t> Yuyv() {
  const camera::Frame& p = Picture();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 2);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; x += 2) {
      const host::Color32 a = p.pixels[static_cast<std::size_t>(y * kWidth + x)];
      const host::Color32 b = p.pixels[static_cast<std::size_t>(y * kWidth + x + 1)];
      // White gives 16 + 56100 / 256 = 235 and black gives 16, the two ends of video-range luma.
      auto luma = [](host::Color32 c) { return static_cast<std::uint8_t>(16 + (66 * c.r + 129 * c.g + 25 * c.b) / 256); };
      // Both chroma values come from the left pixel of the pair, not from an average. Each set of
      // weights sums to zero, so any grey gives 128 for both; pure red gives u = 128 - 37 = 91 and
      // v = 128 + 111 = 239.
      const int u = 128 + (-38 * a.r - 74 * a.g + 112 * a.b) / 256, v = 128 + (112 * a.r - 94 * a.g - 18 * a.b) / 256;
      // Two pixels share four bytes in the order Y, U, Y, V, so the pair at x starts 2 * x bytes
      // into a row of 2560.
      std::uint8_t* q = out.data() + static_cast<std::size_t>(y) * kWidth * 2 + static_cast<std::size_t>(x) * 2;
      q[0] = luma(a);
      q[1] = static_cast<std::uint8_t>(u);
      q[2] = luma(b);
      q[3] = static_cast<std::uint8_t>(v);
    }
  return out;
}

std::vector<std::uint8_t> Nv12() {
  const std::vector<std::uint8_t> yuyv = Yuyv();
  // 921600 luma bytes plus half as many for chroma, 1382400 in all.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
  // Luma sits at the even bytes of a YUYV row, so pixel x is found at byte 2 * x.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) out[static_cast<std::size_t>(y * kWidth + x)] = yuyv[static_cast<std::size_t>(y * kWidth * 2 + x * 2)];
  std::uint8_t* uv = out.data() + static_cast<std::size_t>(kWidth) * kHeight;
  // One U, V pair serves a block of 2 x 2 pixels. It is copied from the block's upper row, and the
  // chroma of the odd rows is dropped.
  for (int y = 0; y < kHeight / 2; ++y)
    for (int x = 0; x < kWidth / 2; ++x) {
      // For y = 1, x = 1 this points at row 2, byte 4: the group that holds pixels 2 and 3.
      const std::uint8_t* q = yuyv.data() + static_cast<std::size_t>(y * 2) * kWidth * 2 + static_cast<std::size_t>(x) * 4;
      uv[static_cast<std::size_t>(y * kWidth + x * 2)] = q[1];
      uv[static_cast<std::size_t>(y * kWidth + x * 2 + 1)] = q[3];
    }
  return out;
}

// A webcam's MJPEG: 4:2:2 at quality 85.
std::vector<std::uint8_t> Jpeg() {
  tjhandle tj = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // Given a null buffer, TurboJPEG allocates the output itself, so the bytes are copied out and
  // the buffer goes back through tjFree.
  tjCompress2(tj, Picture().Bytes(), kWidth, kWidth * 4, kHeight, TJPF_RGBA, &data, &size, TJSAMP_422, 85, 0);
  std::vector<std::uint8_t> out(data, data + size);
  tjFree(data);
  tjDestroy(tj);
  return out;
}

void BM_MemcpyFrame(benchmark::State& state) {
  // The RGBA frame that every conversion writes.
  const camera::Frame& p = Picture();
  std::vector<host::Color32> out(p.pixels.size());
  for (auto _ : state) {
    std::memcpy(static_cast<void*>(out.data()), p.pixels.data(), p.pixels.size() * 4);
    benchmark::ClobberMemory();
  }
}

void BM_YuyvToRgba(benchmark::State& state) {
  const auto raw = Yuyv();
  camera::PixelConverter converter;
  camera::Frame out;
  for (auto _ : state) {
    converter.Yuyv(raw.data(), raw.size(), kWidth * 2, kWidth, kHeight, out);
    benchmark::ClobberMemory();
  }
  state.SetLabel(camera::kernels::PixelConversionVersion());
}

void BM_Nv12ToRgba(benchmark::State& state) {
  const auto raw = Nv12();
  camera::PixelConverter converter;
  camera::Frame out;
  for (auto _ : state) {
    converter.Nv12(raw.data(), raw.size(), kWidth, kWidth, kHeight, out);
    benchmark::ClobberMemory();
  }
  state.SetLabel(camera::kernels::PixelConversionVersion());
}

void BM_MjpegToRgba(benchmark::State& state) {
  const auto jpeg = Jpeg();
  camera::PixelConverter converter;
  camera::Frame out;
  for (auto _ : state) {
    // No size is passed, because a JPEG carries its own.
    converter.Mjpeg(jpeg.data(), jpeg.size(), out);
    benchmark::ClobberMemory();
  }
  state.counters["jpeg_kB"] = static_cast<double>(jpeg.size()) / 1024.0;
}

void BM_RawTurboJpeg(benchmark::State& state) {
  // TurboJPEG alone, same flags, no luminance plane: what the converter adds on top.
  const auto jpeg = Jpeg();
  tjhandle tj = tjInitDecompress();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    // The pitch of kWidth * 4 packs the rows without gaps, which is what the buffer above is sized
    // for.
    tjDecompress2(tj, jpeg.data(), jpeg.size(), out.data(), kWidth, kWidth * 4, kHeight, TJPF_RGBA, TJFLAG_FASTDCT);
    benchmark::ClobberMemory();
  }
  tjDestroy(tj);
}

#if QZ_BENCH_OPENCV
void BM_OpenCvYuyv(benchmark::State& state) {
  // OpenCV may otherwise spread the conversion over several threads, and the ratio would no longer
  // compare equal resources.
  cv::setNumThreads(1);
  auto raw = Yuyv();
  // The Mat only wraps the bytes, so raw has to outlive it. Two channels stand for the luma byte
  // and the chroma byte of each pixel.
  const cv::Mat source(kHeight, kWidth, CV_8UC2, raw.data());
  cv::Mat out;
  for (auto _ : state) {
    cv::cvtColor(source, out, cv::COLOR_YUV2RGBA_YUY2);
    benchmark::ClobberMemory();
  }
}

void BM_OpenCvNv12(benchmark::State& state) {
  cv::setNumThreads(1);
  auto raw = Nv12();
  // OpenCV takes NV12 as a single-channel image of one and a half times the height: 720 luma rows,
  // then 360 chroma rows, 1080 together.
  const cv::Mat source(kHeight * 3 / 2, kWidth, CV_8UC1, raw.data());
  cv::Mat out;
  for (auto _ : state) {
    cv::cvtColor(source, out, cv::COLOR_YUV2RGBA_NV12);
    benchmark::ClobberMemory();
  }
}
#endif

// A producer whose frames are ready: each host frame's step only publishes, so what is
// measured is the main thread's side of one camera frame.
class ReadyProducer : public camera::FrameProducer {
 public:
  // Borrows the slot without owning it. Pump dereferences it unchecked, so it may run only between
  // Start and Stop.
  bool Start(camera::LatestFrameSlot& slot) override {
    slot_ = &slot;
    return true;
  }
  void Pause(bool) override {}
  void Stop() override { slot_ = nullptr; }
  void Pump() override {
    // Fetched anew for each frame instead of being kept across Publish.
    camera::Frame& back = slot_->Back();
    back.Size(kWidth, kHeight);  // no work once every buffer has the size
    slot_->Publish();
  }

 private:
  camera::LatestFrameSlot* slot_ = nullptr;
};

// Offers the single device that the benchmark below asks for by name; Open gives a fresh producer
// whatever name it receives.
class ReadySource : public camera::CameraSource {
 public:
  std::vector<camera::CameraDevice> Devices() override { return {{"Ready", camera::CameraDevice::Facing::Back}}; }
  std::unique_ptr<camera::FrameProducer> Open(std::string_view) override { return std::make_unique<ReadyProducer>(); }
};

void BM_TakeLatestFrame(benchmark::State& state) {
  // Installed before the texture is made and played, so that it opens the ready producer and not a
  // real camera.
  camera::CameraSystem::Install(std::make_unique<ReadySource>());
  auto texture = camera::CaptureTexture::Make("Ready");
  texture->Play();
  for (int i = 0; i < 8; ++i) texture->FrameStep();  // every buffer gets its size
  // Read after the warm-up, so allocations made while the buffers get their size are left out of
  // the count.
  const std::uint64_t before = AllocationCount();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    texture->FrameStep();
    ++frames;
  }
  // The fallback to 1 keeps the division defined if the loop never ran.
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  // The texture stops before the source behind its producer is taken away.
  texture->Stop();
  camera::CameraSystem::Install(nullptr);
}

// One frame of the built-in camera (its own thread has 33 ms per frame at 30 frames a second).
void BM_BuiltinSceneFrame(benchmark::State& state) {
  const auto scene = camera::BuiltinScene::Shared();
  camera::Frame out;
  std::uint64_t n = 0;
  for (auto _ : state) {
    scene->Render(static_cast<double>(n) / 30.0, n, out);  // the luminance plane included
    ++n;
    benchmark::ClobberMemory();
  }
  state.SetLabel(camera::kernels::SpriteKernelsVersion());
}

// The function names double as the keys that main looks up, so renaming one means changing its
// string there too.
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YuyvToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nv12ToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MjpegToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTurboJpeg)->Unit(benchmark::kMillisecond);
#if QZ_BENCH_OPENCV
BENCHMARK(BM_OpenCvYuyv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvNv12)->Unit(benchmark::kMillisecond);
#endif
// main prints this figure as microseconds without converting it, so the unit here and the text
// there belong together.
BENCHMARK(BM_TakeLatestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltinSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioRecorder recorder;
  // The recorder has to see the whole run first, since each ratio needs the figures of two
  // benchmarks.
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("\nratios (ours / baseline; below 1 is faster):\n");
  // The OpenCV baselines are registered only when QZ_BENCH_OPENCV is set.
  PrintRatio(recorder, "YUYV / OpenCV cvtColor (goal <= 0.5)", "BM_YuyvToRgba", "BM_OpenCvYuyv");
  PrintRatio(recorder, "NV12 / OpenCV cvtColor (goal <= 0.5)", "BM_Nv12ToRgba", "BM_OpenCvNv12");
  PrintRatio(recorder, "YUYV / memcpy of the frame (goal <= 3)", "BM_YuyvToRgba", "BM_MemcpyFrame");
  PrintRatio(recorder, "NV12 / memcpy of the frame (goal <= 3)", "BM_Nv12ToRgba", "BM_MemcpyFrame");
  PrintRatio(recorder, "MJPEG converter / raw TurboJPEG", "BM_MjpegToRgba", "BM_RawTurboJpeg");
  PrintRatio(recorder, "built-in camera frame / memcpy of the frame", "BM_BuiltinSceneFrame", "BM_MemcpyFrame");
  // Looked up with find, so a run whose filter leaves this benchmark out prints no line for it.
  if (auto it = recorder.ms.find("BM_TakeLatestFrame"); it != recorder.ms.end())
    std::printf("  %-40s %7.2f us (goal <= 300 us)\n", "main thread per camera frame", it->second);
  benchmark::Shutdown();
  return 0;
}
