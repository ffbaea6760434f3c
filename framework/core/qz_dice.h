#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/host/host.h"

// The framework's source of chance: unseeded draws from the host's global generator, and
// seeded draws read in a cycle from a list pre-drawn from a seed (refill from the same seed to
// repeat a sequence). Every refill reseeds the global generator from the clock afterwards, so
// the unseeded draws do not follow from the seed.
//
// One template over a tag so that the framework's dice (QZDice) and the app's (NDice) share
// every line and differ only in their state.
template <class Tag>
class QZDiceOf {
 public:
  static constexpr int kDefaultSeed = 99;
  static constexpr int kDefaultPoolSize = 100;
  static constexpr float kRangeShortening = 0.001f;
  static constexpr int kPercent = 100;
  static constexpr int kMinuteFactor = 10000;
  static constexpr int kSecondFactor = 100;

  // The next pre-drawn value; the first read after a fill is element 1, element 0 comes last
  // in each cycle. An empty list is filled from the default seed first.
  static float NextValue() {
    if (seedList.empty()) SetListForSeed(kDefaultSeed, kDefaultPoolSize);
    ++index;
    if (index >= static_cast<int>(seedList.size())) index = 0;
    return seedList[static_cast<std::size_t>(index)];
  }

  static void SetListForSeed(int _seed, int poolSize = kDefaultPoolSize) {
    host::Host::AddStaticReset(&ResetStatics);
    host::Random& random = host::Host::Instance().Random();
    seed = _seed;
    random.InitState(seed);
    index = 0;
    seedList.clear();
    if (poolSize > 0) seedList.reserve(static_cast<std::size_t>(poolSize));
    for (int i = 0; i < poolSize; ++i) seedList.push_back(random.Value());
    ResetGlobalSeed();
  }

  static void ResetGlobalSeed() {
    host::Host& host = host::Host::Instance();
    const int r = host.Random().Range(0, kMinuteFactor);
    // Three readings, as the fields of one reading would be: minute, then second, then ms.
    const int minute = host.Clock().UtcNowFields().minute;
    const int second = host.Clock().UtcNowFields().second;
    const int millisecond = host.Clock().UtcNowFields().millisecond;
    host.Random().InitState(minute * kMinuteFactor + second * kSecondFactor + millisecond + r);
  }

  static bool SeededRoll(float probability = 0.5f) { return NextValue() < probability; }
  static bool SeededRoll(int probability) { return NextValue() * kPercent < probability; }
  static bool Roll(float probability = 0.5f) {
    return host::Host::Instance().Random().Value() < probability;
  }
  static bool Roll(int probability) {
    return host::Host::Instance().Random().Range(0, kPercent) < probability;
  }

  // From startIndex up to endIndex - 1; startIndex for an empty or reversed range.
  static int RegularRange(int startIndex, int endIndex) {
    return RegularRange(host::Host::Instance().Random(), startIndex, endIndex);
  }
  // The same from a given stream (the music draws from its own).
  static int RegularRange(host::Random& random, int startIndex, int endIndex) {
    return Range(startIndex, endIndex, random.Value());
  }
  static int SeededRange(int startIndex, int endIndex) {
    return Range(startIndex, endIndex, NextValue());
  }
  // From startIndex up to endIndex - 0.001.
  static float SeededRange(float startIndex, float endIndex) {
    return Range(startIndex, endIndex, NextValue());
  }

  // 0 for a list of one, without a draw; 0 for an empty list too (after a draw).
  template <class List>
  static int TrueRandomIndexOf(const List& list) {
    return TrueRandomIndexOf(host::Host::Instance().Random(), list);
  }
  template <class List>
  static int TrueRandomIndexOf(host::Random& random, const List& list) {
    const int count = static_cast<int>(std::size(list));
    return count == 1 ? 0 : RegularRange(random, 0, count);
  }
  template <class List>
  static int SeededRandomIndexOf(const List& list) {
    const int count = static_cast<int>(std::size(list));
    return count == 1 ? 0 : SeededRange(0, count);
  }

  // An empty list gives T{} (none) and draws nothing.
  template <class T>
  static T TrueRandomMemberOf(std::vector<T>& list, bool removeAfterCheck = false) {
    return TrueRandomMemberOf(host::Host::Instance().Random(), list, removeAfterCheck);
  }
  template <class T>
  static T TrueRandomMemberOf(const std::vector<T>& list) {
    return TrueRandomMemberOf(host::Host::Instance().Random(), list);
  }
  template <class T>
  static T TrueRandomMemberOf(host::Random& random, std::vector<T>& list, bool removeAfterCheck = false) {
    if (list.empty()) return T{};
    return TakeAt(list, TrueRandomIndexOf(random, list), removeAfterCheck);
  }
  template <class T>
  static T TrueRandomMemberOf(host::Random& random, const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(TrueRandomIndexOf(random, list))];
  }
  template <class T>
  static T SeededRandomMemberOf(std::vector<T>& list, bool removeAfterCheck = false) {
    if (list.empty()) return T{};
    return TakeAt(list, SeededRandomIndexOf(list), removeAfterCheck);
  }
  template <class T>
  static T SeededRandomMemberOf(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(SeededRandomIndexOf(list))];
  }

  // Inspection (tests, tools).
  static int Index() { return index; }
  static int Seed() { return seed; }
  static const std::vector<float>& SeedList() { return seedList; }

 private:
  static int Range(int startIndex, int endIndex, float randValue) {
    const std::int64_t span = std::int64_t{endIndex} - startIndex;
    if (span <= 0) return startIndex;
    const float offset = std::floor((static_cast<float>(span) - kRangeShortening) * randValue);
    if (!(offset > 0)) return startIndex;  // also a NaN draw
    // Beyond a span of about 2^15 the shortening is lost to float rounding: keep the bound
    // exclusive all the same.
    const double steps = std::min(static_cast<double>(offset), static_cast<double>(span - 1));
    return static_cast<int>(startIndex + static_cast<std::int64_t>(steps));
  }
  static float Range(float startIndex, float endIndex, float randValue) {
    return (endIndex - startIndex - kRangeShortening) * randValue + startIndex;
  }

  template <class T>
  static T TakeAt(std::vector<T>& list, int at, bool removeAfterCheck) {
    const auto i = static_cast<std::size_t>(at);
    T member = list[i];
    if (removeAfterCheck) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return member;
  }

  static void ResetStatics() {
    index = 0;
    seed = 0;
    seedList.clear();
  }

  static inline int index = 0;
  static inline int seed = 0;
  static inline std::vector<float> seedList;
};

struct QZDiceTag;
struct NDiceTag;
// The framework's dice.
using QZDice = QZDiceOf<QZDiceTag>;
// The app's dice: the same operations with their own state.
using NDice = QZDiceOf<NDiceTag>;

extern template class QZDiceOf<QZDiceTag>;
extern template class QZDiceOf<NDiceTag>;
