/*
 * Encodes small pictures as PNG and JPEG in memory, decodes them again and compares size and
 * pixels with the originals. Damaged bytes, false headers, oversized pictures and paths that are
 * not regular files must come back empty with a reason in the error string. The icon tests look up
 * themed icons by name and check their tint, the reuse of an earlier result and what is logged on
 * failure. They skip where the icon theme is not installed, and one of them points XDG_DATA_DIRS
 * at a temporary tree for the length of a single lookup.
 */
#include "platform/render/image_file.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/capture/png_encoder.h"
#include "platform/host/log.h"
#include "platform/render/icon_theme.h"

namespace {

using host::Color32;

// Gives neighbouring pixels different values, so that swapped axes or channels show. The alpha
// falls with x and is 255 only in column 0: pixel (3, 4) is (90, 160, 200, 252), which lets the
// PNG test see that alpha survives and the JPEG test see that it does not.
ui::Texture Pattern(int w, int h) {
  ui::Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 40), 200,
                        static_cast<std::uint8_t>(255 - x)});
  return t;
}

std::vector<std::uint8_t> Jpeg(const ui::Texture& t) {
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Quality 100 without chroma subsampling keeps the loss small enough for a tight comparison.
  // TurboJPEG allocates the output itself because it starts null, so the bytes are copied out
  // before tjFree releases them.
  EXPECT_EQ(tjCompress2(tj, reinterpret_cast<const unsigned char*>(t.Pixels().data()), t.Width(), t.Width() * 4,
                        t.Height(), TJPF_RGBA, &out, &size, TJSAMP_444, 100, 0),
            0);
  std::vector<std::uint8_t> bytes(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

TEST(ImageFileTest, PngDecodesToTheSamePixels) {
  const ui::Texture original = Pattern(7, 5);
  const auto png = capture::PngEncoder(1).Encode(reinterpret_cast<const std::uint8_t*>(original.Pixels().data()),
                                                 7, 5, 7 * 4);
  const auto back = render::DecodeImage(png);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->GetPixel(x, y), original.GetPixel(x, y));
}

TEST(ImageFileTest, JpegDecodesOpaqueAndClose) {
  const ui::Texture original = Pattern(16, 8);
  const auto back = render::DecodeImage(Jpeg(original));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->Width(), 16);
  // JPEG is lossy and has no alpha: the colours may differ by up to 12 levels, while the alpha of
  // 252 that went in must come back as 255.
  const Color32 a = back->GetPixel(3, 4), b = original.GetPixel(3, 4);
  EXPECT_NEAR(a.r, b.r, 12);
  EXPECT_NEAR(a.g, b.g, 12);
  EXPECT_NEAR(a.b, b.b, 12);
  EXPECT_EQ(a.a, 255);
}

TEST(ImageFileTest, DamagedOrForeignBytesAreRefusedWithAReason) {
  const auto jpeg = Jpeg(Pattern(16, 8));
  // Half a JPEG still starts with the right signature but ends too early; the text has no picture
  // signature at all.
  const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  for (const auto* bytes : {&truncated, &text}) {
    std::string error;
    EXPECT_FALSE(render::DecodeImage(*bytes, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(render::LoadImageFile("/nonexistent/picture.png", &error).has_value());
  EXPECT_NE(error.find("/nonexistent/picture.png"), std::string::npos);
}

// The CRC-32 that PNG chunks use, worked out bit by bit. The mask 0 - (crc & 1) is all ones when
// the lowest bit is set and zero otherwise, so the polynomial is applied only to set bits without
// a branch.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small PNG whose header claims another size (the CRC made to match), as a hostile file does.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  const ui::Texture t = Pattern(2, 2);
  auto png = capture::PngEncoder(1).Encode(reinterpret_cast<const std::uint8_t*>(t.Pixels().data()), 2, 2, 8);
  // Signature (8), IHDR length (4) and type (4), then width and height, big-endian.
  for (int i = 0; i < 4; ++i) {
    // The highest byte goes first: 16384 is written as 00 00 40 00.
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  // A chunk's CRC covers its type and data but not its length, here 4 + 13 bytes from offset 12,
  // and is stored right behind them at 12 + 17 = 29. With the old CRC left in place, a decoder
  // could refuse the file for its checksum and the size rule would go untested.
  const std::uint32_t crc = Crc32(png.data() + 12, 4 + 13);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(ImageFileTest, AHugePictureIsRefusedFromItsHeaderOrScaledOnDecode) {
  std::string error;
  // 16384 x 16384 would take a gigabyte before the missing rows show.
  EXPECT_FALSE(render::DecodeImage(PngClaiming(16384, 16384), &error).has_value());
  EXPECT_NE(error.find("16384 x 16384 pixels, more than the 40 megapixels"), std::string::npos) << error;

  // The same rules under a small cap: a PNG cannot be scaled, a JPEG comes at the largest
  // TurboJPEG step that fits (1/2 here), and says so.
  const ui::Texture original = Pattern(64, 48);
  const auto png = capture::PngEncoder(1).Encode(reinterpret_cast<const std::uint8_t*>(original.Pixels().data()),
                                                 64, 48, 64 * 4);
  // 64 x 48 is 3072 pixels, over the cap of 1000. The cap is inclusive, so the same file passes
  // below with a cap of exactly 3072.
  EXPECT_FALSE(render::DecodeImage(png, &error, 1000).has_value());
  EXPECT_NE(error.find("64 x 48 pixels"), std::string::npos) << error;
  EXPECT_TRUE(render::DecodeImage(png, &error, 64 * 48).has_value()) << "exactly at the cap";
  host::LogCapture log;
  // Half size gives 32 x 24 = 768 pixels, which fits under 1000; the next larger step, 5/8, would
  // give 40 x 30 = 1200. With a cap of 10, even 1/8 is too large at 8 x 6 = 48.
  const auto scaled = render::DecodeImage(Jpeg(original), &error, 1000);
  ASSERT_TRUE(scaled.has_value()) << error;
  EXPECT_EQ(scaled->Width(), 32);
  EXPECT_EQ(scaled->Height(), 24);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Picture of 64 x 48 pixels decoded at 32 x 24 (at most 1000 pixels)"});
  EXPECT_FALSE(render::DecodeImage(Jpeg(original), &error, 10).has_value()) << "not even at 1/8";
}

TEST(ImageFileTest, OnlyARegularFileIsRead) {
  std::string error;
  // A device that never ends, and a folder.
  for (const char* path : {"/dev/zero", "/"}) {
    EXPECT_FALSE(render::LoadImageFile(path, &error).has_value()) << path;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

TEST(IconThemeTest, AnInstalledIconComesTintedAndCached) {
  const Color32 cyan{0x35, 0xE0, 0xFF};
  const auto icon = render::SymbolicIcon("camera-photo-symbolic", cyan);
  if (!icon) GTEST_SKIP() << "the symbolic icon theme is not installed";
  EXPECT_EQ(icon->Width(), 96);
  bool opaque = false;
  for (const Color32 p : icon->Pixels()) {
    // The alpha carries the icon's shape, so the tint is only looked for where something is drawn.
    if (p.a == 0) continue;
    EXPECT_EQ(p.r, cyan.r);
    EXPECT_EQ(p.b, cyan.b);
    opaque = opaque || p.a == 255;
  }
  EXPECT_TRUE(opaque);
  // Compares the pointers: the second request must return the very same picture, not an equal
  // copy.
  EXPECT_EQ(render::SymbolicIcon("camera-photo-symbolic", cyan), icon);
}

TEST(IconThemeTest, MissingAndUnsafeNamesGiveNothing) {
  host::LogCapture log;
  EXPECT_EQ(render::SymbolicIcon("no-such-icon-symbolic", {255, 255, 255}), nullptr);
  // A name that climbs out of the theme folder must be refused as a name, which has its own log
  // line, and not merely reported as not installed.
  EXPECT_EQ(render::SymbolicIcon("../../../etc/passwd", {255, 255, 255}), nullptr);
  EXPECT_TRUE(log.Contains("Icon no-such-icon-symbolic (96x96) is not installed"));
  EXPECT_TRUE(log.Contains("Icon name refused: ../../../etc/passwd"));
}

// The theme keeps some icons (the window controls) in a "ui" context beside the usual ones.
TEST(IconThemeTest, IconsInAnyContextFolderAreFound) {
  const std::filesystem::path source = "/usr/share/icons/Adwaita/96x96/devices/camera-photo-symbolic.symbolic.png";
  if (!std::filesystem::is_regular_file(source)) GTEST_SKIP() << "the symbolic icon theme is not installed";
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto root = std::filesystem::temp_directory_path() / ("icon-theme-" + std::to_string(::getpid()));
  const auto context = root / "icons" / "Adwaita" / "96x96" / "ui";
  std::filesystem::create_directories(context);
  // The copy gets a name of its own, so a hit can only come from the temporary tree.
  std::filesystem::copy_file(source, context / "test-only-ui-symbolic.symbolic.png");
  const char* old = std::getenv("XDG_DATA_DIRS");
  // Copied into a string at once, because setenv may invalidate the pointer that getenv returned;
  // afterwards the pointer is only tested for null.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_DIRS", root.c_str(), 1);
  host::LogCapture log;
  const auto icon = render::SymbolicIcon("test-only-ui-symbolic", {255, 255, 255});
  // The environment and the folder are put back before the assertions, since a failing ASSERT_NE
  // leaves the test at once and would skip any cleanup after it.
  if (old) ::setenv("XDG_DATA_DIRS", saved.c_str(), 1); else ::unsetenv("XDG_DATA_DIRS");
  std::filesystem::remove_all(root);
  ASSERT_NE(icon, nullptr) << "not found in the ui context";
  EXPECT_EQ(icon->Width(), 96);
  EXPECT_FALSE(log.Contains("Icon test-only-ui-symbolic (96x96) is not installed"));
}

}  // namespace
