/*
 * Rewrites the fade at each update, so another writer's value doesn't last.
 */
#include "app/screens/fillter.h"

void Fillter::Update() {
  if (auto* grey = CamFX_Colors_GrayScale.Get()) grey->fade = 1;
}
