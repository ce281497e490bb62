#include "game/player/Coin.h"

#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

namespace {
// The level ended with the ninja dead: its pending coins are gone, and late arrivals with them.
bool LevelLost(const LevelController& level) {
    if (!level.LevelEnded()) return false;
    const PlayerController* ninja = PlayerController::Instance();
    return !ninja || ninja->HealthPoints() <= 0;
}
}  // namespace

void Coin::Arrive() {
    Collectible::Arrive();
    if (LevelController* level = LevelController::Instance())
        if (!LevelLost(*level)) level->AddCurrency(value);
}

}  // namespace vantora::game
