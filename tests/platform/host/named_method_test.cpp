/*
 * Covers calling behaviour methods by name: the table each class declares, messages to the
 * behaviours on an object, and delayed calls through Invoke. The table says which methods can be
 * reached; the other tests watch the journal to see whether a call arrived, when, and how often.
 */
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;
class NamedMethods : public testing_support::HostFixture {};

TEST_F(NamedMethods, TableListsDeclaredMethodsInOrderWithTheirKinds) {
  struct Row {
    std::string_view name;
    host::ParamKind kind;
    bool returnsVoid;
    bool callable;
  };
  // A method can be called by name if it returns nothing and takes no more than one argument of a
  // known kind. Answer returns a value and TwoArgs has too many parameters, so both are listed
  // without an invoker.
  const Row rows[] = {{"Ping", host::ParamKind::None, true, true},
                      {"PingInt", host::ParamKind::Int, true, true},
                      {"PingObject", host::ParamKind::Object, true, true},
                      {"Answer", host::ParamKind::None, false, false},
                      {"TwoArgs", host::ParamKind::Other, true, false}};
  const host::MethodTable& t = Recorder::StaticMethods();
  EXPECT_EQ(t.className, "Recorder");
  // Has to stop the test on a mismatch, because the loop uses one index for both arrays.
  ASSERT_EQ(t.count, std::size(rows));
  for (std::size_t i = 0; i < t.count; ++i) {
    SCOPED_TRACE(std::string(rows[i].name));
    EXPECT_EQ(t.methods[i].name, rows[i].name);
    EXPECT_EQ(t.methods[i].param, rows[i].kind);
    EXPECT_EQ(t.methods[i].returnsVoid, rows[i].returnsVoid);
    EXPECT_EQ(t.methods[i].invoke != nullptr, rows[i].callable);
  }
  // Compared by address: the table links to the base class's own table and not to a copy.
  EXPECT_EQ(t.base, &host::Behaviour::StaticMethods());
}

TEST_F(NamedMethods, MessageReachesEveryBehaviourThatDeclaresTheName) {
  Journal j;
  auto* o = H().CreateObject("o");
  o->AddComponent<Recorder>(&j);
  o->AddComponent<Echo>(&j);
  // Drops the entries made on creation, leaving just those of the messages.
  j.clear();
  H().SendMessage(*o, "Ping");
  H().SendMessage(*o, "Nothing");
  H().SendMessage(*o, "PingInt");  // takes an argument: not a message target
  // Behaviours are reached in the order they were added; the unknown name leaves no entry.
  EXPECT_EQ(j, (Journal{"r.Ping", "echo.Ping"}));
}

TEST_F(NamedMethods, DelayedCallFollowsTheGlobalTimeScale) {
  Journal j;
  auto* r = H().CreateObject("o")->AddComponent<Recorder>(&j);
  Step(0.25f);
  j.clear();
  H().TimeScale(0);
  r->Invoke("Ping", 0.5f);
  // Eight steps are two seconds of real time, well past the delay, yet no game time at scale 0.
  Step(0.25f, 8);
  EXPECT_TRUE(std::find(j.begin(), j.end(), "r.Ping") == j.end()) << "no game time passes at scale 0";
  H().TimeScale(1);
  // The first step at normal scale brings 0.25 of the 0.5 seconds, so the call is still waiting;
  // the next one completes it. Both numbers are exact in binary, so no rounding shifts the frame.
  Step(0.25f);
  EXPECT_TRUE(std::find(j.begin(), j.end(), "r.Ping") == j.end());
  Step(0.25f);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Ping"), 1);
  Step(0.25f, 4);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Ping"), 1) << "once";
}

TEST_F(NamedMethods, DelayedCallOnDestroyedTargetOrUnknownNameDoesNothingHarmful) {
  Journal j;
  auto* o = H().CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j);
  r->Invoke("Ping", 0.1f);
  r->Invoke("Missing", 0.1f);
  // Only half of the delay passes before the object is destroyed, so the call is still pending at
  // that point. The two steps after it go beyond the due time.
  Step(0.05f);
  j.clear();
  H().Destroy(o);
  Step(0.05f);
  Step(0.05f);
  EXPECT_TRUE(std::find(j.begin(), j.end(), "r.Ping") == j.end());

  auto* r2 = H().CreateObject("p")->AddComponent<Recorder>(&j);
  // With no delay the failed lookup is reported within the next step.
  r2->Invoke("Missing", 0);
  Step(0.05f);
  EXPECT_TRUE(log_.Contains("Trying to Invoke method: Recorder.Missing couldn't be called."));
}

}  // namespace
