/*
 * Creates the settings object on first access and keeps it across scene loads. Later calls return
 * the stored reference, until ResetStatics clears it and the next call builds a new object.
 */
#include "app/ads/ad_settings.h"

#include "platform/host/host.h"

host::Ref<host::SceneObject> AdSettings::parentObject;
host::Ref<AdSettings> AdSettings::instance_;

void AdSettings::ResetStatics() {
  parentObject = nullptr;
  instance_ = nullptr;
}

AdSettings* AdSettings::Instance() {
  if (AdSettings* s = instance_.Get()) return s;
  host::Host& h = host::Host::Instance();
  host::Host::AddStaticReset(&ResetStatics);
  host::SceneObject* object = h.CreateObject("AdSettings");
  h.KeepAcrossSceneLoads(object);
  parentObject = object;
  instance_ = object->AddComponent<AdSettings>();
  return instance_.Get();
}
