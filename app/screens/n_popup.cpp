/*
 * Plays one of two named animator states; without an animator both calls do nothing.
 * AddDefaultStates registers a state under each of those names, so the strings must stay the same
 * in both places.
 */
#include "app/screens/n_popup.h"

void NPopup::Show() {
  if (anim::Animator* a = animator.Get()) a->Play("Show");
}

void NPopup::Hide() {
  if (anim::Animator* a = animator.Get()) a->Play("Hide");
}

void NPopup::AddDefaultStates(anim::Animator& a) {
  anim::Animator::State show;
  show.duration = 0.18f;
  show.scaleFrom = {0.9f, 0.9f, 0.9f};
  show.scaleTo = host::Vector3::One();
  show.alphaFrom = 0;
  show.alphaTo = 1;
  show.interactive = true;
  // Copied from show, so the 0.18 s duration carries over and the reversed fields are set below.
  anim::Animator::State hide = show;
  hide.scaleFrom = show.scaleTo;
  hide.scaleTo = show.scaleFrom;
  hide.alphaFrom = 1;
  hide.alphaTo = 0;
  hide.interactive = false;
  a.AddState("Show", show);
  a.AddState("Hide", hide);
}

HOST_METHODS(NPopup, HOST_METHOD(NPopup, Show), HOST_METHOD(NPopup, Hide))
