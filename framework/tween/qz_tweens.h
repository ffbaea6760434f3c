#pragma once
// The whole tween engine: the core, its kinds (the factories return them) and the manager.
#include "framework/tween/qz_color_tween.h"
#include "framework/tween/qz_ease.h"
#include "framework/tween/qz_move_tween.h"
#include "framework/tween/qz_scale_tween.h"
#include "framework/tween/qz_shake_tween.h"
#include "framework/tween/qz_tween.h"
#include "framework/tween/qz_tween_manager.h"
#include "framework/tween/qz_v3_tween.h"
