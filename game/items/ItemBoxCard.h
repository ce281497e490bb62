#pragma once
// One tappable item card as the offer screens show it: a stripe and an icon in the item's
// colours, its name, and the price, rewarded-offer, equipped and taken hints; a tap takes it.
#include "engine/scene/World.h"
#include "game/items/ItemBox.h"

namespace vantora::game {

// The card is 920 x 330, centred at `position` of `parent`'s middle.
ItemBox& BuildItemBoxCard(World& world, Transform* parent, Vector2 position);

}  // namespace vantora::game
