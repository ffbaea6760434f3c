#pragma once

namespace anim {

// The curves of the value-animation library: progress 0..1 in, eased fraction out (0 at 0, 1 at
// 1; the back curves leave 0..1 on the way).
enum class Ease : int { Linear = 0, OutCubic = 1, InOutBack = 2 };

float Evaluate(Ease ease, float t);

}  // namespace anim
