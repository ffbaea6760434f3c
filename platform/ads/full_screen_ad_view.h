#pragma once
#include <functional>
#include <string>

#include "platform/ads/house_ads.h"
#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/scene_object.h"

namespace ui {
class ImageView;
class RectTransform;
class Text;
}  // namespace ui

namespace ads {

// How a full-screen ad ended.
enum class AdOutcome : int { Closed = 0, Finished = 1, Skipped = 2, Failed = 3 };

// A full-screen ad on screen: an overlay canvas above the whole app, drawn by the UI layer.
// An interstitial is a card over a scrim with a close button that appears after a moment; a
// video plays its animated creative for its length, with a progress bar and a skip chip that
// counts down. Time is the frame's unscaled time, so the ad runs while the app's time is frozen.
// At most one is on screen; it removes itself when it ends and reports how.
class FullScreenAdView : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(FullScreenAdView, host::Behaviour)

  enum class Kind : int { Interstitial = 0, Video = 1 };
  struct Spec {
    Kind kind = Kind::Interstitial;
    const HouseAd* creative = nullptr;
    float closeAfterSeconds = 1;  // interstitial
    float lengthSeconds = 8;      // video
    float skipAfterSeconds = 5;   // video
    float failAtSeconds = -1;     // video: playback stops with a failure here; negative: never
    std::string label;            // a small caption under the chip ("Test ad", "Reward"); may be empty
    std::function<void(AdOutcome)> onEnd;
    std::function<void()> onClick;  // the call to action was followed
  };

  FullScreenAdView() = default;

  // Puts the ad on screen; nullptr (and nothing shown) while another is showing or without a
  // creative.
  static FullScreenAdView* Show(Spec spec);
  // The ad on screen, or nullptr.
  static FullScreenAdView* Active();

  Kind GetKind() const { return spec_.kind; }
  float Elapsed() const { return elapsed_; }
  bool CloseVisible() const;
  bool SkipAvailable() const;
  std::string ChipText() const;

  // What the controls do; each does nothing where its control is not offered yet.
  void Close();
  void Skip();
  void ClickCallToAction();

  void Update() override;

 private:
  void Build();
  void BuildInterstitial(host::SceneObject* root);
  void BuildVideo(host::SceneObject* root);
  void End(AdOutcome outcome);
  void Refresh();

  Spec spec_;
  float elapsed_ = 0;
  bool ended_ = false;
  host::Ref<host::SceneObject> close_;
  host::Ref<host::SceneObject> chip_;
  host::Ref<ui::Text> chipText_;
  host::Ref<ui::RectTransform> progress_;
  host::Ref<ui::ImageView> picture_;
  host::Ref<host::SceneObject> pulse_;
  float pictureWindow_ = 1;  // width of the picture's texture window
};

}  // namespace ads
