/*
 * Gives sequence and loader tests a common record of what ran in which frame. The delegates made
 * here end in Record and keep a pointer to the fixture, so they must not run after it is gone.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/sequence/qz_sequence_command.h"
#include "framework/time/qz_time.h"
#include "tests/support/host_fixture.h"

// A fresh host with the time service, and callbacks that note "<label>@<frame>" in a journal.
class SequenceFixture : public testing_support::HostFixture {
 protected:
  using Journal = std::vector<std::string>;
  using Space = QZTime::TimeSpaceType;

  void SetUp() override {
    HostFixture::SetUp();
    // Tests that reset the host midway have to repeat this call.
    QZTime::Singleton();
  }
  void Record(const std::string& label) {
    // The count is 0 until the first Step, so "a@0" means that the callback ran inside the call
    // itself, without a frame.
    journal.push_back(label + "@" + std::to_string(H().FrameCount()));
  }
  QZ::VoidDelegate Note(std::string label) {
    return QZ::VoidDelegate::FromClosure([this, label] { Record(label); });
  }
  QZ::SeqComDelegate NoteCommand(std::string label) {
    return QZ::SeqComDelegate::FromClosure(
        [this, label](std::shared_ptr<QZSequenceCommand>) { Record(label); });
  }
  std::size_t Timers() { return QZTime::Singleton()->TimerCount(); }

  Journal journal;
};
