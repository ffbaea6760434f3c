#include "framework/sequence/qz_sequencer.h"

#include <algorithm>
#include <utility>

#include "framework/sequence/self_callback.h"
#include "framework/time/qz_time.h"

QZSequencer::QZSequencer(std::string name_, bool autoStart_, bool forceStartFirst_)
    : name(std::move(name_)), autoStart(autoStart_), forceStartFirst(forceStartFirst_) {}

QZSequencer::Command QZSequencer::Add(const QZ::VoidDelegate& onExecute, float delay,
                                      int priority) {
  auto command = std::make_shared<QZSequenceCommand>(onExecute);
  command->delay = delay;
  command->priority = priority;
  return Add(std::move(command));
}

QZSequencer::Command QZSequencer::Add(const QZ::SeqComDelegate& seqComDelegate, float delay,
                                      bool lockSequence, int priority) {
  auto command = std::make_shared<QZSequenceCommand>(seqComDelegate);
  command->delay = delay;
  command->lockSequence = lockSequence;
  command->priority = priority;
  return Add(std::move(command));
}

QZSequencer::Command QZSequencer::Add(Command sequenceCommand) {
  if (!sequenceCommand) return nullptr;
  const int at = AddIndexForPriority(sequenceCommand->priority);
  return InjectAt(std::move(sequenceCommand), static_cast<std::size_t>(at));
}

QZSequencer::Command QZSequencer::Insert(const QZ::SeqComDelegate& seqComDelegate, float delay,
                                         bool lockSequence) {
  auto command = std::make_shared<QZSequenceCommand>(seqComDelegate);
  command->delay = delay;
  command->lockSequence = lockSequence;
  return Insert(std::move(command));
}

QZSequencer::Command QZSequencer::Insert(Command sequenceCommand) {
  if (!sequenceCommand) return nullptr;
  return InjectAt(std::move(sequenceCommand), isMidExecution ? 1 : 0);
}

QZSequencer::Command QZSequencer::InjectAt(Command sequenceCommand, std::size_t index) {
  // A callback that cleared the list leaves no running head to stay behind.
  index = std::min(index, commandList.size());
  commandList.insert(commandList.begin() + static_cast<std::ptrdiff_t>(index), sequenceCommand);
  if (autoStart) Resolve();
  return sequenceCommand;
}

int QZSequencer::AddIndexForPriority(int priority) const {
  const int count = static_cast<int>(commandList.size());
  // While a command runs it is the head, and nothing goes before it.
  for (int i = isMidExecution ? 1 : 0; i < count; ++i)
    if (commandList[static_cast<std::size_t>(i)]->priority > priority) return i;
  return count;
}

void QZSequencer::Resolve() {
  // A run of commands with delay 0 goes in this loop, not by recursion, so a long list does not
  // deepen the stack.
  while (state == State::Ready && !commandList.empty()) {
    state = State::Resolving;
    const float d = commandList.front()->delay;
    if (d != 0) {
      ArmTimer(d);
      return;
    }
    RemoveTimer();
    if (!ExecuteHead()) return;
  }
}

void QZSequencer::Execute() {
  if (ExecuteHead()) Resolve();
}

bool QZSequencer::ExecuteHead() {
  // The running command's callbacks may drop the owner's last reference to this sequencer.
  const std::shared_ptr<QZSequencer> keep = weak_from_this().lock();
  if (!commandList.empty()) {
    const Command cmd = commandList.front();
    if (cmd->lockSequence) {
      state = State::Locked;
      cmd->SetUnlockSequence(QZ::SelfCallback<&QZSequencer::Unlock>(*this));
      RemoveTimer();
    }
    // The callbacks may add, insert, clear or unlock: isMidExecution keeps additions behind the
    // running command; an unlock only sets the state, which is read below.
    const bool outer = isMidExecution;
    isMidExecution = true;
    cmd->Execute();
    isMidExecution = outer;
    // Taken out by identity: a callback that cleared the list and added new commands must not
    // lose the new head.
    if (auto it = std::find(commandList.begin(), commandList.end(), cmd); it != commandList.end())
      commandList.erase(it);
  }
  if (commandList.empty()) {
    state = State::Ready;
    RemoveTimer();
    return false;
  }
  if (state == State::Locked) return false;
  state = State::Ready;
  return true;
}

void QZSequencer::Unlock() {
  state = State::Ready;
  // From inside a running callback the running Execute carries on once it returns; resolving
  // here would run the still-present head again.
  if (isMidExecution) return;
  Resolve();
}

void QZSequencer::Clear() {
  RemoveTimer();
  state = State::Ready;
  commandList.clear();
}

void QZSequencer::ArmTimer(float gap) {
  QZTime::Add(QZ::SelfCallback<&QZSequencer::Execute>(*this), gap, 0);
}

void QZSequencer::RemoveTimer() {
  QZTime::Remove(QZ::SelfCallbackKey<&QZSequencer::Execute>(this));
}
