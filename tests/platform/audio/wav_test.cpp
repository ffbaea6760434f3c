#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/wav_reader.h"
#include "platform/audio/wav_writer.h"
#include "tests/support/host_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A WAV file around `data` with the given format fields; `extensible` wraps the format code in
// the extensible header.
Bytes MakeWav(std::uint16_t format, int channels, int rate, int bits, const Bytes& data,
              bool extensible = false) {
  Bytes fmt;
  const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
  Put16(fmt, extensible ? 0xFFFE : format);
  Put16(fmt, static_cast<std::uint32_t>(channels));
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate) * align);
  Put16(fmt, align);
  Put16(fmt, static_cast<std::uint32_t>(bits));
  if (extensible) {
    Put16(fmt, 22);
    Put16(fmt, static_cast<std::uint32_t>(bits));
    Put32(fmt, 3);  // channel mask
    Put16(fmt, format);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + 14);
  }
  Bytes b;
  Put(b, "RIFF");
  Put32(b, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
  Put(b, "WAVE");
  Put(b, "LIST");  // a chunk the reader skips
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size: padded
  Put(b, "fmt ");
  Put32(b, static_cast<std::uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  Put(b, "data");
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

class WavTest : public testing_support::HostFixture {};

TEST_F(WavTest, DecodesEverySupportedSampleFormat) {
  struct Case {
    const char* what;
    std::uint16_t format;
    int channels, bits;
    bool extensible;
    Bytes data;
    std::vector<float> samples;
  };
  Bytes f32;
  for (float v : {0.25f, -1.0f}) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(f32, u);
  }
  const Case cases[] = {
      {"8-bit", 1, 1, 8, false, {128, 0, 255}, {0.0f, -1.0f, 127.0f / 128}},
      {"16-bit", 1, 1, 16, false, {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
      {"16-bit stereo", 1, 2, 16, false, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"24-bit", 1, 1, 24, false, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}, {0.5f, -1.0f / 8388608}},
      {"32-bit", 1, 1, 32, false, {0, 0, 0, 0x40}, {0.5f}},
      {"float", 3, 1, 32, false, f32, {0.25f, -1.0f}},
      {"extensible float", 3, 1, 32, true, f32, {0.25f, -1.0f}},
      {"extensible 16-bit", 1, 1, 16, true, {0x00, 0x40}, {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = audio::DecodeWav("x", MakeWav(c.format, c.channels, 22050, c.bits, c.data, c.extensible), "x.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Samples(), static_cast<int>(c.samples.size()) / c.channels);
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->Data()[i], c.samples[i]);
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(WavTest, RefusesMalformedFilesWithALogLine) {
  const Bytes good = MakeWav(1, 1, 44100, 16, {1, 2, 3, 4});
  struct Case {
    const char* reason;
    Bytes bytes;
  };
  Bytes truncated = good;
  truncated.erase(truncated.end() - 3, truncated.end());  // the data chunk says 4 bytes, 1 is left
  Bytes noData(good.begin(), good.end() - 12);
  Bytes noFmt;
  Put(noFmt, "RIFF");
  Put32(noFmt, 12);
  Put(noFmt, "WAVE");
  Put(noFmt, "data");
  Put32(noFmt, 0);
  Bytes badAlign = good;
  badAlign[12 + 12 + 8 + 12] = 7;  // block align of the format chunk
  Bytes shortFmt;
  Put(shortFmt, "RIFF");
  Put32(shortFmt, 20);
  Put(shortFmt, "WAVE");
  Put(shortFmt, "fmt ");
  Put32(shortFmt, 4);
  Put32(shortFmt, 0x00010001);
  const Case cases[] = {
      {"not a RIFF WAVE file", {}},
      {"not a RIFF WAVE file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"chunk 'data' runs past the end of the file", truncated},
      {"no data chunk", noData},
      {"no format chunk before the data", noFmt},
      {"format chunk too short", shortFmt},
      {"unsupported sample format 2", MakeWav(2, 1, 44100, 4, {0, 0})},
      {"unsupported channel count 3", MakeWav(1, 3, 44100, 16, {0, 0, 0, 0, 0, 0})},
      {"unsupported channel count 0", MakeWav(1, 0, 44100, 16, {})},
      {"unsupported bits per sample 12", MakeWav(1, 1, 44100, 12, {0, 0})},
      {"unsupported bits per sample 64", MakeWav(3, 1, 44100, 64, {0, 0, 0, 0, 0, 0, 0, 0})},
      {"unsupported sample rate 0", MakeWav(1, 1, 0, 16, {0, 0})},
      {"block size does not match the format", badAlign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    log_.Clear();
    EXPECT_EQ(audio::DecodeWav("bad", c.bytes, "bad.wav"), nullptr);
    EXPECT_TRUE(log_.Contains(std::string("AudioClip: cannot load \"bad.wav\": ") + c.reason))
        << (log_.Lines().empty() ? "" : log_.Lines().back());
  }
}

TEST_F(WavTest, DataThatEndsInsideAFrameKeepsTheWholeFrames) {
  auto clip = audio::DecodeWav("x", MakeWav(1, 2, 44100, 16, {0, 0x40, 0, 0x40, 0, 0x40}), "x.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 1);
}

class WavFileTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("qz_wav_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    HostFixture::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(WavFileTest, WrittenFilesLoadBack) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.123f, 2.0f, -3.0f};
  auto clip = audio::AudioClip::FromSamples("tone", 2, 32000, samples);
  struct Case {
    audio::WavWriter::Format format;
    float tolerance;
    bool clips;  // values beyond [-1, 1] are clipped
  };
  for (Case c : {Case{audio::WavWriter::Format::Pcm16, 1.0f / 32767, true},
                 Case{audio::WavWriter::Format::Float32, 0, false}}) {
    const std::string path = (dir_ / "tone.wav").string();
    ASSERT_TRUE(audio::WriteWavFile(path, *clip, c.format));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    auto back = audio::LoadWavClip(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "tone");
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->Frequency(), 32000);
    ASSERT_EQ(back->Samples(), 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const float expected = c.clips ? std::clamp(samples[i], -1.0f, 1.0f) : samples[i];
      EXPECT_NEAR(back->Data()[i], expected, c.tolerance) << i;
    }
  }
}

TEST_F(WavFileTest, TheFileAppearsOnlyWhenClosed) {
  const std::string path = (dir_ / "out.wav").string();
  {
    std::ofstream old(path);
    old << "previous";
  }
  audio::WavWriter w;
  ASSERT_TRUE(w.Open(path, 2, 48000));
  const float frame[2] = {0.1f, 0.2f};
  w.Write(frame, 1);
  EXPECT_EQ(std::filesystem::file_size(path), 8u);  // the previous file is untouched so far
  ASSERT_TRUE(w.Close());
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  auto clip = audio::LoadWavClip(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 1);
}

TEST_F(WavFileTest, FailuresAreLogged) {
  audio::WavWriter w;
  EXPECT_FALSE(w.Open((dir_ / "missing" / "out.wav").string(), 2, 48000));
  EXPECT_TRUE(log_.Contains("WavWriter: cannot create \"" + (dir_ / "missing" / "out.wav.part").string() + "\""));
  EXPECT_EQ(audio::LoadWavClip((dir_ / "none.wav").string()), nullptr);
  EXPECT_TRUE(log_.Contains("AudioClip: cannot load \"" + (dir_ / "none.wav").string() +
                            "\": cannot read the file"));
}

}  // namespace
