#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/host/pref_store.h"

namespace host {

// Preferences that live only as long as the object: tests and runs that must leave no trace.
class MemoryPrefStore final : public PrefStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override { return true; }

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace host
