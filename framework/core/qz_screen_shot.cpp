/*
 * Registers the marker component with an empty method table.
 */
#include "framework/core/qz_screen_shot.h"

HOST_METHODS(QZScreenShot)
