/*
 * Plays cameras from a script instead of hardware. ListFrom stores camera lists by host frame,
 * Devices and Open read the list that holds at the current frame, and a producer from Open makes
 * one picture per Pump in the slot given to Start. Source and producers share a Live per camera
 * name, which carries rotation and mirroring to a playing producer, and the counts, which a
 * callback updates.
 */
#include "platform/camera/scripted_source.h"

#include <algorithm>

#include "platform/host/host.h"

namespace camera {
namespace {

class ScriptedProducer : public FrameProducer {
 public:
  ScriptedProducer(ScriptedSource::Camera camera, std::shared_ptr<ScriptedSource::Live> live,
                   std::function<void(int starts, int held)> count)
      : camera_(std::move(camera)), live_(std::move(live)), count_(std::move(count)) {}
  ~ScriptedProducer() override { Stop(); }

  bool Start(LatestFrameSlot& slot) override {
    if (camera_.refuses) return false;
    slot_ = &slot;
    waited_ = 0;
    count_(1, 1);
    return true;
  }
  void Pause(bool paused) override { paused_ = paused; }
  void Stop() override {
    // slot_ doubles as the started flag: the destructor after an explicit Stop finds it null and
    // does not lower the held count a second time.
    if (!slot_) return;
    slot_ = nullptr;
    count_(0, -1);
  }
  void Pump() override {
    if (!slot_ || paused_) return;
    // Paused steps return earlier and use up no placeholder frames. With placeholderFrames 2, two
    // Pumps after Start deliver nothing and the third publishes.
    if (waited_ < camera_.placeholderFrames) {
      ++waited_;
      return;
    }
    Frame& back = slot_->Back();
    back.Size(camera_.width, camera_.height);
    back.sequence = ++sequence_;
    if (camera_.content) camera_.content(back, sequence_);
    else std::fill(back.pixels.begin(), back.pixels.end(), camera_.colour);
    // Luminance is taken from the finished pixels, so it comes after the fill and before Publish.
    FillLuminance(back);
    slot_->Publish();
  }
  int RotationAngle() const override { return live_->rotation; }
  bool VerticallyMirrored() const override { return live_->mirrored; }

 private:
  ScriptedSource::Camera camera_;
  std::shared_ptr<ScriptedSource::Live> live_;
  std::function<void(int, int)> count_;
  LatestFrameSlot* slot_ = nullptr;
  bool paused_ = false;
  int waited_ = 0;
  std::uint64_t sequence_ = 0;
};

}  // namespace

void ScriptedSource::ListFrom(int fromFrame, std::vector<Camera> cameras) {
  for (const Camera& c : cameras) {
    auto& live = live_[c.name];
    // An existing Live is updated in place, since producers already opened hold the same pointer.
    if (!live) live = std::make_shared<Live>();
    live->rotation = c.rotation;
    live->mirrored = c.mirrored;
  }
  script_.emplace_back(fromFrame, std::move(cameras));
  // The stable sort keeps entries for the same frame in call order, so the later ListFrom wins in
  // Current.
  std::stable_sort(script_.begin(), script_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void ScriptedSource::SetRotation(const std::string& name, int degrees) {
  if (auto it = live_.find(name); it != live_.end()) it->second->rotation = degrees;
}

void ScriptedSource::SetMirrored(const std::string& name, bool mirrored) {
  if (auto it = live_.find(name); it != live_.end()) it->second->mirrored = mirrored;
}

const std::vector<ScriptedSource::Camera>* ScriptedSource::Current() const {
  const int frame = host::Host::Instance().FrameCount();
  const std::vector<Camera>* current = nullptr;
  // Ascending order lets the last match win: with entries at 0 and 30, frame 45 gives the second
  // and frame 10 the first.
  for (const auto& [from, cameras] : script_)
    if (from <= frame) current = &cameras;
  return current;
}

std::vector<CameraDevice> ScriptedSource::Devices() {
  std::vector<CameraDevice> devices;
  if (const auto* cameras = Current())
    for (const Camera& c : *cameras) devices.push_back({c.name, c.facing});
  return devices;
}

std::unique_ptr<FrameProducer> ScriptedSource::Open(std::string_view deviceName) {
  const auto* cameras = Current();
  if (!cameras) return nullptr;
  for (const Camera& c : *cameras) {
    if (c.name != deviceName) continue;
    // A producer may outlive the source; the lock then fails and the count is dropped.
    std::weak_ptr<std::map<std::string, Counts>> counts = counts_;
    auto count = [counts, name = c.name](int starts, int held) {
      if (auto map = counts.lock()) {
        (*map)[name].starts += starts;
        (*map)[name].held += held;
      }
    };
    return std::make_unique<ScriptedProducer>(c, live_[c.name], count);
  }
  return nullptr;
}

int ScriptedSource::Starts(const std::string& name) const {
  auto it = counts_->find(name);
  return it == counts_->end() ? 0 : it->second.starts;
}

int ScriptedSource::Held(const std::string& name) const {
  auto it = counts_->find(name);
  return it == counts_->end() ? 0 : it->second.held;
}

int ScriptedSource::HeldTotal() const {
  int total = 0;
  for (const auto& [name, c] : *counts_) total += c.held;
  return total;
}

}  // namespace camera
