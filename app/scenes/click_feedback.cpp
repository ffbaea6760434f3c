/*
 * Puts the shared press feedback on a control by attaching two components to it.
 */
#include "app/scenes/click_feedback.h"

#include "app/screens/n_button.h"
#include "app/screens/n_play_click.h"

namespace scenes {

void AddClickFeedback(host::SceneObject& control) {
  control.AddComponent<NButton>();
  control.AddComponent<NPlayClick>();
}

}  // namespace scenes
