#include "game/player/Coin.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHud.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

VANTORA_COMPONENT(Coin) {
    Collectible::RegisterFields(f);
    f.Field("value", &Coin::value);
}

namespace {
// The ninja died: the level is lost, its pending coins are gone, and late arrivals with them.
bool LevelLost(World& world) {
    const PlayerController* ninja = PlayerController::Of(world);
    return ninja && ninja->GameOver() && ninja->HealthPoints() <= 0;
}
}  // namespace

void Coin::Arrive() {
    Collectible::Arrive();
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud)
        if (!LevelLost(GetWorld())) hud->AddCurrency(value);
}

}  // namespace vantora::game
