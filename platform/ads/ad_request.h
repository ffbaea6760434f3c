#pragma once

namespace ads {

// What an ad load asks for. The app asks for nothing in particular: no keywords, no test
// devices, no extras, so a request carries no data.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };

 private:
  AdRequest() = default;
};

}  // namespace ads
