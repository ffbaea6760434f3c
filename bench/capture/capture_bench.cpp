// The gallery save and the share PNG of a 1080 x 2340 frame, each beside its baseline:
//   - main-thread copy of the frame (pooled buffer) beside a plain memcpy,
//   - gallery save (encode + unnamed file + fsync + linkat + folder fsync, the album swept of
//     leftovers once) beside raw tjCompress2 + write + fsync, on a tmpfs and on disk,
//   - the share PNG (RGB, sub filter, libdeflate level 1) beside libdeflate level 1 on the
//     unfiltered RGB rows alone, and beside libpng at its fastest settings when installed,
//   - the output PNG (--png: RGBA, up filter, level 6) beside libdeflate level 6 on the RGBA rows.
// Run with --benchmark_counters_tabular=true; compare the times of neighbouring rows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <stdlib.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef QZ_BENCH_LIBPNG
#include <png.h>
#endif

#include "platform/capture/capture_queue.h"
#include "platform/capture/gallery.h"
#include "platform/capture/png_encoder.h"
#include "platform/capture/screen_grab.h"
#include "app/demo/sample_picture.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1080, kH = 2340;

// A frame like the scan screen's: the grey hand photo.
const std::vector<std::uint32_t>& Frame() {
  static const std::vector<std::uint32_t> frame = [] {
    const ui::Texture t = demo::sample::HandPhoto(kW, kH);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
    std::memcpy(px.data(), t.Pixels().data(), px.size() * 4);
    return px;
  }();
  return frame;
}
const std::uint8_t* Bytes() { return reinterpret_cast<const std::uint8_t*>(Frame().data()); }

capture::ScreenPixels Shot() {
  capture::ScreenPixels s;
  s.width = kW;
  s.height = kH;
  s.pixels = capture::CaptureQueue::Shared().TakeBuffer(Frame().size());
  std::memcpy(s.pixels.data(), Frame().data(), Frame().size() * 4);
  return s;
}

fs::path Folder(int onDisk) {
  static fs::path dirs[2];
  fs::path& d = dirs[onDisk];
  if (d.empty()) {
    std::string pattern = std::string(onDisk ? "/var/tmp" : "/dev/shm") + "/capture-bench-XXXXXX";
    d = ::mkdtemp(pattern.data());
  }
  return d;
}

void Clean(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path(), ec);
}

// --- main-thread part of a save

void BM_MainThreadCopy(benchmark::State& state) {
  capture::ScreenPixels warm = Shot();
  warm.Recycle();
  for (auto _ : state) {
    // What GrabScreen does: a pooled buffer and one copy of the frame.
    capture::ScreenPixels s;
    s.pixels = capture::CaptureQueue::Shared().TakeBuffer(Frame().size());
    std::memcpy(s.pixels.data(), Frame().data(), Frame().size() * 4);
    benchmark::DoNotOptimize(s.pixels.data());
    s.Recycle();
  }
}
BENCHMARK(BM_MainThreadCopy)->Unit(benchmark::kMillisecond);

void BM_Baseline_Memcpy(benchmark::State& state) {
  std::vector<std::uint32_t> out(Frame().size());
  for (auto _ : state) {
    std::memcpy(out.data(), Frame().data(), out.size() * 4);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Baseline_Memcpy)->Unit(benchmark::kMillisecond);

// --- gallery save

void BM_GallerySave(benchmark::State& state) {
  const fs::path album = Folder(static_cast<int>(state.range(0))) / "album";
  const capture::ScreenPixels shot = Shot();
  int n = 0;
  for (auto _ : state) {
    const capture::JobResult r = capture::Gallery::Store(shot, album, "MyZira_" + std::to_string(n++), false);
    if (!r.ok) state.SkipWithError(r.log.empty() ? "failed" : r.log[0].c_str());
  }
  state.SetLabel(state.range(0) ? "disk" : "tmpfs");
  Clean(album);
}
BENCHMARK(BM_GallerySave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Baseline_TjCompressWrite(benchmark::State& state) {
  const fs::path folder = Folder(static_cast<int>(state.range(0)));
  tjhandle tj = tjInitCompress();
  unsigned long capacity = tjBufSize(kW, kH, TJSAMP_420);
  unsigned char* buffer = tjAlloc(static_cast<int>(capacity));
  int n = 0;
  for (auto _ : state) {
    unsigned long size = capacity;
    tjCompress2(tj, Bytes(), kW, kW * 4, kH, TJPF_RGBX, &buffer, &size, TJSAMP_420, 90, TJFLAG_NOREALLOC);
    const std::string path = (folder / ("raw_" + std::to_string(n++) + ".jpg")).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, buffer, size) != static_cast<ssize_t>(size)) state.SkipWithError("write");
    ::fsync(fd);
    ::close(fd);
  }
  tjFree(buffer);
  tjDestroy(tj);
  state.SetLabel(state.range(0) ? "disk" : "tmpfs");
  Clean(folder);
}
BENCHMARK(BM_Baseline_TjCompressWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- share PNG

void BM_SharePng(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    const auto png = capture::EncodePng(Bytes(), kW, kH, kW * 4);
    size = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SharePng)->Unit(benchmark::kMillisecond);

// The same settings with other filters, for the choice of the default.
void BM_SharePngFilter(benchmark::State& state) {
  const auto filter = static_cast<capture::PngFilter>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  std::size_t size = 0;
  for (auto _ : state) {
    const auto png = capture::EncodePng(Bytes(), kW, kH, kW * 4, {.filter = filter, .level = level});
    size = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SharePngFilter)
    ->ArgsProduct({{0, 1, 2}, {1, 3, 6}})
    ->ArgNames({"filter", "level"})
    ->Unit(benchmark::kMillisecond);

void BM_Baseline_LibdeflateAlone(benchmark::State& state) {
  // The RGB rows with their filter bytes, already made: only the compression is timed.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(kW * 3 + 1) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      std::memcpy(raw.data() + static_cast<std::size_t>(y) * (kW * 3 + 1) + 1 + x * 3,
                  Bytes() + (static_cast<std::size_t>(y) * kW + x) * 4, 3);
  libdeflate_compressor* c = libdeflate_alloc_compressor(1);
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(c, raw.size()));
  std::size_t size = 0;
  for (auto _ : state) {
    size = libdeflate_zlib_compress(c, raw.data(), raw.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(c);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Baseline_LibdeflateAlone)->Unit(benchmark::kMillisecond);

// --- output PNG (the --png file and the tools)

void BM_OutputPng(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) {
    const auto png = capture::PngEncoder().Encode(Bytes(), kW, kH, kW * 4);
    size = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_OutputPng)->Unit(benchmark::kMillisecond);

void BM_Baseline_LibdeflateAloneRgba(benchmark::State& state) {
  // The RGBA rows with their filter bytes, already made: only the compression is timed.
  const std::size_t row = static_cast<std::size_t>(kW) * 4 + 1;
  std::vector<std::uint8_t> raw(row * kH);
  for (int y = 0; y < kH; ++y) std::memcpy(raw.data() + y * row + 1, Bytes() + static_cast<std::size_t>(y) * kW * 4, row - 1);
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(c, raw.size()));
  std::size_t size = 0;
  for (auto _ : state) {
    size = libdeflate_zlib_compress(c, raw.data(), raw.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(c);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Baseline_LibdeflateAloneRgba)->Unit(benchmark::kMillisecond);

#ifdef QZ_BENCH_LIBPNG
struct Sink {
  std::vector<std::uint8_t> bytes;
};
void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + length);
}

// libpng's fastest PNG of the same picture: level 1, the sub filter only, RGBA in with the
// alpha byte stripped. False when libpng fails.
bool LibpngEncode(png_bytep* rows, Sink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, &WriteToSink, nullptr);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void BM_Baseline_LibpngFastest(benchmark::State& state) {
  std::size_t size = 0;
  std::vector<png_bytep> rows(kH);
  for (int y = 0; y < kH; ++y) rows[y] = const_cast<png_bytep>(Bytes() + static_cast<std::size_t>(y) * kW * 4);
  for (auto _ : state) {
    Sink sink;
    sink.bytes.reserve(8 << 20);
    if (!LibpngEncode(rows.data(), sink)) {
      state.SkipWithError("libpng failed");
      break;
    }
    size = sink.bytes.size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Baseline_LibpngFastest)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
