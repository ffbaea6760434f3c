#pragma once
#include <memory>
#include <string>
#include <deque>

#include "framework/sequence/qz_sequence_command.h"
#include "framework/time/qz_shared.h"

// Runs commands one after another, each after its own delay of Game time, ordered by priority;
// a lock command holds the rest back until it is unlocked. Waits through one timer of the time
// service, which keeps the sequencer alive while it is armed. Make it with std::make_shared.
class QZSequencer : public std::enable_shared_from_this<QZSequencer> {
 public:
  enum class State : int { Ready = 0, Resolving = 1, Locked = 2 };
  using Command = std::shared_ptr<QZSequenceCommand>;

  explicit QZSequencer(std::string name, bool autoStart = true, bool forceStartFirst = false);

  Command Add(const QZ::VoidDelegate& onExecute, float delay = 0.35f, int priority = 1);
  Command Add(const QZ::SeqComDelegate& seqComDelegate, float delay = 0.35f,
              bool lockSequence = false, int priority = 1);
  // Placed before the first command with a higher priority number. A null command is ignored.
  Command Add(Command sequenceCommand);
  Command Insert(const QZ::SeqComDelegate& seqComDelegate, float delay = 0.35f,
                 bool lockSequence = false);
  // Becomes the next command to run (behind the running one, while one runs).
  Command Insert(Command sequenceCommand);

  int AddIndexForPriority(int priority) const;
  Command CurrentCommand() const { return commandList.empty() ? nullptr : commandList.front(); }

  // Starts the wait for the head, or runs it at once when its delay is 0.
  void Resolve();
  // Kept for callers; they do nothing (halt a sequence with Clear or a lock command).
  void Pause() {}
  void Resume() {}
  void Clear();

  // Inspection.
  State CurrentState() const { return state; }
  std::size_t CommandCount() const { return commandList.size(); }
  const std::string& Name() const { return name; }
  bool AutoStart() const { return autoStart; }
  bool ForceStartFirst() const { return forceStartFirst; }

 private:
  Command InjectAt(Command sequenceCommand, std::size_t index);
  void Execute();
  // Runs the head; true when the next head should be resolved.
  bool ExecuteHead();
  void Unlock();
  void ArmTimer(float gap);
  void RemoveTimer();

  std::string name = "Unnamed Sequencer";
  std::deque<Command> commandList;  // the head runs next
  State state = State::Ready;
  bool autoStart = true;
  bool forceStartFirst = false;
  bool isMidExecution = false;
};
