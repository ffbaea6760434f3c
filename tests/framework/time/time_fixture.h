/*
 * Gives the time tests a component that logs its calls and a fixture that holds the log. A
 * delegate made by D calls a probe's method, Note appends a line to the journal, and FramesOf
 * turns such lines back into frame numbers.
 */
#pragma once
#include <string>
#include <vector>

#include "framework/time/qz_time.h"
#include "tests/support/host_fixture.h"

// A scene component whose methods note "<label>.<method>@<frame>" in a journal.
class Probe : public host::Behaviour {
  HOST_COMPONENT(Probe, host::Behaviour)
  Probe(std::vector<std::string>* j = nullptr, std::string name = "p")
      : journal(j), label(std::move(name)) {}
  void A() { Note("A"); }
  void B() { Note("B"); }
  void C() { Note("C"); }
  void D() { Note("D"); }
  void E() { Note("E"); }
  void F() { Note("F"); }
  void On() { Note("on"); }
  void Off() { Note("off"); }
  void Done() { Note("done"); }
  void Note(const std::string& what);

  // Not owned; while it is null, Note writes nothing.
  std::vector<std::string>* journal;
  std::string label;
};

class TimeFixture : public testing_support::HostFixture {
 protected:
  using Journal = std::vector<std::string>;
  using Space = QZTime::TimeSpaceType;
  void SetUp() override;
  Probe* MakeProbe(const std::string& label = "p");
  QZ::VoidDelegate D(Probe* target, void (Probe::*m)()) { return QZ::VoidDelegate(target, m); }
  // Frames (1-based, counted from the fixture's start) at which `entry` was noted.
  std::vector<int> FramesOf(const std::string& entry) const;
  // Probes keep its address, so tests clear it in place.
  Journal journal;
  Probe* p = nullptr;
};
