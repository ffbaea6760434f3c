#include "platform/vision/hand_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vision {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr std::uint16_t kFar = 60000;

// Two-pass chamfer distance (3 along an axis, 4 diagonally) from every pixel where `inside`
// holds to the nearest pixel where it does not; the picture's edge counts as outside when
// `edgeOutside`. Worked in `pad`, the picture with a border of one pixel, so no step checks
// its bounds.
template <class Inside>
void Chamfer(std::vector<std::uint16_t>& d, std::vector<std::uint16_t>& pad, int w, int h, Inside inside, bool edgeOutside) {
  const int pw = w + 2;
  const std::uint16_t edge = edgeOutside ? 0 : kFar;
  pad.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(h + 2), edge);
  for (int y = 0; y < h; ++y) {
    std::uint16_t* q = pad.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(pw) + 1;
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      if (!inside(row + static_cast<std::size_t>(x))) {
        q[x] = 0;
        continue;
      }
      const int v = std::min({static_cast<int>(kFar), q[x - 1] + 3, q[x - pw] + 3, q[x - pw - 1] + 4, q[x - pw + 1] + 4});
      q[x] = static_cast<std::uint16_t>(v);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    std::uint16_t* q = pad.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(pw) + 1;
    for (int x = w - 1; x >= 0; --x) {
      if (!q[x]) continue;
      const int v = std::min({static_cast<int>(q[x]), q[x + 1] + 3, q[x + pw] + 3, q[x + pw + 1] + 4, q[x + pw - 1] + 4});
      q[x] = static_cast<std::uint16_t>(v);
    }
  }
  d.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(d.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                pad.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(pw) + 1, static_cast<std::size_t>(w) * 2);
}

// Otsu's threshold of a 256-bin histogram, and how far apart the two classes' means lie.
int Otsu(const std::array<int, 256>& hist, double& separation) {
  double total = 0, sum = 0;
  for (int i = 0; i < 256; ++i) total += hist[static_cast<std::size_t>(i)], sum += i * static_cast<double>(hist[static_cast<std::size_t>(i)]);
  double w0 = 0, sum0 = 0, best = -1;
  int threshold = 128;
  separation = 0;
  for (int t = 0; t < 255; ++t) {
    w0 += hist[static_cast<std::size_t>(t)];
    sum0 += t * static_cast<double>(hist[static_cast<std::size_t>(t)]);
    const double w1 = total - w0;
    if (w0 <= 0 || w1 <= 0) continue;
    const double m0 = sum0 / w0, m1 = (sum - sum0) / w1;
    const double between = w0 * w1 * (m0 - m1) * (m0 - m1);
    if (between > best) best = between, threshold = t, separation = m1 - m0;
  }
  return threshold;
}

float Angle(float dx, float dy) { return std::atan2(dx, -dy) * 180 / kPi; }  // 0 up, clockwise
float Wrap(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

// Adds each cell's `f` pixels of one row to its packed sums (red and blue in one word, green in
// another). The fixed size lets the compiler unroll and vectorise the common case.
template <int F>
void SumCells(const std::uint8_t* row, int cells, std::uint32_t* rb, std::uint32_t* g) {
  for (int x = 0; x < cells; ++x) {
    std::uint32_t a = 0, b = 0;
    for (int j = 0; j < F; ++j) {
      std::uint32_t p;
      std::memcpy(&p, row + (static_cast<std::size_t>(x) * F + static_cast<std::size_t>(j)) * 4, 4);
      a += p & 0x00ff00ffu, b += (p >> 8) & 0xffu;
    }
    rb[x] += a, g[x] += b;
  }
}
void SumCells(const std::uint8_t* row, int cells, int f, std::uint32_t* rb, std::uint32_t* g) {
  for (int x = 0; x < cells; ++x) {
    std::uint32_t a = 0, b = 0;
    for (int j = 0; j < f; ++j) {
      std::uint32_t p;
      std::memcpy(&p, row + (static_cast<std::size_t>(x) * static_cast<std::size_t>(f) + static_cast<std::size_t>(j)) * 4, 4);
      a += p & 0x00ff00ffu, b += (p >> 8) & 0xffu;
    }
    rb[x] += a, g[x] += b;
  }
}

}  // namespace

HandFit HandFinder::Find(const RgbaView& picture) {
  HandFit fit;
  if (!picture.pixels || picture.width < 16 || picture.height < 16) return fit;
  const int f = std::min(16, (picture.width + kWorkWidth - 1) / kWorkWidth);
  const int w = picture.width / f, h = picture.height / f;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

  // Redness (R - B) / (R + G + B) of each f x f cell, 0.5 + 2 q of the byte range: skin is
  // redder than the things around it under most lights, whatever its brightness.
  redness_.resize(n);
  std::array<int, 256> hist{};
  // Red and blue summed side by side in one word, green in another: a cell of up to 16 x 16
  // pixels stays inside 16 bits a channel. A cell's rows are read two or three of them, half the
  // cell apart: the sums stay steady and most of the picture need not be read.
  sumRb_.resize(static_cast<std::size_t>(w));
  sumG_.resize(static_cast<std::size_t>(w));
  const int rowStep = std::max(1, f / 2);
  const int summed = f * ((f + rowStep - 1) / rowStep);
  for (int y = 0; y < h; ++y) {
    std::fill(sumRb_.begin(), sumRb_.end(), 0u);
    std::fill(sumG_.begin(), sumG_.end(), 0u);
    for (int k = 0; k < f; k += rowStep) {
      const std::uint8_t* row = picture.pixels + static_cast<std::size_t>(y * f + k) * picture.stride;
      if (f == 8) SumCells<8>(row, w, sumRb_.data(), sumG_.data());
      else if (f == 4) SumCells<4>(row, w, sumRb_.data(), sumG_.data());
      else SumCells(row, w, f, sumRb_.data(), sumG_.data());
    }
    for (int x = 0; x < w; ++x) {
      const float r = static_cast<float>(sumRb_[static_cast<std::size_t>(x)] & 0xffffu);
      const float b = static_cast<float>(sumRb_[static_cast<std::size_t>(x)] >> 16);
      const float g = static_cast<float>(sumG_[static_cast<std::size_t>(x)]);
      const float q = (r - b) / (r + g + b + 16.0f * static_cast<float>(summed));
      const int v = std::clamp(static_cast<int>(127.5f + q * 510.0f + 0.5f), 0, 255);
      redness_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
      ++hist[static_cast<std::size_t>(v)];
    }
  }
  double separation = 0;
  const int threshold = Otsu(hist, separation);
  // A flat picture splits into two classes of noise: skin stands out by much more.
  if (separation < 18) return fit;

  // The mask, with lone pixels on either side voted away (3 x 3 majority).
  mask_.assign(n, 0);
  opened_.resize(n);  // scratch here: each pixel's count over the threshold in its row of three
  for (std::size_t i = 0; i < n; ++i) mask_[i] = redness_[i] > threshold;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* m = mask_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    std::uint8_t* c = opened_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    c[0] = c[w - 1] = 0;
    for (int x = 1; x + 1 < w; ++x) c[x] = static_cast<std::uint8_t>(m[x - 1] + m[x] + m[x + 1]);
  }
  for (int y = 1; y + 1 < h; ++y) {
    const std::uint8_t* c = opened_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    std::uint8_t* m = mask_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 1; x + 1 < w; ++x) m[x] = c[x - w] + c[x] + c[x + w] >= 5;
  }
  for (int x = 0; x < w; ++x) mask_[static_cast<std::size_t>(x)] = 0;  // refilled below from their neighbours
  // Edge rows and columns copy their neighbour, so an arm that leaves the picture touches its edge.
  for (int x = 0; x < w; ++x) {
    mask_[static_cast<std::size_t>(x)] = mask_[static_cast<std::size_t>(w + x)];
    mask_[static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
        mask_[static_cast<std::size_t>(h - 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    mask_[row] = mask_[row + 1];
    mask_[row + static_cast<std::size_t>(w) - 1] = mask_[row + static_cast<std::size_t>(w) - 2];
  }

  // Connected parts (8 neighbours): `label_` holds the part of each pixel; keep the largest.
  auto components = [&](auto member, std::vector<std::vector<int>>* parts) {
    label_.assign(n, -1);
    int count = 0;
    for (std::size_t start = 0; start < n; ++start) {
      if (!member(start) || label_[start] >= 0) continue;
      stack_.clear();
      stack_.push_back(static_cast<int>(start));
      label_[start] = count;
      std::vector<int> pixels;
      while (!stack_.empty()) {
        const int i = stack_.back();
        stack_.pop_back();
        pixels.push_back(i);
        const int x = i % w, y = i / w;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const std::size_t j = static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx);
            if (member(j) && label_[j] < 0) label_[j] = count, stack_.push_back(static_cast<int>(j));
          }
      }
      parts->push_back(std::move(pixels));
      ++count;
    }
  };
  std::vector<std::vector<int>> parts;
  components([&](std::size_t i) { return mask_[i] != 0; }, &parts);
  if (parts.empty()) return fit;
  const auto largest = std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const double share = static_cast<double>(largest->size()) / static_cast<double>(n);
  if (share < 0.015 || share > 0.6) return fit;
  std::fill(mask_.begin(), mask_.end(), 0);
  for (int i : *largest) mask_[static_cast<std::size_t>(i)] = 1;

  // The palm: where the largest circle fits inside; its centre is taken over the pixels nearly
  // as deep, which is steadier than one pixel of a plateau.
  Chamfer(distance_, pad_, w, h, [&](std::size_t i) { return mask_[i] != 0; }, false);
  const std::uint16_t deepest = *std::max_element(distance_.begin(), distance_.end());
  const float radius = deepest / 3.0f;
  if (radius < 0.04f * static_cast<float>(std::min(w, h))) return fit;
  double cx = 0, cy = 0, weight = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (distance_[i] * 100 >= deepest * 92) {
      const double k = distance_[i];
      cx += k * static_cast<double>(i % static_cast<std::size_t>(w)), cy += k * static_cast<double>(i / static_cast<std::size_t>(w)), weight += k;
    }
  const float px = static_cast<float>(cx / weight), py = static_cast<float>(cy / weight);

  // The opening: the core deeper than k r, grown back by k r, keeps the palm and the forearm;
  // the fingers are narrower and go.
  const int grow = static_cast<int>(std::lround(0.55f * radius * 3));
  Chamfer(toCore_, pad_, w, h, [&](std::size_t i) { return distance_[i] <= grow; }, false);
  opened_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) opened_[i] = mask_[i] && toCore_[i] <= grow + 2;

  // The direction along the palm and forearm (their second moments), turned towards the fingers.
  double ox = 0, oy = 0, count = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (opened_[i]) ox += static_cast<double>(i % static_cast<std::size_t>(w)), oy += static_cast<double>(i / static_cast<std::size_t>(w)), ++count;
  if (count == 0) return fit;
  ox /= count, oy /= count;
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (opened_[i]) {
      const double dx = static_cast<double>(i % static_cast<std::size_t>(w)) - ox, dy = static_cast<double>(i / static_cast<std::size_t>(w)) - oy;
      sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    }
  const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);  // the long axis
  const double spread = std::sqrt((sxx - syy) * (sxx - syy) + 4 * sxy * sxy);
  const double elongation = (sxx + syy + spread) / std::max(1e-9, sxx + syy - spread);

  // The fingers: what the opening took away, in parts long enough to be one.
  std::vector<std::vector<int>> pieces;
  components([&](std::size_t i) { return mask_[i] && !opened_[i]; }, &pieces);
  struct Found {
    Point base, tip;
    float angle = 0;  // of palm to tip, before the direction is known
  };
  std::vector<Found> found;
  // Fingers held together come as one part twice as wide: split along its axis, until each
  // part is about one finger wide.
  auto axisOf = [w](const std::vector<int>& piece, double& mx, double& my, float& dx, float& dy) {
    mx = 0, my = 0;
    for (int i : piece) mx += i % w, my += i / w;
    mx /= static_cast<double>(piece.size()), my /= static_cast<double>(piece.size());
    double qxx = 0, qyy = 0, qxy = 0;
    for (int i : piece) {
      const double ex = i % w - mx, ey = i / w - my;
      qxx += ex * ex, qyy += ey * ey, qxy += ex * ey;
    }
    const double phi = 0.5 * std::atan2(2 * qxy, qxx - qyy);
    dx = static_cast<float>(std::cos(phi)), dy = static_cast<float>(std::sin(phi));
  };
  for (std::size_t k = 0; k < pieces.size() && pieces.size() < 12; ++k) {
    float far = 0, near = 1e9f;
    for (int i : pieces[k]) {
      const float d = std::hypot(static_cast<float>(i % w) - px, static_cast<float>(i / w) - py);
      far = std::max(far, d), near = std::min(near, d);
    }
    const float length = far - near;
    if (length < 0.9f * radius || static_cast<float>(pieces[k].size()) / length < 0.8f * radius) continue;
    double mx, my;
    float dx, dy;
    axisOf(pieces[k], mx, my, dx, dy);
    std::vector<int> left, right;
    for (int i : pieces[k]) (((i % w) - mx) * dy - ((i / w) - my) * dx > 0 ? left : right).push_back(i);
    if (left.empty() || right.empty()) continue;
    pieces[k] = std::move(left);
    pieces.push_back(std::move(right));
    --k;  // the narrower halves are looked at again
  }
  for (const auto& piece : pieces) {
    float far = -1, near = 1e9f;
    Point tip, base;
    double bx = 0, by = 0, touching = 0;
    for (int i : piece) {
      const float x = static_cast<float>(i % w), y = static_cast<float>(i / w);
      const float d = std::hypot(x - px, y - py);
      if (d > far) far = d, tip = {x, y};
      if (d < near) near = d, base = {x, y};
      const int xi = i % w, yi = i / w;
      bool next = false;
      for (int k = 0; k < 4 && !next; ++k) {
        const int nx = xi + (k == 0) - (k == 1), ny = yi + (k == 2) - (k == 3);
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && opened_[static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx)]) next = true;
      }
      if (next) bx += x, by += y, ++touching;
    }
    if (far < 1.6f * radius || far - near < 0.9f * radius) continue;  // a folded finger leaves a knuckle
    if (touching > 0) base = {static_cast<float>(bx / touching), static_cast<float>(by / touching)};
    // The finger's own axis (its pixels' second moments): the base and the tip are put on it, so
    // the bones run down the finger's middle, not along the side it leaves the palm by.
    double mx, my;
    float dx, dy;
    axisOf(piece, mx, my, dx, dy);
    auto onAxis = [&](Point p) {
      const float t = (p.x - static_cast<float>(mx)) * dx + (p.y - static_cast<float>(my)) * dy;
      return Point{static_cast<float>(mx) + t * dx, static_cast<float>(my) + t * dy};
    };
    base = onAxis(base);
    tip = onAxis(tip);
    found.push_back({base, tip, Angle(tip.x - px, tip.y - py)});
  }
  if (found.size() < 2 || found.size() > 6) return fit;

  // Which way along the axis: the fingers' side.
  float ax = static_cast<float>(std::cos(theta)), ay = static_cast<float>(std::sin(theta));
  float mx = 0, my = 0;
  for (const Found& g : found) {
    const float dx = g.tip.x - px, dy = g.tip.y - py, len = std::hypot(dx, dy);
    mx += dx / len, my += dy / len;
  }
  float direction;
  if (elongation > 1.5) {
    if (ax * mx + ay * my < 0) ax = -ax, ay = -ay;
    direction = Angle(ax, ay);
  } else {
    direction = Angle(mx, my);  // no forearm to go by: the fingers' mean
  }
  std::sort(found.begin(), found.end(),
            [&](const Found& a, const Found& b) { return Wrap(a.angle - direction) < Wrap(b.angle - direction); });
  // The thumb stands well apart from the hand's direction, on one side.
  float widest = 0;
  int thumb = -1;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const float off = std::fabs(Wrap(found[i].angle - direction));
    if (off > 45 && off > widest && (i == 0 || i + 1 == found.size())) widest = off, thumb = static_cast<int>(i);
  }

  auto full = [f](Point p) { return Point{(p.x + 0.5f) * static_cast<float>(f), (p.y + 0.5f) * static_cast<float>(f)}; };
  fit.found = true;
  fit.palm = full({px, py});
  fit.palmRadius = radius * static_cast<float>(f);
  fit.directionDeg = direction;
  fit.thumb = thumb;
  for (const Found& g : found) fit.fingers.push_back({full(g.base), full(g.tip)});
  fit.outline.width = w, fit.outline.height = h, fit.outline.scale = f;
  // Inside the hand and one cell around it, the redness from the background's mean (0) to the
  // skin's (255): a cell the edge crosses is partly covered, so the edge is smooth once scaled up.
  const double low = threshold - separation / 2, span = std::max(1.0, separation);
  fit.outline.inside.assign(n, 0);
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      const bool near = mask_[i] || mask_[i - 1] || mask_[i + 1] || mask_[i - static_cast<std::size_t>(w)] || mask_[i + static_cast<std::size_t>(w)];
      if (near) fit.outline.inside[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>((redness_[i] - low) * 255 / span), 0, 255));
    }
  return fit;
}

}  // namespace vision
