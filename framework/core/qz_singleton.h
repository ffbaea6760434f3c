#pragma once
#include "platform/host/host.h"

// Base of the plain process-wide objects: made on first read of Singleton(), with a one-time
// initialisation hook. The statics exist once per closed type T.
template <class T>
class QZSingleton {
 public:
  static T& Singleton() {
    if (!_Singleton) {
      host::Host::AddStaticReset(&QZSingleton::ResetStatics);
      // Stored before the hook runs, so a hook that reads Singleton() gets this instance.
      _Singleton = new T();
      static_cast<QZSingleton&>(*_Singleton).InternalInit();
    }
    return *_Singleton;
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
    delete _Singleton;
    _Singleton = nullptr;
    hasBeenInit = false;
  }

  static inline T* _Singleton = nullptr;
  static inline bool hasBeenInit = false;
};
