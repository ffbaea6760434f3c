#include "framework/sequence/qz_sequence_command.h"

#include <utility>

QZSequenceCommand::QZSequenceCommand(const QZ::SeqComDelegate& onExecute_)
    : onExecute(onExecute_) {}

QZSequenceCommand::QZSequenceCommand(const QZ::VoidDelegate& onVoidExecute_)
    : onVoidExecute(onVoidExecute_) {}

void QZSequenceCommand::Execute() {
  if (onExecute) onExecute(shared_from_this());
  if (onVoidExecute) onVoidExecute();
}

void QZSequenceCommand::Unlock() {
  if (!onUnlock) return;
  // Cleared before the call: the unlock may run further commands, one of which may be this one
  // again, arming a fresh unlock that must survive.
  QZ::VoidDelegate unlock = std::move(onUnlock);
  onUnlock = QZ::VoidDelegate();
  unlock();
}
