#pragma once
// Rewarded offers as the level controller asks for them. The ad manager registers an
// implementation in its world's GameContext while it lives; without one an offer is never shown and never
// pays.
#include <functional>
#include <string>
#include <utility>

namespace vantora::game {

class IRewardOffers {
  public:
    virtual ~IRewardOffers() = default;
    // Shows the offer of `placement`; `paid` runs when it pays out.
    virtual void ShowRewarded(const std::string& placement, std::function<void()> paid) = 0;
    // As ShowRewarded; `unpaid` runs when the offer closes without paying. An implementation
    // that cannot tell never runs it.
    virtual void ShowRewardedOffer(const std::string& placement, std::function<void()> paid,
                                   std::function<void()> unpaid) {
        (void)unpaid;
        ShowRewarded(placement, std::move(paid));
    }
};

}  // namespace vantora::game
