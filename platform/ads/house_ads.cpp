/*
 * Draws the catalogue of house ads in code and picks from it. On first use Draw pairs each
 * product's texts and colours with a motif function, then renders that motif twice, into a square
 * icon and into a wide picture. The finished list is built once and kept unchanged, so ads can be
 * passed around as plain references or pointers into it.
 */
#include "platform/ads/house_ads.h"

#include <cmath>
#include <functional>
#include <mutex>

#include "platform/ads/house_art.h"
#include "platform/ads/sandbox_settings.h"

namespace ads {
namespace {

using host::Color32;
// Draws a product's emblem into the square (x, y, s) of a picture.
using Motif = void (*)(ui::Texture&, float x, float y, float s, const HouseAd&);

// Like the other motifs, this one places everything as fractions of s, so the same code serves
// icon and picture. With x = 16 and s = 160, the body (0.3 to 0.7) runs from pixel 64 to 128.
// Later shapes cover earlier ones, so the glow comes first.
void Lantern(ui::Texture& t, float x, float y, float s, const HouseAd& ad) {
  art::Glow(t, x + s * 0.5f, y + s * 0.56f, s * 0.5f, {ad.accent.r, ad.accent.g, ad.accent.b, 150});
  art::Ring(t, x + s * 0.5f, y + s * 0.2f, s * 0.11f, s * 0.035f, ad.ink);
  art::RoundRect(t, x + s * 0.34f, y + s * 0.27f, s * 0.32f, s * 0.07f, s * 0.03f, ad.ink);
  art::RoundRect(t, x + s * 0.3f, y + s * 0.33f, s * 0.4f, s * 0.44f, s * 0.12f, ad.accent);
  art::RoundRect(t, x + s * 0.38f, y + s * 0.4f, s * 0.24f, s * 0.3f, s * 0.08f, {255, 246, 214});
  art::RoundRect(t, x + s * 0.32f, y + s * 0.77f, s * 0.36f, s * 0.07f, s * 0.03f, ad.ink);
}

void Pebbles(ui::Texture& t, float x, float y, float s, const HouseAd& ad) {
  art::Ring(t, x + s * 0.5f, y + s * 0.86f, s * 0.36f, s * 0.02f, {255, 255, 255, 90});
  art::Ring(t, x + s * 0.5f, y + s * 0.86f, s * 0.26f, s * 0.02f, {255, 255, 255, 120});
  art::Disc(t, x + s * 0.5f, y + s * 0.7f, s * 0.22f, ad.ink);
  // This pebble reaches down to 0.60 while the one below starts at 0.48, so the drawing order
  // decides which lies in front.
  art::Disc(t, x + s * 0.5f, y + s * 0.44f, s * 0.16f, ad.accent);
  art::Disc(t, x + s * 0.5f, y + s * 0.24f, s * 0.1f, {255, 236, 200});
  art::Disc(t, x + s * 0.45f, y + s * 0.2f, s * 0.03f, {255, 255, 255, 200});
}

void Cup(ui::Texture& t, float x, float y, float s, const HouseAd& ad) {
  for (int i = 0; i < 3; ++i) {
    // Three wisps at 0.38, 0.50 and 0.62 of the width, each made of two strokes that lean out by
    // 0.04 and come back.
    const float sx = x + s * (0.38f + 0.12f * static_cast<float>(i));
    art::Stroke(t, sx, y + s * 0.3f, sx + s * 0.04f, y + s * 0.2f, s * 0.035f, {255, 255, 255, 150});
    art::Stroke(t, sx + s * 0.04f, y + s * 0.2f, sx, y + s * 0.1f, s * 0.035f, {255, 255, 255, 150});
  }
  // The handle is drawn before the cup, whose body ends at 0.70 and so hides the ring's left part.
  art::Ring(t, x + s * 0.72f, y + s * 0.52f, s * 0.09f, s * 0.05f, ad.ink);
  art::RoundRect(t, x + s * 0.26f, y + s * 0.36f, s * 0.44f, s * 0.38f, s * 0.1f, ad.ink);
  art::RoundRect(t, x + s * 0.3f, y + s * 0.38f, s * 0.36f, s * 0.06f, s * 0.03f, ad.accent);
  art::RoundRect(t, x + s * 0.16f, y + s * 0.76f, s * 0.68f, s * 0.06f, s * 0.03f, ad.ink);
}

void Sky(ui::Texture& t, float x, float y, float s, const HouseAd& ad) {
  art::Glow(t, x + s * 0.42f, y + s * 0.45f, s * 0.45f, {ad.accent.r, ad.accent.g, ad.accent.b, 90});
  art::Disc(t, x + s * 0.42f, y + s * 0.45f, s * 0.25f, ad.accent);
  art::Disc(t, x + s * 0.52f, y + s * 0.38f, s * 0.22f, ad.top);  // the shadow makes a crescent
  // This sparkle reaches into the shadow disc, so it has to be drawn after it.
  art::Sparkle(t, x + s * 0.74f, y + s * 0.26f, s * 0.12f, ad.ink);
  art::Sparkle(t, x + s * 0.7f, y + s * 0.7f, s * 0.07f, ad.ink);
  art::Sparkle(t, x + s * 0.2f, y + s * 0.2f, s * 0.06f, ad.ink);
}

std::shared_ptr<ui::Texture> DrawIcon(const HouseAd& ad, Motif motif) {
  constexpr int kSize = 192;
  ui::Texture square(kSize, kSize);
  art::VerticalGradient(square, ad.top, ad.bottom);
  // A margin of 16 on each side leaves 160 of the 192 pixels for the emblem, clear of the rounded
  // corners' edge.
  motif(square, 16, 16, kSize - 32, ad);
  // Keep the rounded square only: corners transparent.
  auto icon = std::make_shared<ui::Texture>(kSize, kSize, Color32{0, 0, 0, 0});
  ui::Texture mask(kSize, kSize, Color32{0, 0, 0, 0});
  art::RoundRect(mask, 0, 0, kSize, kSize, 44, {255, 255, 255, 255});
  for (int yy = 0; yy < kSize; ++yy)
    for (int xx = 0; xx < kSize; ++xx) {
      Color32 c = square.GetPixel(xx, yy);
      // Colour comes from the full square and alpha from the mask alone, so the motif itself needs
      // no knowledge of the rounded shape.
      c.a = mask.GetPixel(xx, yy).a;
      icon->SetPixel(xx, yy, c);
    }
  icon->MarkChanged();
  return icon;
}

std::shared_ptr<ui::Texture> DrawImage(const HouseAd& ad, Motif motif, std::uint32_t seed) {
  constexpr int kWidth = 640, kHeight = 360;
  auto image = std::make_shared<ui::Texture>(kWidth, kHeight);
  art::VerticalGradient(*image, ad.top, ad.bottom);
  // Soft lights in the background, placed the same way every run.
  std::uint32_t state = seed;
  // A small generator of its own, so the sequence depends on the seed alone; the multiplication
  // wraps at 32 bits. Dropping the low 8 bits leaves 24, which a float holds exactly, so the
  // result is at least 0 and stays below 1.
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 14; ++i) {
    const float r = 10 + next() * 40;
    art::Disc(*image, next() * kWidth, next() * kHeight, r, {255, 255, 255, static_cast<std::uint8_t>(18 + next() * 30)});
  }
  art::RoundRect(*image, 400, 40, 200, 200, 48, {255, 255, 255, 28});
  // The emblem fills the left side with 20 pixels free above and below (20 + 320 + 20 = 360); the
  // decorations drawn around it sit to the right, from x = 400.
  motif(*image, 60, 20, 320, ad);
  art::Glow(*image, 500, 140, 160, {ad.accent.r, ad.accent.g, ad.accent.b, 60});
  art::Sparkle(*image, 520, 120, 40, {255, 255, 255, 220});
  art::RoundRect(*image, 420, 290, 170, 22, 11, {255, 255, 255, 60});
  image->MarkChanged();
  return image;
}

std::vector<HouseAd> Draw() {
  struct Entry {
    HouseAd ad;
    Motif motif;
  };
  // Icon and picture start out null and are filled in by the loop below, which needs the colours
  // given here.
  std::vector<Entry> entries = {
      {{"glowmoth-lantern", "Glowmoth Pocket Lantern",
        "Charges in the sun, glows for three nights. Folds flat into any jacket pocket.", "SHOP NOW",
        "Glowmoth Outdoor", "https://example.com/house-ads/glowmoth-lantern", Color32{0x10, 0x1C, 0x3A},
        Color32{0x2B, 0x1B, 0x4A}, Color32{0xFF, 0xB3, 0x3B}, Color32{0xF4, 0xE9, 0xD8}, nullptr, nullptr},
       &Lantern},
      {{"pebble-drop", "Pebble Drop: a calm puzzle",
        "Stack smooth pebbles, match their colours and clear the pond. Three hundred quiet levels.",
        "PLAY FREE", "Quiet Pond Games", "https://example.com/house-ads/pebble-drop",
        Color32{0x0E, 0x4D, 0x5C}, Color32{0x07, 0x2A, 0x3A}, Color32{0xFF, 0x8A, 0x7A},
        Color32{0x8E, 0xE3, 0xC8}, nullptr, nullptr},
       &Pebbles},
      {{"hearthbean", "Hearthbean Morning Roast",
        "Small-batch beans, roasted the week you order them and sent to your door.", "ORDER NOW",
        "Hearthbean Roasters", "https://example.com/house-ads/hearthbean", Color32{0x3B, 0x22, 0x18},
        Color32{0x1E, 0x12, 0x0E}, Color32{0xE0, 0x9A, 0x5A}, Color32{0xF6, 0xE7, 0xD2}, nullptr, nullptr},
       &Cup},
      {{"night-finder", "Night Finder star map",
        "Hold your phone up to the night sky and learn the name of every star you see.", "GET THE APP",
        "Northlight Studio", "https://example.com/house-ads/night-finder", Color32{0x14, 0x10, 0x3C},
        Color32{0x05, 0x0B, 0x24}, Color32{0xFF, 0xE6, 0x8A}, Color32{0xCF, 0xE3, 0xFF}, nullptr, nullptr},
       &Sky},
  };
  std::vector<HouseAd> out;
  std::uint32_t seed = 7;
  for (Entry& e : entries) {
    e.ad.icon = DrawIcon(e.ad, e.motif);
    // Seeds run 7, 8, 9, 10 by position, so inserting or reordering an entry changes the
    // background lights of those whose position shifts.
    e.ad.image = DrawImage(e.ad, e.motif, seed++);
    // The move comes last because both drawings still read the entry.
    out.push_back(std::move(e.ad));
  }
  return out;
}

}  // namespace

const std::vector<HouseAd>& HouseAds() {
  // Drawn by the first caller, with the language making sure that this happens once even if
  // threads race. The vector is const afterwards, so addresses of its elements hold, which the
  // views rely on when they store a bare pointer.
  static const std::vector<HouseAd> catalogue = Draw();
  return catalogue;
}

const HouseAd& PickHouseAd() {
  const auto& all = HouseAds();
  // Returns a reference into the catalogue, not a copy, so a caller may keep its address.
  return all[static_cast<std::size_t>(Pick(static_cast<int>(all.size())))];
}

}  // namespace ads
