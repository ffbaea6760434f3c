/*
 * Implements the probe's journal notes and the helpers that create probes and read frame numbers
 * back.
 */
#include "tests/framework/time/time_fixture.h"

#include "platform/host/host.h"

HOST_METHODS(Probe, HOST_METHOD(Probe, A), HOST_METHOD(Probe, B))

void Probe::Note(const std::string& what) {
  if (journal)
    journal->push_back(label + "." + what + "@" + std::to_string(host::Host::Instance().FrameCount()));
}

void TimeFixture::SetUp() {
  HostFixture::SetUp();
  // Creates the service before any step, at frame 0.
  QZTime::Singleton();
  p = MakeProbe();
}

Probe* TimeFixture::MakeProbe(const std::string& label) {
  return H().CreateObject(label)->AddComponent<Probe>(&journal, label);
}

std::vector<int> TimeFixture::FramesOf(const std::string& entry) const {
  std::vector<int> frames;
  for (const std::string& line : journal) {
    const auto at = line.rfind('@');
    // Compares the whole name before the last '@', so "p.o" does not match "p.on@3".
    if (line.compare(0, at, entry) == 0) frames.push_back(std::stoi(line.substr(at + 1)));
  }
  return frames;
}
