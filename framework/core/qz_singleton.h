#pragma once
#include "platform/host/host.h"

// Base of the plain process-wide objects: made on first read of Singleton(), with a one-time
// initialisation hook. The statics exist once per closed type T.
template <class T>
class QZSingleton {
 public:
  static T& Singleton() {
    if (!singleton_) {
      host::Host::AddStaticReset(&QZSingleton::ResetStatics);
      // Stored before the hook runs, so a hook that reads Singleton() gets this instance.
      singleton_ = new T();
      static_cast<QZSingleton&>(*singleton_).InternalInit();
    }
    return *singleton_;
  }

  static bool HasBeenInitialized() { return hasBeenInit; }

  static void Initialize() { static_cast<QZSingleton&>(Singleton()).InternalInit(); }

  QZSingleton(const QZSingleton&) = delete;
  QZSingleton& operator=(const QZSingleton&) = delete;

 protected:
  QZSingleton() = default;
  virtual ~QZSingleton() = default;
  virtual void OnInitialize() {}

 private:
  void InternalInit() {
    if (hasBeenInit) return;
    // Set before the hook, so Initialize() from inside the hook does nothing.
    hasBeenInit = true;
    OnInitialize();
  }

  // Test-only, through Host::ResetForTests: the process otherwise keeps its instance.
  static void ResetStatics() {
    delete singleton_;
    singleton_ = nullptr;
    hasBeenInit = false;
  }

  static inline T* singleton_ = nullptr;
  static inline bool hasBeenInit = false;
};
