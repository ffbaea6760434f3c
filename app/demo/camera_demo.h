#pragma once

// The camera demonstration scene: the live camera picture in grey, upright through the
// orientation fix, filling the screen with its aspect kept (cropped), and a caption naming the
// camera. Call from a scene builder; the cameras are the installed source's.
namespace camera_demo {

void Build();

}  // namespace camera_demo
