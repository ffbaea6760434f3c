/*
 * Issues one unload request per frame update and keeps no state.
 */
#include "app/screens/n_memory.h"

#include "platform/host/unused_assets.h"

void NMemory::Update() { host::UnloadUnusedAssets(); }
