/*
 * Builds the overlay from its template, gives it a canvas and keeps it in a weak static reference,
 * through which any instance can show or hide it.
 */
#include "app/screens/n_waiting.h"

#include "platform/host/host.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

host::Ref<host::SceneObject> NWaiting::waiting;

const host::StaticReset NWaiting::resetStatics_{&NWaiting::ResetStatics};

void NWaiting::ResetStatics() { waiting = nullptr; }

void NWaiting::DeployWaiting() {
  host::Host& h = host::Host::Instance();
  host::SceneObject* overlay = h.InstantiateTemplate("Waiting");
  // Stored before the null check, so a missing template also drops the reference to an earlier
  // overlay, and showing or hiding then does nothing.
  waiting = overlay;
  if (!overlay) return;  // the host logged the missing template
  overlay->transform().LocalScale(host::Vector3::One());
  overlay->AddComponent<ui::Canvas>()->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
  ui::RectTransform& rect = ui::RectTransform::Of(*overlay);
  // The template's anchors span the parent, so zero offsets make the overlay fill it.
  rect.OffsetMin({0, 0});
  rect.OffsetMax({0, 0});
}

void NWaiting::ShowWaiting() {
  if (host::SceneObject* o = waiting.Get()) o->SetActive(true);
}

void NWaiting::HideWaiting() {
  if (host::SceneObject* o = waiting.Get()) o->SetActive(false);
}

HOST_METHODS(NWaiting, HOST_METHOD(NWaiting, DeployWaiting), HOST_METHOD(NWaiting, ShowWaiting),
             HOST_METHOD(NWaiting, HideWaiting))
