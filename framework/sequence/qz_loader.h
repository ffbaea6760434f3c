#pragma once
#include <memory>

#include "framework/time/qz_shared.h"

// Spreads a fixed number of calls of one callback over time: `executePerLoad` calls on every
// tick of a repeating timer in the System space, each handed its running order number, until
// `maxOrders` calls were made. Make it with std::make_shared: the timer keeps it alive.
class QZLoader : public std::enable_shared_from_this<QZLoader> {
 public:
  void Set(float timePerLoad = 0, int executePerLoad = 1, int maxOrders = 10,
           const QZ::VoidDelegate& onExecute = QZ::VoidDelegate());
  void Set(float timePerLoad, int executePerLoad, int maxOrders, const QZ::IntDelegate& onExecute);
  // The default numbers with only a callback.
  void Set(const QZ::VoidDelegate& onExecute) { Set(0, 1, 10, onExecute); }
  void Set(const QZ::IntDelegate& onExecute) { Set(0, 1, 10, onExecute); }

  // Counts from 0 again and arms the step timer (re-arms it when running). With fewer than one
  // order in total or per step there is nothing to do: the loader ends at once.
  void Start();
  // Calls made over the total; 1 when there is nothing (left) to do.
  float Progress() const;

  // Inspection.
  int CurrentOrder() const { return currentOrder; }

 private:
  void Step();
  void End();
  // Ends a loader whose numbers can never reach the total.
  void GiveUp();

  QZ::IntDelegate onIntExecute;
  QZ::VoidDelegate onVoidExecute;
  float timePerLoad = 0;
  float executePerLoad = 0;
  int maxOrders = 0;
  int currentOrder = 0;
};
