#pragma once
#include <string>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/reset_static.h"

// One word list for the whole process: the first instance to start survives scene loads, and
// copies in later scenes destroy their object. GetWord picks a word at random.
class NWord : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(NWord, host::Behaviour)

  NWord() = default;

  // Held weakly: null again once the kept object is gone.
  static host::Ref<NWord> Instance;

  std::vector<std::string> word;  // set in the scene
  int index = 0;                  // one more than the position picked last

  void Start() override;
  // A random word, with `index` set to its position + 1. An empty list gives "" and leaves
  // `index` as it was.
  std::string GetWord();

 private:
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once
};
