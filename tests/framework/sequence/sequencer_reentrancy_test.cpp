// A command callback that meddles with the sequencer running it, the time service or the host.
// The sequencer is held by its timer alone, so a callback that ends its wait must not free it
// under the running command (the sanitizer preset checks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/sequence/qz_sequencer.h"
#include "platform/host/host.h"
#include "tests/framework/sequence/sequence_fixture.h"

namespace {

class SequencerReentrancy : public SequenceFixture {
 protected:
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : journal) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(SequencerReentrancy, ACommandMayMeddleWithWhatRunsIt) {
  struct Row {
    const char* what;
    std::function<void(QZSequencer&)> act;
    int laterRuns;  // how often the command after the meddling one runs
  };
  // A command that throws is tried again on every tick (its timer's counters were not
  // advanced): the sequence waits behind it and nothing is freed.
  const Row rows[] = {
      {"clears its sequencer", [](QZSequencer& s) { s.Clear(); }, 0},
      {"removes all timers (the sequencer arms its next wait after)",
       [](QZSequencer&) { QZTime::RemoveAll(); }, 1},
      {"adds a command", [](QZSequencer& s) { s.Add(QZ::VoidDelegate(), 0.1f); }, 1},
      {"loads a scene now", [](QZSequencer&) { host::Host::Instance().LoadSceneNow("next"); }, 1},
      {"throws", [](QZSequencer&) { throw std::runtime_error("meddled"); }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host::Host::ResetForTests();
    QZTime::Singleton();
    journal.clear();
    H().RegisterScene("next", [] {});
    auto sequencer = std::make_shared<QZSequencer>("s");
    QZSequencer* raw = sequencer.get();
    sequencer->Add(QZ::VoidDelegate::FromClosure([this, raw, &r, state = std::string(32, 'x')] {
                     Record("meddle");
                     r.act(*raw);
                     Record("after" + state.substr(0, 0));
                   }),
                   0.25f);
    sequencer->Add(Note("later"), 0.25f);
    sequencer.reset();  // its timer keeps it
    Step(0.25f, 8);
    const bool throws = std::string(r.what) == "throws";
    if (throws) {
      EXPECT_GT(Count("meddle"), 1);
      EXPECT_TRUE(log_.Contains("QZTime: a callback failed, the rest of this tick waits: meddled"));
    } else {
      EXPECT_EQ(Count("meddle"), 1);
    }
    EXPECT_EQ(Count("after"), throws ? 0 : 1);
    EXPECT_EQ(Count("later"), r.laterRuns);
  }
}

}  // namespace
