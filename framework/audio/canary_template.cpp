/*
 * Builds the manager object behind the template name "Canary" from a table of music sets.
 * Registration only stores a callback; when the host instantiates the template, the callback
 * creates the object, adds the manager, its sound data and one set component per table row, and
 * loads the clips through a library shared by later instantiations. Nothing is started here: the
 * manager sets itself up when its singleton is first fetched. Registration must come before that
 * fetch, which otherwise finds no template.
 */
#include "framework/audio/canary_template.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/qc_set.h"
#include "framework/audio/qc_sound_data.h"
#include "framework/audio/qz_canary.h"
#include "platform/audio/clip_library.h"
#include "platform/host/host.h"

namespace {

using Track = QZCanary::TrackType;
using Set = QZCanary::SetType;

struct SetRecipe {
  Set type;
  const char* name;
  std::vector<Set> next;
  // When true, `next` is ignored and the sets of all types become candidates, the current one
  // included.
  bool all;
  float length;  // 0: the manager's default
  std::vector<std::pair<Track, const char*>> clips;
};

// 120 beats a minute, one 2-second bar per set. Set5 is a drum-less turn that may go anywhere.
const std::vector<SetRecipe>& Recipes() {
  // Two clips on one track are alternatives, one drawn per bar: Set1 plays either Drums_A or
  // Drums_B. Every row has an Obsidian clip, so that voice has material whichever set is current.
  static const std::vector<SetRecipe> recipes = {
      {Set::Set1, "A minor", {Set::Set2, Set::Set4}, false, 2,
       {{Track::Ruby, "Bass_Am"}, {Track::Ruby, "Bass_Walk_Am"}, {Track::Topaz, "Pad_Am"},
        {Track::Emerald, "Arp_Am"}, {Track::Sapphire, "Drums_A"}, {Track::Sapphire, "Drums_B"},
        {Track::Ivory, "Melody_Am"}, {Track::Obsidian, "Combat"}}},
      {Set::Set2, "F major", {Set::Set3}, false, 2,
       {{Track::Ruby, "Bass_F"}, {Track::Topaz, "Pad_F"}, {Track::Emerald, "Arp_F"},
        {Track::Sapphire, "Drums_A"}, {Track::Obsidian, "Combat"}}},
      {Set::Set3, "C major", {Set::Set4, Set::Set1}, false, 2,
       {{Track::Ruby, "Bass_C"}, {Track::Topaz, "Pad_C"}, {Track::Emerald, "Arp_C"},
        {Track::Sapphire, "Drums_B"}, {Track::Ivory, "Melody_C"}, {Track::Obsidian, "Combat"}}},
      {Set::Set4, "G major", {Set::Set1, Set::Set5}, false, 2,
       {{Track::Ruby, "Bass_G"}, {Track::Topaz, "Pad_G"}, {Track::Emerald, "Arp_G"},
        {Track::Sapphire, "Drums_A"}, {Track::Sapphire, "Drums_B"}, {Track::Obsidian, "Combat"}}},
      {Set::Set5, "E minor turn", {}, true, 0,
       {{Track::Ruby, "Bass_Em"}, {Track::Topaz, "Pad_Em"}, {Track::Emerald, "Arp_Em"},
        {Track::Obsidian, "Combat"}}},
  };
  return recipes;
}

// The clips are read once, on the first instantiation, and shared by later ones.
using ClipShelf = audio::ClipLibrary;

host::SceneObject* BuildCanary(ClipShelf& shelf) {
  host::SceneObject* object = host::Host::Instance().CreateObject("Canary");
  auto* canary = object->AddComponent<QZCanary>();
  canary->defaultSetLength = 2;
  for (const char* name : {"Overworld1", "Overworld2", "BG_Z1", "BG_Z2"})
    if (auto clip = shelf.Load(name)) canary->renderedClips.push_back(clip);

  auto* sounds = object->AddComponent<QCSoundData>();
  QCSoundData::QCSoundEffectClip click;
  click.name = "NormalClick";
  // The order of the names is the order in which the variants take their turns.
  for (const char* name : {"NormalClick_0", "NormalClick_1", "NormalClick_2"})
    if (auto clip = shelf.Load(name)) click.audioClip.push_back(clip);
  // The list receives a copy, so the variants must be filled in before this point.
  sounds->clips.push_back(click);
  if (auto clip = shelf.Load("click")) sounds->GameClips.push_back(clip);

  for (const SetRecipe& r : Recipes()) {
    auto* set = object->AddComponent<QCSet>();
    set->name = r.name;
    set->type = r.type;
    set->setsToGoTo = r.next;
    set->canGoToAllSets = r.all;
    set->lengthInSeconds = r.length;
    for (const auto& [track, name] : r.clips)
      if (auto clip = shelf.Load(name)) set->clips.push_back({track, clip});
  }
  return object;
}

}  // namespace

void RegisterCanaryTemplate(const std::filesystem::path& clipFolder) {
  // The callback holds a share of the library, which keeps it alive after this function returns.
  auto shelf = std::make_shared<ClipShelf>(clipFolder);
  host::Host::Instance().RegisterTemplate("Canary", [shelf] { return BuildCanary(*shelf); });
}
