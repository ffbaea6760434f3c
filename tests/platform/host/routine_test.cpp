/*
 * Shows where in a frame a coroutine started by a behaviour goes on after each kind of wait, and
 * that it stops with its owner. Waiter writes to the same journal as the Recorder and the render
 * hook, so the order of entries gives the position within the frame.
 */
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;
class Routines : public testing_support::HostFixture {};

host::Routine Waiter(Journal* j) {
  j->push_back("begin");
  co_await host::NextFrame{};
  j->push_back("next");
  co_await host::EndOfFrame{};
  j->push_back("end");
  co_await host::WaitSeconds{0.5f};
  j->push_back("later");
}

TEST_F(Routines, ResumeAtTheirPointsOfTheFrame) {
  Journal j;
  auto* r = H().CreateObject("o")->AddComponent<Recorder>(&j);
  H().AddFrameHook(host::FramePhase::Render, [&] { j.push_back("render"); });
  // Gets Start out of the way, so later frames hold only Update.
  Step(0.25f);
  j.clear();
  r->StartRoutine(Waiter(&j));
  EXPECT_EQ(j, (Journal{"begin"})) << "runs to its first wait at once";
  Step(0.25f);
  // NextFrame goes on after the updates and EndOfFrame after rendering, both within this one step.
  EXPECT_EQ(j, (Journal{"begin", "r.Update", "next", "render", "end"}));
  j.clear();
  Step(0.25f);
  Step(0.25f);
  // The half second runs from the end of the earlier frame, so the second step of 0.25 completes
  // it; the routine then goes on between Update and render.
  EXPECT_EQ(j, (Journal{"r.Update", "render", "r.Update", "later", "render"}));
}

TEST_F(Routines, RoutineOfDestroyedOwnerIsNeverResumed) {
  Journal j;
  auto* o = H().CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  r->StartRoutine(Waiter(&j));
  H().Destroy(o);
  // One second is long enough for the whole routine to have finished, had it gone on.
  Step(0.25f, 4);
  EXPECT_EQ(j, (Journal{"begin"}));
}

}  // namespace
