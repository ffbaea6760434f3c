#pragma once
#include <string>

// The minimal command: something that can be run and undone.
class QZCommand {
 public:
  QZCommand() = default;
  QZCommand(const QZCommand&) = default;
  QZCommand& operator=(const QZCommand&) = default;
  virtual ~QZCommand() = default;

  virtual void Execute() {}
  virtual void Undo() {}

  std::string name = "Untitled Command";
};
