/*
 * Returns the live instance when there is one and otherwise has MakeKeptService supply it;
 * ResetStatics clears both references, so the next access takes the making path again.
 */
#include "app/ads/ad_settings.h"

#include "platform/host/host.h"
#include "platform/host/kept_service.h"
#include "platform/host/reset_static.h"

host::Ref<host::SceneObject> AdSettings::parentObject;
host::Ref<AdSettings> AdSettings::instance_;

const host::StaticReset AdSettings::resetStatics_{&AdSettings::ResetStatics};

void AdSettings::ResetStatics() {
  parentObject = nullptr;
  instance_ = nullptr;
}

AdSettings* AdSettings::Instance() {
  if (AdSettings* s = instance_.Get()) return s;
  return host::MakeKeptService("AdSettings", parentObject, instance_);
}
