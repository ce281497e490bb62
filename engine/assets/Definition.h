#pragma once
// Base of the typed, read-only records loaded from definition assets.
#include <string>

namespace vantora {

class Definition {
  public:
    virtual ~Definition() = default;
    // The address this record was loaded from (empty for one built in code).
    const std::string& Address() const { return address_; }
    void SetAddress(std::string address) { address_ = std::move(address); }

  private:
    std::string address_;
};

}  // namespace vantora
