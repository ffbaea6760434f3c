#include "platform/camera/builtin_turned_hand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/camera/sprite_kernels.h"

namespace camera {
namespace {

// Where frame pixel centres fall in a turned sprite, less half a texel, so that the bilinear taps
// of frame pixel (fx, fy) are columns floor(X) and floor(X) + 1, rows floor(Y) and floor(Y) + 1.
struct Mapping {
  double x0, xdx, xdy;  // X = x0 + xdx fx + xdy fy
  double y0, ydx, ydy;
  double X(double fx, double fy) const { return x0 + xdx * fx + xdy * fy; }
  double Y(double fx, double fy) const { return y0 + ydx * fx + ydy * fy; }
};

// The frame rectangle a placed sprite can touch, half-open, not clipped to any frame.
struct Box {
  int x0, y0, x1, y1;
};

// Scene to upright sprite is q = pivot + R(-angle) (p - (px, py)) / (scale unit), frame (fx, fy)
// is scene (sceneWidth - 1 - fy, fx), and upright (u, v) is (v, uprightWidth - u) in the turned
// sprite, offset by its border.
Mapping Map(const BuiltinSprite& sprite, const SpritePlacement& p) {
  const double c = std::cos(p.angle), s = std::sin(p.angle), k = 1.0 / (p.scale * p.unit);
  const double spx = p.pivotX / p.unit, spy = p.pivotY / p.unit;
  const double sx0 = p.sceneWidth - 0.5 - p.px, sy0 = 0.5 - p.py;  // scene offsets of frame (0, 0)
  const double border = BuiltinSprite::kPad - 0.5;
  return {spy + border + k * (-s * sx0 + c * sy0), k * c, k * s,
          sprite.uprightWidth + border - spx - k * (c * sx0 + s * sy0), -k * s, k * c};
}

// The sprite's corners placed forwards (the inverse of the mapping).
Box Bounds(const BuiltinSprite& sprite, const Mapping& m) {
  const double det = m.xdx * m.ydy - m.xdy * m.ydx;
  double fx0 = 1e9, fy0 = 1e9, fx1 = -1e9, fy1 = -1e9;
  for (const double cx : {0.0, sprite.width - 1.0})
    for (const double cy : {0.0, sprite.height - 1.0}) {
      const double dx = cx - m.x0, dy = cy - m.y0;
      const double fx = (m.ydy * dx - m.xdy * dy) / det, fy = (-m.ydx * dx + m.xdx * dy) / det;
      fx0 = std::min(fx0, fx), fx1 = std::max(fx1, fx), fy0 = std::min(fy0, fy), fy1 = std::max(fy1, fy);
    }
  return {static_cast<int>(std::floor(fx0)) - 1, static_cast<int>(std::floor(fy0)) - 1,
          static_cast<int>(std::ceil(fx1)) + 2, static_cast<int>(std::ceil(fy1)) + 2};
}

std::int32_t Fixed(double v) {
  const double f = v * 65536.0;
  return static_cast<std::int32_t>(f >= 0 ? f + 0.5 : f - 0.5);
}

// The sprite sampled bilinearly along frame row fy, columns [box.x0, box.x1), in 16.16 steps;
// transparent where a tap would leave the texels.
void Sample(const BuiltinSprite& sprite, const Mapping& m, const Box& box, int fy, std::vector<std::uint32_t>& out) {
  out.assign(static_cast<std::size_t>(box.x1 - box.x0), 0);
  std::int32_t x = Fixed(m.X(box.x0, fy)), y = Fixed(m.Y(box.x0, fy));
  const std::int32_t dx = Fixed(m.xdx), dy = Fixed(m.ydx);
  const std::int32_t xMax = (sprite.width - 1) << 16, yMax = (sprite.height - 1) << 16;
  for (std::size_t i = 0; i < out.size(); ++i, x += dx, y += dy)
    if (x >= 0 && y >= 0 && x < xMax && y < yMax) out[i] = kernels::Bilinear(sprite.texels.data(), sprite.width, x, y);
}

// Opaque runs shorter than this are laid over with the edges around them: a copy pays only
// when it is long.
constexpr int kShortestCopy = 8;

}  // namespace

void TurnedHand::KeepRow(int x0, const std::vector<std::uint32_t>& texels) {
  // Each texel is empty, an edge to lay over, or part of a long opaque run to copy.
  enum Kind : std::uint8_t { kEmpty, kEdge, kCopy };
  const int n = static_cast<int>(texels.size());
  std::vector<Kind> kind(texels.size());
  for (int i = 0; i < n;) {
    const std::uint32_t t = texels[static_cast<std::size_t>(i)];
    if (t >> 24 != 255) {
      kind[static_cast<std::size_t>(i++)] = t ? kEdge : kEmpty;
      continue;
    }
    int j = i;
    while (j < n && texels[static_cast<std::size_t>(j)] >> 24 == 255) ++j;
    std::fill(kind.begin() + i, kind.begin() + j, j - i >= kShortestCopy ? kCopy : kEdge);
    i = j;
  }
  for (int i = 0; i < n;) {
    int j = i;
    while (j < n && kind[static_cast<std::size_t>(j)] == kind[static_cast<std::size_t>(i)]) ++j;
    if (kind[static_cast<std::size_t>(i)] != kEmpty) {
      spans_.push_back({x0 + i, j - i, kind[static_cast<std::size_t>(i)] == kCopy, static_cast<std::uint32_t>(texels_.size())});
      texels_.insert(texels_.end(), texels.begin() + i, texels.begin() + j);
    }
    i = j;
  }
}

TurnedHand TurnedHand::Make(const BuiltinSprite& hand, const SpritePlacement& handPlace, const BuiltinSprite& shadow,
                            const SpritePlacement& shadowPlace) {
  TurnedHand t;
  const Mapping hm = Map(hand, handPlace), sm = Map(shadow, shadowPlace);
  const Box hb = Bounds(hand, hm), sb = Bounds(shadow, sm);
  t.handY0_ = hb.y0;
  t.shadeY0_ = sb.y0;
  std::vector<std::uint32_t> row;
  for (int fy = hb.y0; fy < hb.y1; ++fy) {
    t.rowSpans_.push_back(static_cast<std::uint32_t>(t.spans_.size()));
    Sample(hand, hm, hb, fy, row);
    t.KeepRow(hb.x0, row);
  }
  t.rowSpans_.push_back(static_cast<std::uint32_t>(t.spans_.size()));

  std::vector<std::uint32_t> handRow;
  std::vector<std::uint8_t> shade(static_cast<std::size_t>(sb.x1 - sb.x0));
  for (int fy = sb.y0; fy < sb.y1; ++fy) {
    Sample(shadow, sm, sb, fy, row);
    if (fy >= hb.y0 && fy < hb.y1) Sample(hand, hm, hb, fy, handRow); else handRow.clear();
    for (int i = 0; i < sb.x1 - sb.x0; ++i) {
      const int hx = sb.x0 + i - hb.x0;
      const bool hidden = hx >= 0 && hx < static_cast<int>(handRow.size()) && handRow[static_cast<std::size_t>(hx)] >> 24 == 255;
      shade[static_cast<std::size_t>(i)] = hidden ? 0 : static_cast<std::uint8_t>((row[static_cast<std::size_t>(i)] >> 24) * 80 >> 8);
    }
    const auto first = std::find_if(shade.begin(), shade.end(), [](std::uint8_t v) { return v != 0; });
    ShadeRun run;
    if (first != shade.end()) {
      const auto last = std::find_if(shade.rbegin(), shade.rend(), [](std::uint8_t v) { return v != 0; }).base();
      run = {sb.x0 + static_cast<int>(first - shade.begin()), static_cast<int>(last - first), static_cast<std::uint32_t>(t.shade_.size())};
      t.shade_.insert(t.shade_.end(), first, last);
    }
    t.shadeRows_.push_back(run);
  }
  return t;
}

const std::uint8_t* TurnedHand::ShadeRow(int fy, int dx, int dy, const std::uint8_t* wall, std::uint8_t* scratch,
                                         int width, kernels::ShadeLevelsFn shade) const {
  const int r = fy - dy - shadeY0_;
  if (r < 0 || r >= static_cast<int>(shadeRows_.size())) return wall;
  const ShadeRun& run = shadeRows_[static_cast<std::size_t>(r)];
  const int from = std::max(0, run.x + dx), to = std::min(width, run.x + dx + run.count);
  if (from >= to) return wall;
  std::memcpy(scratch, wall, static_cast<std::size_t>(from));
  shade(wall + from, shade_.data() + run.at + (from - run.x - dx), scratch + from, to - from);
  std::memcpy(scratch + to, wall + to, static_cast<std::size_t>(width - to));
  return scratch;
}

void TurnedHand::PasteRow(int fy, int dx, int dy, std::uint32_t* row, int width) const {
  const int r = fy - dy - handY0_;
  if (r < 0 || r + 1 >= static_cast<int>(rowSpans_.size())) return;
  // Spans of a row never overlap, so each is laid independently.
  for (std::uint32_t k = rowSpans_[static_cast<std::size_t>(r)]; k < rowSpans_[static_cast<std::size_t>(r) + 1]; ++k) {
    const Span& s = spans_[k];
    const int from = std::max(0, s.x + dx), to = std::min(width, s.x + dx + s.count);
    if (from >= to) continue;
    const std::uint32_t* texel = texels_.data() + s.at + (from - s.x - dx);
    if (s.opaque) {
      std::memcpy(row + from, texel, static_cast<std::size_t>(to - from) * 4);
      continue;
    }
    for (int i = from; i < to; ++i, ++texel) {  // premultiplied over, rounded
      const std::uint32_t d = row[i], keep = 255 - (*texel >> 24);
      const std::uint32_t rb = (((d & 0x00ff00ff) * keep + 0x00800080) >> 8) & 0x00ff00ff;
      const std::uint32_t g = (((d & 0x0000ff00) * keep + 0x00008000) >> 8) & 0x0000ff00;
      row[i] = ((rb | g) + (*texel & 0x00ffffff)) | 0xff000000u;
    }
  }
}

std::size_t TurnedHand::Bytes() const {
  return texels_.size() * 4 + spans_.size() * sizeof(Span) + rowSpans_.size() * 4 + shade_.size() +
         shadeRows_.size() * sizeof(ShadeRun);
}

}  // namespace camera
