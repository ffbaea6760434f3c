#pragma once
#include <string>
#include <string_view>

namespace host {

// The key-value preference store: ints and strings under string keys.
class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Persists the values; true when they are safely stored (always true in memory).
  virtual bool Save() = 0;
};

}  // namespace host
