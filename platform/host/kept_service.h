#pragma once
#include <string>

#include "platform/host/host.h"

namespace host {

// A service component on an object of its own that survives scene loads: the object named
// `name` is made, kept across loads and given the component; both are remembered in the
// owner's statics (`parent`, `instance`), whose reset the owner registers with StaticReset.
template <class T>
T* MakeKeptService(std::string name, Ref<SceneObject>& parent, Ref<T>& instance) {
  Host& h = Host::Instance();
  SceneObject* object = h.CreateObject(std::move(name));
  h.KeepAcrossSceneLoads(object);
  parent = object;
  T* made = object->AddComponent<T>();
  instance = made;
  return made;
}

}  // namespace host
