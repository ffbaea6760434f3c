/*
 * Reads the clip name at each call, so changes apply next time.
 */
#include "app/screens/n_play_sound.h"

#include "framework/audio/qz_canary.h"

void NPlaySound::PlaySound() { QZCanary::PlaySoundGameClips(soundName, false); }

HOST_METHODS(NPlaySound, HOST_METHOD(NPlaySound, PlaySound))
