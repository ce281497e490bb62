/*
 * Pays without showing anything; the sound is back on before listeners hear of the reward.
 */
#include "game/ads/FallbackAdvertisement.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(FallbackAdvertisement) {}

void FallbackAdvertisement::ShowRewarded() {
    if (toggleAllAudio) toggleAllAudio(true);
    OnRewardedEarned.Invoke();
}

}  // namespace vantora::game
