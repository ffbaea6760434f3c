// One second of 48 kHz stereo from 53 voices (35 effect sources + 18 track sources) with varied
// pitch and pan, beside a plain loop that only sums the same clips sample for sample (no
// resampling, no gains), in the same run. Reports ms per second of audio and the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace {

constexpr int kVoices = 53;
constexpr int kSecond = audio::Mixer::kSampleRate;
constexpr int kBlock = 512;  // a typical device block

// Clips long enough that no voice ends within the second; every third one is stereo.
std::vector<audio::ClipPtr> MakeClips() {
  std::vector<audio::ClipPtr> clips;
  for (int v = 0; v < kVoices; ++v) {
    const int channels = v % 3 == 0 ? 2 : 1;
    const int rate = v % 4 == 0 ? 44100 : 48000;
    const int frames = 2 * rate;
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = 0.2f * std::sin(static_cast<float>(i) * (0.01f + 0.001f * static_cast<float>(v)));
    clips.push_back(audio::AudioClip::FromSamples(std::to_string(v), channels, rate, std::move(s)));
  }
  return clips;
}

void StartVoices(audio::Mixer& mixer, const std::vector<audio::ClipPtr>& clips) {
  for (int v = 0; v < kVoices; ++v) {
    audio::MixerCommand c;
    c.kind = audio::MixerCommand::Kind::Play;
    c.voice = v;
    c.playId = static_cast<std::uint32_t>(v + 1);
    c.clip = clips[static_cast<std::size_t>(v)].get();
    c.loop = true;
    c.pitch = 0.75f + 0.5f * static_cast<float>(v) / kVoices;  // the effects' random range
    const float pan = -1.0f + 2.0f * static_cast<float>(v) / (kVoices - 1);
    c.gainLeft = 0.5f * (1 - pan);
    c.gainRight = 0.5f * (1 + pan);
    mixer.Push(c);
  }
}

void BM_Mixer53Voices(benchmark::State& state) {
  const auto clips = MakeClips();
  audio::Mixer mixer;
  StartVoices(mixer, clips);
  std::vector<float> out(2 * kBlock);
  mixer.Render(out.data(), 0);  // apply the starts
  const auto before = AllocationCount();
  for (auto _ : state) {
    for (int done = 0; done < kSecond; done += kBlock) {
      mixer.Render(out.data(), std::min(kBlock, kSecond - done));
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_second_of_audio"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.SetLabel("one iteration = 1 s of 48 kHz stereo");
}

// The baseline: the same 53 clips summed frame by frame into the same stereo block, with no
// resampling, no interpolation and no gains.
void BM_PlainSumBaseline(benchmark::State& state) {
  const auto clips = MakeClips();
  std::vector<float> out(2 * kBlock);
  std::vector<std::size_t> pos(kVoices, 0);
  for (auto _ : state) {
    for (int done = 0; done < kSecond; done += kBlock) {
      const int n = std::min(kBlock, kSecond - done);
      std::fill(out.begin(), out.begin() + 2 * n, 0.0f);
      for (int v = 0; v < kVoices; ++v) {
        const audio::AudioClip& c = *clips[static_cast<std::size_t>(v)];
        const float* d = c.Data();
        std::size_t p = pos[static_cast<std::size_t>(v)];
        if (c.Channels() == 2) {
          for (int i = 0; i < n; ++i, ++p) {
            out[static_cast<std::size_t>(2 * i)] += d[2 * p];
            out[static_cast<std::size_t>(2 * i + 1)] += d[2 * p + 1];
          }
        } else {
          for (int i = 0; i < n; ++i, ++p) {
            out[static_cast<std::size_t>(2 * i)] += d[p];
            out[static_cast<std::size_t>(2 * i + 1)] += d[p];
          }
        }
        pos[static_cast<std::size_t>(v)] = p % static_cast<std::size_t>(c.Samples() - kBlock);
      }
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel("one iteration = 1 s of 48 kHz stereo");
}

BENCHMARK(BM_Mixer53Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSumBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// Prints the two figures and their ratio after the usual table.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Collect : benchmark::ConsoleReporter {
    double mixer = 0, plain = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        if (r.run_type != Run::RT_Iteration) continue;
        const double ms = r.GetAdjustedRealTime();  // in the run's unit: ms
        if (r.benchmark_name().find("Mixer53") != std::string::npos) mixer = ms;
        if (r.benchmark_name().find("PlainSum") != std::string::npos) plain = ms;
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.mixer > 0 && reporter.plain > 0)
    std::printf("mixer: %.3f ms per second of audio (%.3f %% of real time); plain sum: %.3f ms; "
                "ratio %.2f\n",
                reporter.mixer, reporter.mixer / 10.0, reporter.plain, reporter.mixer / reporter.plain);
  benchmark::Shutdown();
  return 0;
}
