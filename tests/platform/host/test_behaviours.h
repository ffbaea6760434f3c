/*
 * Supplies behaviours that turn the host's calls into strings a test can count and compare.
 * Entries from several behaviours land in one vector in the order of the calls. The test owns that
 * vector, which has to outlive them, and a null one turns recording off.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// A behaviour that writes every lifecycle call into a shared journal.
class Recorder : public host::Behaviour {
  HOST_COMPONENT(Recorder, host::Behaviour)

  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "r")
      : journal_(journal), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // Counts even when there is no journal to write to.
    ++updates;
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Ping() { Note("Ping"); }
  void PingInt(int v) { Note("PingInt " + std::to_string(v)); }
  void PingObject(host::SceneObject* o) { Note(std::string("PingObject ") + (o ? o->Name() : "null")); }
  int Answer() { return 42; }
  void TwoArgs(int, int) {}

  int updates = 0;
  std::vector<std::string>* journal_;
  std::string label_;

 private:
  void Note(const std::string& what) {
    // A recorder labelled "other" writes "other.Update", which tells apart recorders that share a
    // journal.
    if (journal_) journal_->push_back(label_ + "." + what);
  }
};

// Declares a second method of the same name, to show messages reach every behaviour.
class Echo : public host::Behaviour {
  HOST_COMPONENT(Echo, host::Behaviour)
  explicit Echo(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void Ping() {
    if (journal_) journal_->push_back("echo.Ping");
  }
  std::vector<std::string>* journal_;
};
