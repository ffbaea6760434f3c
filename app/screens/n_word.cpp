/*
 * Start settles which instance lives on, and GetWord draws from an instance's list with the host's
 * random generator.
 */
#include "app/screens/n_word.h"

#include "platform/host/host.h"

host::Ref<NWord> NWord::Instance;

const host::StaticReset NWord::resetStatics_{&NWord::ResetStatics};

void NWord::ResetStatics() { Instance = nullptr; }

void NWord::Start() {
  host::Host& h = host::Host::Instance();
  if (Instance) {
    h.Destroy(&sceneObject());
    return;
  }
  Instance = this;
  h.KeepAcrossSceneLoads(&sceneObject());
}

std::string NWord::GetWord() {
  if (word.empty()) return {};
  // With 3 words r is 0, 1 or 2, and index becomes 1, 2 or 3.
  const int r = host::Host::Instance().Random().Range(0, static_cast<int>(word.size()));
  index = r + 1;
  return word[static_cast<std::size_t>(r)];
}

