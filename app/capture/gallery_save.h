#pragma once
#include "platform/capture/gallery.h"

// The gallery save of the scan screen's save control: the whole screen, captured at the end of
// the current frame (after the caller has hidden its controls), stored as a JPEG in the album
// "ScreenshotApp" of the user's Pictures folder as "MyZira_hh-mm-ss_dd-MM-yy.jpg" (numbered
// " (2)", " (3)"... when that name is taken). Returns at once; encoding and writing run off the
// main thread. Nothing is reported back except through `onSaved`, which runs on the main thread
// with the picture's path once it is on disk (for a "saved" toast); failures are only logged.
void SaveScreenShotToGallery(capture::Gallery::Saved onSaved = {});

inline constexpr const char* kGalleryFileName = "MyZira";
inline constexpr const char* kGalleryAlbum = "ScreenshotApp";
inline constexpr const char* kGalleryFileType = "jpeg";
