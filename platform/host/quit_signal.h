#pragma once

namespace host {

// Turns SIGINT and SIGTERM into an orderly quit: the first one only raises a flag that the frame
// loops read through Host::QuitRequested, so the behaviours hear OnApplicationQuit and the
// preferences are saved. A second signal takes the default action, so a stuck program still dies.
void InstallQuitSignals();

// The signal that asked to quit, or 0.
int QuitSignal();

// Forgets a signal that was seen (and re-arms the handlers if they were installed).
void ClearQuitSignal();

}  // namespace host
