/*
 * Counts its own updates and starts a save or a share when the count meets the chosen number; both
 * may fall on the same frame.
 */
#include "app/capture/scripted_capture.h"

#include "app/capture/gallery_save.h"
#include "app/capture/n_share.h"
#include "platform/host/host.h"

void ScriptedCapture::Update() {
  // Counting comes before comparing, so the first update is frame 1 and a setting of 0 or less
  // never matches.
  ++frames_;
  if (frames_ == saveAtFrame) SaveScreenShotToGallery();
  if (frames_ == shareAtFrame) {
    if (NShare* share = sceneObject().GetComponent<NShare>()) share->Share();
  }
}

void ScriptedCapture::Install(int saveAtFrame, int shareAtFrame) {
  if (saveAtFrame <= 0 && shareAtFrame <= 0) return;
  host::Host& h = host::Host::Instance();
  host::SceneObject* o = h.CreateObject("Scripted Capture");
  h.KeepAcrossSceneLoads(o);
  o->AddComponent<NShare>();
  o->AddComponentWith<ScriptedCapture>([&](ScriptedCapture& c) {
    c.saveAtFrame = saveAtFrame;
    c.shareAtFrame = shareAtFrame;
  });
}
