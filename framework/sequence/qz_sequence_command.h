#pragma once
#include <memory>

#include "framework/sequence/qz_command.h"
#include "framework/time/qz_shared.h"

// A step of a QZSequencer: a callback, its delay and priority, and whether running it locks the
// sequencer until Unlock. Always owned by a std::shared_ptr (the sequencer hands the command to
// its callback, which may keep it to unlock later).
class QZSequenceCommand : public QZCommand, public std::enable_shared_from_this<QZSequenceCommand> {
 public:
  explicit QZSequenceCommand(const QZ::SeqComDelegate& onExecute);
  explicit QZSequenceCommand(const QZ::VoidDelegate& onVoidExecute = QZ::VoidDelegate());

  int id = 0;
  int priority = 1;  // lower numbers run earlier
  float delay = 0;   // seconds of Game time, counted once the command is at the head
  bool lockSequence = false;

  void SetUnlockSequence(const QZ::VoidDelegate& unlock) { onUnlock = unlock; }
  // Calls the command callback with this command, then the void callback.
  void Execute() override;
  // Releases the sequencer that this command locked; only the first call does anything.
  void Unlock();

 private:
  QZ::SeqComDelegate onExecute;
  QZ::VoidDelegate onVoidExecute;
  QZ::VoidDelegate onUnlock;
};
