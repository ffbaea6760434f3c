#include "framework/sequence/qz_loader.h"

#include "framework/sequence/self_callback.h"
#include "framework/time/qz_time.h"

void QZLoader::Set(float timePerLoad_, int executePerLoad_, int maxOrders_,
                   const QZ::VoidDelegate& onExecute) {
  timePerLoad = timePerLoad_;
  executePerLoad = static_cast<float>(executePerLoad_);
  maxOrders = maxOrders_;
  onVoidExecute = onExecute;
  onIntExecute = QZ::IntDelegate();
}

void QZLoader::Set(float timePerLoad_, int executePerLoad_, int maxOrders_,
                   const QZ::IntDelegate& onExecute) {
  timePerLoad = timePerLoad_;
  executePerLoad = static_cast<float>(executePerLoad_);
  maxOrders = maxOrders_;
  onIntExecute = onExecute;
  onVoidExecute = QZ::VoidDelegate();
}

void QZLoader::Start() {
  if (maxOrders < 1 || executePerLoad < 1) {
    currentOrder = 0;
    GiveUp();
    return;
  }
  // Made first: a loader nobody owns throws here, before anything changed.
  const QZ::VoidDelegate step = QZ::SelfCallback<&QZLoader::Step>(*this);
  currentOrder = 0;
  QZTime::Add(QZTime::TimeSpaceType::System, step, timePerLoad, 0);
}

float QZLoader::Progress() const {
  if (maxOrders < 1) return 1;
  return static_cast<float>(currentOrder) / static_cast<float>(maxOrders);
}

void QZLoader::Step() {
  // Set may have changed the numbers since Start: a total already reached, or no calls per
  // step, would otherwise keep the timer for ever.
  if (maxOrders < 1 || executePerLoad < 1 || currentOrder >= maxOrders) {
    GiveUp();
    return;
  }
  // The callbacks may call Set, Start or Progress; the fields are read afresh on every turn.
  for (int i = 0; static_cast<float>(i) < executePerLoad; ++i) {
    if (onIntExecute)
      onIntExecute(currentOrder);
    else if (onVoidExecute)
      onVoidExecute();
    ++currentOrder;
    if (currentOrder >= maxOrders) {
      End();
      return;
    }
  }
}

void QZLoader::End() { QZTime::Remove(QZ::SelfCallbackKey<&QZLoader::Step>(this)); }

void QZLoader::GiveUp() {
  End();
  if (maxOrders >= 1) currentOrder = maxOrders;
}
