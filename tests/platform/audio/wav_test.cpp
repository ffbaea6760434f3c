/*
 * Tests WAV decoding and writing against each other and against hand-made bytes. Decoder tests
 * build files in memory with MakeWav and the Put helpers, then check the samples or the log line
 * of a refusal. Writer tests work in a temporary folder of their own and load the result back.
 * Injected file faults, planted links and a FIFO show what becomes of the destination when a step
 * fails or the target is no ordinary file; each fault is cleared right after the call it is meant
 * for.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/wav_reader.h"
#include "platform/audio/frame_clocked_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav_writer.h"
#include "platform/host/atomic_file.h"
#include "tests/support/host_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Matches part of a line, for messages whose remaining text depends on the system or on a
// temporary name.
bool AnyLineHas(const host::LogCapture& log, std::string_view part) {
  return std::any_of(log.Lines().begin(), log.Lines().end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Copies four characters without the terminator, so the tag must have at least four.
void Put(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Writes the low byte first whatever the host's byte order: 0x4000 becomes 0x00, 0x40. Bits above
// the low sixteen are dropped.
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
  // Built apart from the file because its size, 16 bytes or 40 when extensible, has to be written
  // in front of it.
  Bytes fmt;
  // Bytes per frame: two channels of 16 bits give 4. The division rounds down, so 12-bit mono
  // gives 1.
  const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
  Put16(fmt, extensible ? 0xFFFE : format);
  Put16(fmt, static_cast<std::uint32_t>(channels));
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate) * align);
  Put16(fmt, align);
  Put16(fmt, static_cast<std::uint32_t>(bits));
  if (extensible) {
    // The bytes of extension that follow this field: 2 for the bits, 4 for the mask, 2 for the
    // format code and 14 for the tail.
    Put16(fmt, 22);
    Put16(fmt, static_cast<std::uint32_t>(bits));
    Put32(fmt, 3);  // channel mask
    // The front field holds only the 0xFFFE marker in this form, so the reader has to look here to
    // tell float from integer samples.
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
  // The size says 3 although four bytes follow. A reader that forgets the padding byte lands one
  // byte early and does not find the format chunk.
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size: padded
  Put(b, "fmt ");
  Put32(b, static_cast<std::uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  // The data chunk stays last: other tests find its size and header by counting back from the end
  // of the file.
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
    // Copying the bytes gets at the float's bit pattern without an aliasing violation.
    std::memcpy(&u, &v, 4);
    Put32(f32, u);
  }
  // 8-bit samples are unsigned around 128, so 255 gives 127/128. Wider integers are signed: 0x4000
  // / 32768 is 0.5, and the 24-bit FF FF FF must be sign-extended to -1 before it is divided by
  // 8388608.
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
    // Samples() counts frames, not values: the stereo case has two values and expects 1.
    EXPECT_EQ(clip->Samples(), static_cast<int>(c.samples.size()) / c.channels);
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->Data()[i], c.samples[i]);
  }
  // A successful decode logs nothing.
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
  // Removes the 8-byte chunk header and its 4 bytes of samples, so the file ends cleanly after the
  // format chunk.
  Bytes noData(good.begin(), good.end() - 12);
  Bytes noFmt;
  Put(noFmt, "RIFF");
  Put32(noFmt, 12);
  Put(noFmt, "WAVE");
  Put(noFmt, "data");
  Put32(noFmt, 0);
  Bytes badAlign = good;
  // Offset 44: the 12-byte RIFF header, the 12-byte LIST chunk, the 8-byte format chunk header,
  // then 12 bytes of fields. Mono 16-bit needs a block of 2, which 7 contradicts.
  badAlign[12 + 12 + 8 + 12] = 7;  // block align of the format chunk
  Bytes shortFmt;
  Put(shortFmt, "RIFF");
  Put32(shortFmt, 20);
  Put(shortFmt, "WAVE");
  Put(shortFmt, "fmt ");
  Put32(shortFmt, 4);
  // One value fills two 16-bit fields, format 1 and one channel, and the chunk ends there.
  Put32(shortFmt, 0x00010001);
  // The format 2 entry also has an odd bit depth, yet the log must name the format, so the format
  // has to be checked before the bits.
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
    // Without this a line from an earlier case could satisfy a later one; the first two expect the
    // same reason.
    log_.Clear();
    EXPECT_EQ(audio::DecodeWav("bad", c.bytes, "bad.wav"), nullptr);
    EXPECT_TRUE(log_.Contains(std::string("AudioClip: cannot load \"bad.wav\": ") + c.reason))
        << (log_.Lines().empty() ? "" : log_.Lines().back());
  }
}

TEST_F(WavTest, FloatInfinitiesAreClampedAndNaNIsSilence) {
  Bytes data;
  for (float v : {INFINITY, -INFINITY, NAN, 0.5f}) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(data, u);
  }
  auto clip = audio::DecodeWav("x", MakeWav(3, 1, 22050, 32, data), "x.wav");
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->Samples(), 4);
  // Only the infinities are pulled in to full scale. Finite values beyond it survive in float
  // files, as the 2.0 and -3.0 in WrittenFilesLoadBack show.
  const std::vector<float> expected = {1.0f, -1.0f, 0.0f, 0.5f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(clip->Data()[i], expected[i]) << i;
}

TEST_F(WavTest, TheDecodedSizeIsCapped) {
  // 8-bit samples grow fourfold as floats: the cap is on what is decoded, not on the file.
  const Bytes wav = MakeWav(1, 1, 8000, 8, Bytes(1000, 128));
  // 1000 one-byte samples decode to 1000 four-byte floats, 4000 bytes. A limit of 3999 refuses
  // them and 4000 accepts them, so the limit itself is allowed.
  EXPECT_EQ(audio::DecodeWav("x", wav, "x.wav", 3999), nullptr);
  EXPECT_TRUE(AnyLineHas(log_, "AudioClip: cannot load \"x.wav\": too long to decode"));
  auto clip = audio::DecodeWav("x", wav, "x.wav", 4000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 1000);
  // The file cap alone would let an 8-bit file reach four times its size.
  static_assert(audio::kMaxDecodedWavBytes < 4 * audio::kMaxWavBytes);
}

TEST_F(WavTest, AStreamedDataChunkRunsToTheEnd) {
  Bytes wav = MakeWav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xC0});
  // The payload is 4 bytes, so its size field starts 8 bytes from the end. A size of 0xFFFFFFFF is
  // taken as "until the end", while any other size too large for the file is refused as in the
  // truncated case above.
  for (int i = 0; i < 4; ++i) wav[wav.size() - 8 + static_cast<std::size_t>(i)] = 0xFF;  // the data size
  auto clip = audio::DecodeWav("x", wav, "x.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 2);
}

TEST_F(WavTest, AChunkTagInALogLineIsEscaped) {
  Bytes wav;
  Put(wav, "RIFF");
  Put32(wav, 100);
  Put(wav, "WAVE");
  // A newline, a quote and a control byte in the tag. Escaping the unprintable ones keeps the
  // message on one line; the quote passes unchanged.
  wav.insert(wav.end(), {'\n', 'x', '"', 0x01});
  // Far more than the file holds, which forces the message that quotes the tag.
  Put32(wav, 1000);
  EXPECT_EQ(audio::DecodeWav("x", wav, "x.wav"), nullptr);
  EXPECT_TRUE(log_.Contains("AudioClip: cannot load \"x.wav\": chunk '\\x0ax\"\\x01' runs past the end of the file"))
      << (log_.Lines().empty() ? "" : log_.Lines().back());
}

TEST_F(WavTest, DataThatEndsInsideAFrameKeepsTheWholeFrames) {
  // Six bytes in frames of four: one whole frame is kept and the two bytes left over are dropped.
  // The chunk size is true here, unlike in the truncated file that is refused.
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
    // Clears what a run that died before TearDown may have left, since the tests compare the
    // folder's exact contents.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    HostFixture::TearDown();
  }
  // The names in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened reads as an empty string, so a vanished file fails a comparison
  // with its old contents.
  std::string Read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir_;
};

TEST_F(WavFileTest, WrittenFilesLoadBack) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.123f, 2.0f, -3.0f};
  auto clip = audio::AudioClip::FromSamples("tone", 2, 32000, samples);
  struct Case {
    audio::WavWriter::Format format;
    // One 16-bit step for integer samples; 0 demands that floats come back exactly.
    float tolerance;
    bool clips;  // values beyond [-1, 1] are clipped
  };
  // The second round writes over the first round's file, so replacing an existing file is covered
  // too.
  for (Case c : {Case{audio::WavWriter::Format::Pcm16, 1.0f / 32767, true},
                 Case{audio::WavWriter::Format::Float32, 0, false}}) {
    const std::string path = (dir_ / "tone.wav").string();
    ASSERT_TRUE(audio::WriteWavFile(path, *clip, c.format));
    // No temporary file may remain beside the result.
    EXPECT_EQ(Names(), std::vector<std::string>{"tone.wav"});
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
    // The inner block closes the stream, so the old contents are on disk before the size is
    // checked.
    std::ofstream old(path);
    old << "previous";
  }
  audio::WavWriter w;
  ASSERT_TRUE(w.Open(path, 2, 48000));
  const float frame[2] = {0.1f, 0.2f};
  w.Write(frame, 1);
  EXPECT_EQ(std::filesystem::file_size(path), 8u);  // the previous file is untouched so far
  // Closing is what puts the new file in place of the old one.
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(Names(), std::vector<std::string>{"out.wav"});
  auto clip = audio::LoadWavClip(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 1);
}

TEST_F(WavFileTest, FailuresAreLogged) {
  audio::WavWriter w;
  EXPECT_FALSE(w.Open((dir_ / "missing" / "out.wav").string(), 2, 48000));
  // The match stops before the temporary name and the system's error text, which vary.
  EXPECT_TRUE(AnyLineHas(log_, "WavWriter: cannot create \"" + (dir_ / "missing" / "out.wav").string() +
                                   "\": creating a temporary file for"));
  EXPECT_EQ(audio::LoadWavClip((dir_ / "none.wav").string()), nullptr);
  EXPECT_TRUE(log_.Contains("AudioClip: cannot load \"" + (dir_ / "none.wav").string() +
                            "\": cannot read the file"));
}

TEST_F(WavFileTest, APlantedTemporaryNameIsNeverFollowed) {
  // Earlier writers built the file under a fixed name beside it; a link planted there must not
  // lead the write into another file.
  const std::filesystem::path victim = dir_ / "victim";
  { std::ofstream(victim) << "keep"; }
  const std::string path = (dir_ / "out.wav").string();
  for (const std::string& planted : {path + ".part", path + ".tmp" + std::to_string(::getpid())})
    std::filesystem::create_symlink(victim, planted);
  auto clip = audio::AudioClip::FromSamples("tone", 1, 8000, std::vector<float>(64, 0.25f));
  ASSERT_TRUE(audio::WriteWavFile(path, *clip));
  EXPECT_EQ(Read(victim), "keep");
  // The link's target being intact is not enough: the clip must also have reached its own path.
  ASSERT_NE(audio::LoadWavClip(path), nullptr);
}

TEST_F(WavFileTest, AFailedStepKeepsTheOldFileAndLeavesNothing) {
  using host::FileStep;
  struct Case {
    const char* what;
    FileStep step;
    // `skip` is how many matching steps succeed before the fault hits. The writer writes the
    // header, the samples and then the final sizes, so 0, 1 and 2 pick them in turn. This needs
    // the samples to go out in a single write, which the short clip below allows.
    int error, skip;
  };
  const Case cases[] = {
      {"create", FileStep::Create, EACCES, 0},   {"header", FileStep::Write, ENOSPC, 0},
      {"samples", FileStep::Write, ENOSPC, 1},   {"sizes", FileStep::Write, EIO, 2},
      {"sync", FileStep::Sync, EIO, 0},          {"close", FileStep::Close, EIO, 0},
      {"rename", FileStep::Rename, EIO, 0},
  };
  const std::string path = (dir_ / "out.wav").string();
  auto clip = audio::AudioClip::FromSamples("tone", 2, 8000, std::vector<float>(400, 0.5f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(path) << "previous"; }
    log_.Clear();
    host::file_faults::Inject(c.step, c.error, c.skip);
    EXPECT_FALSE(audio::WriteWavFile(path, *clip));
    host::file_faults::Clear();
    // The destination is touched only by the rename, so a failure at any step leaves the old
    // contents whole.
    EXPECT_EQ(Read(path), "previous");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.wav"});
    // The log must carry the system's text for the injected error, not just say that writing
    // failed.
    EXPECT_TRUE(AnyLineHas(log_, std::strerror(c.error))) << (log_.Lines().empty() ? "" : log_.Lines().back());
  }
}

TEST_F(WavFileTest, AFifoIsWrittenAsAStreamAndNeverReplaced) {
  const std::filesystem::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader comes first and does not block: opening a FIFO for reading normally waits for a
  // writer, and a writer needs a reader, so a single thread would hang.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<float> samples = {0.5f, -0.5f, 0.25f, 0.0f};
  auto clip = audio::AudioClip::FromSamples("tone", 2, 8000, samples);
  audio::WavWriter w;
  ASSERT_TRUE(w.Open(fifo.string(), 2, 8000));
  EXPECT_TRUE(w.IsStream());
  w.Write(clip->Data(), clip->Samples());
  ASSERT_TRUE(w.Close());
  std::vector<std::uint8_t> bytes(4096);
  // The whole output is small enough to wait in the pipe, which is why one thread can write, close
  // and only then read.
  const ssize_t n = ::read(reader, bytes.data(), bytes.size());
  ::close(reader);
  // A 44-byte header and four 16-bit samples.
  ASSERT_EQ(n, 44 + 8);
  bytes.resize(static_cast<std::size_t>(n));
  struct stat st {};
  // Looks at the name itself: had the writer renamed a finished file over it, this would be a
  // regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The sizes of a stream are unknown when its header goes out: "until the end".
  auto back = audio::DecodeWav("pipe", bytes, "pipe");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Samples(), 2);
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(back->Data()[i], samples[i], 1.0f / 32767);
}

TEST_F(WavFileTest, AFileOutputThatCannotBeFinishedFailsTheRun) {
  const std::string path = (dir_ / "out.wav").string();
  {
    audio::Mixer mixer;
    audio::WavFileOutput output(path);
    ASSERT_TRUE(output.Start(mixer));
    output.RenderFrames(480);
    // Renaming is the last step, so rendering succeeds and the fault surfaces only in Stop, where
    // Failed() is the way to learn of it.
    host::file_faults::Inject(host::FileStep::Rename, ENOSPC);
    output.Stop();
    host::file_faults::Clear();
    EXPECT_TRUE(output.Failed());
  }
  {
    audio::Mixer mixer;
    audio::WavFileOutput output((dir_ / "missing" / "out.wav").string());
    EXPECT_FALSE(output.Start(mixer));
    EXPECT_TRUE(output.Failed());
  }
  // Neither the failed rename nor the failed start leaves a file, and the missing folder is not
  // created.
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

}  // namespace
