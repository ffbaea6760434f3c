/*
 * Checks the closing text of a run against a real temporary album folder and a share request.
 */
#include "app/program/run_summary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/capture/share_request.h"

namespace {

namespace fs = std::filesystem;

// The album's contents when the summary is constructed are the baseline, so earlier.jpg must exist
// before that and is never named. Text looks at the folder again on each call, which is why the
// same object first reports nothing and later the new picture.
TEST(RunSummary, NamesThePicturesTheRunAddedAndTheFilesItShared) {
  std::string pattern = (fs::temp_directory_path() / "xray-summary-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path album = fs::path(pattern) / "album";
  fs::create_directory(album);
  std::ofstream(album / "earlier.jpg") << "x";

  program::RunSummary summary(album);
  EXPECT_EQ(summary.Text(), "Nothing saved or shared\n");
  std::ofstream(album / "MyZira_1.jpg") << "x";
  std::ofstream(album / ".MyZira_2.jpg.tmp") << "x";  // a writer's temporary file, not a picture
  capture::ShareRequest request;
  request.AddFile("/cache/shared img.png", "image/png");
  summary.Shared(request);
  summary.Shared(request);  // shared twice, named once
  EXPECT_EQ(summary.Text(), "Saved: " + (album / "MyZira_1.jpg").string() + "\nShared: /cache/shared img.png\n");
  fs::remove_all(pattern);
}

}  // namespace
