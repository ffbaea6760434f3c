// The capture worker: every result comes back even when a job or a completion throws, and a job
// that never ends is given up at quit without holding the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/capture/capture_queue.h"
#include "platform/capture/gallery.h"
#include "tests/platform/capture/capture_scene.h"

namespace {

using namespace capture_test;
using capture::CaptureQueue;
using capture::JobResult;

class CaptureQueueTest : public testing_support::HostFixture {};

TEST_F(CaptureQueueTest, AThrowingJobOrCompletionLosesNoOtherResult) {
  CaptureQueue queue;
  std::vector<std::string> delivered;
  auto job = [](std::string line) { return [line] { return JobResult{true, {line}}; }; };
  queue.Submit(job("first"), [&](const JobResult& r) { delivered.push_back(r.log[0]); });
  queue.Submit([]() -> JobResult { throw std::runtime_error("disk on fire"); },
               [&](const JobResult& r) { delivered.push_back(r.ok ? "ok" : r.log[0]); });
  queue.Submit([]() -> JobResult { throw 42; }, [&](const JobResult& r) { delivered.push_back(r.ok ? "ok" : r.log[0]); });
  queue.Submit(job("second"), [](const JobResult&) { throw std::runtime_error("completion broke"); });
  queue.Submit(job("third"), [](const JobResult&) { throw 7; });
  queue.Submit(job("last"), [&](const JobResult& r) { delivered.push_back(r.log[0]); });
  ASSERT_TRUE(queue.WaitIdle(std::chrono::seconds(30)));
  EXPECT_EQ(delivered, (std::vector<std::string>{"first", "Capture job failed: disk on fire",
                                                 "Capture job failed: an exception that is not a std::exception",
                                                 "last"}));
  EXPECT_TRUE(log_.Contains("Exception in CaptureQueue.completion: completion broke"));
  EXPECT_TRUE(log_.Contains("Exception in CaptureQueue.completion"));
  EXPECT_TRUE(log_.Contains("second") && log_.Contains("third")) << "their log lines still came";
  EXPECT_EQ(queue.Pending(), 0u);
}

// A job stuck for good (a hung disk; here one waiting on a promise nobody keeps until the end)
// is abandoned once the quit wait is over: the quit returns, the log says so, its completion
// never runs, and the queue works on for later jobs.
TEST_F(CaptureQueueTest, AJobStillStuckAtQuitIsAbandoned) {
  CaptureQueue& queue = CaptureQueue::Shared();
  const auto wait = queue.QuitWait();
  queue.SetQuitWait(std::chrono::milliseconds(0));
  auto started = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  auto finished = std::make_shared<std::promise<void>>();
  bool stuckDone = false, queuedRan = false;
  queue.Submit(
      [started, gate = release->get_future().share(), finished] {
        started->set_value();
        gate.wait();
        finished->set_value();
        return JobResult{true, {"stuck job ended"}};
      },
      [&](const JobResult&) { stuckDone = true; });
  queue.Submit([&] { queuedRan = true; return JobResult{true, {}}; });
  capture::RunAtEndOfFrame([] {});  // the service that waits for the capture queue at quit
  Step(1.0f / 60);
  started->get_future().wait();  // running, not merely queued
  H().Quit();
  EXPECT_TRUE(log_.Contains("Quitting: 2 capture jobs still running after 0 s abandoned; their pictures are not written"));
  EXPECT_EQ(queue.Pending(), 0u);

  bool laterDone = false;
  queue.Submit([] { return JobResult{true, {"later"}}; }, [&](const JobResult&) { laterDone = true; });
  ASSERT_TRUE(queue.WaitIdle(std::chrono::seconds(30)));
  EXPECT_TRUE(laterDone);

  release->set_value();
  finished->get_future().wait();
  queue.Deliver();
  EXPECT_FALSE(stuckDone);
  EXPECT_FALSE(queuedRan) << "jobs queued behind the stuck one are dropped";
  EXPECT_FALSE(log_.Contains("stuck job ended"));
  queue.SetQuitWait(wait);
}

// The same at the end of a program: with a job stuck for good, quitting and exiting end the
// process (the stuck worker is not waited for, and touches nothing that exit frees).
TEST_F(CaptureQueueTest, TheProcessEndsWithAJobStuckForGood) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CaptureQueue& queue = CaptureQueue::Shared();
        queue.SetQuitWait(std::chrono::milliseconds(0));
        auto never = std::make_shared<std::promise<void>>();
        auto started = std::make_shared<std::promise<void>>();
        queue.Submit([gate = never->get_future().share(), started] {
          started->set_value();
          gate.wait();
          return JobResult{};
        });
        started->get_future().wait();
        capture::RunAtEndOfFrame([] {});
        Step(1.0f / 60);
        H().Quit();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
