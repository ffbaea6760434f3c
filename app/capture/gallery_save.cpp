/*
 * Fills in the fixed name, album and type, and moves the callback on.
 */
#include "app/capture/gallery_save.h"

#include <utility>

void SaveScreenShotToGallery(capture::Gallery::Saved onSaved) {
  capture::Gallery::SaveScreenshot(kGalleryFileName, kGalleryAlbum, kGalleryFileType, {}, std::move(onSaved));
}
