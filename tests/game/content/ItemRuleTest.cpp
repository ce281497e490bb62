/*
 * Checks when an item is offered and what acquiring it does. The first test runs a table of
 * sub-levels, health and armor through CheckItemRule. The second registers an effect under a name,
 * acquires an item linked to that name, and reads the result from a file-wide counter.
 */
#include <gtest/gtest.h>

#include "game/content/ItemObject.h"

using vantora::game::ItemObject;
using A = ItemObject::Availability;
using R = ItemObject::Rule;

// Availability is settled before the rule: levelStart needs sub-level 0, subLevelOffer a later
// one, and definedByType leaves it to the rule. The rules are tested at their edges: armor 74
// still has space and 75 does not; health 99 counts as damage and 100 does not.
TEST(ItemRule, AvailabilityThenRule) {
    const struct {
        A availability;
        R rule;
        int subLevel, health, armor;
        bool offered;
    } cases[] = {
        {A::always, R::playerHasDamage, 3, 100, 0, true},  // always wins over its rule
        {A::levelStart, R::none, 0, 100, 0, true},
        {A::levelStart, R::none, 1, 100, 0, false},
        {A::subLevelOffer, R::none, 0, 100, 0, false},
        {A::subLevelOffer, R::none, 1, 100, 0, true},
        {A::definedByType, R::playerHasEnoughArmorSpace, 2, 100, 74, true},
        {A::definedByType, R::playerHasEnoughArmorSpace, 2, 100, 75, false},
        {A::definedByType, R::playerHasDamage, 2, 100, 0, false},
        {A::definedByType, R::playerHasDamage, 2, 99, 0, true},
        {A::levelStart, R::playerHasDamage, 0, 100, 0,
         false},  // passed the slot check, then the rule decides
    };
    for (const auto& c : cases) {
        ItemObject item;
        item.availability = c.availability;
        item.rule = c.rule;
        EXPECT_EQ(item.CheckItemRule(c.subLevel, c.health, c.armor), c.offered)
            << static_cast<int>(c.availability) << "/" << static_cast<int>(c.rule) << " at " << c.subLevel;
    }
}

#include "engine/scene/World.h"
#include "game/content/Item.h"

namespace {
// Acquire makes the effect instance itself, so the test cannot look inside it and counts out here
// instead.
int gAcquired = 0;
struct CountingItem : vantora::game::Item {
    void OnAcquire(vantora::World&, const ItemObject& item) override { gAcquired += item.cost; }
};
}  // namespace

TEST(ItemEffects, AcquireRunsTheNamedKindAndAnUnknownKindAppliesNothing) {
    vantora::game::ItemEffects::Register("CountingItem", [] { return std::make_unique<CountingItem>(); });
    ItemObject item;
    item.cost = 7;
    item.linkedItem = "CountingItem";
    gAcquired = 0;
    vantora::World world;
    EXPECT_TRUE(item.Acquire(world));
    EXPECT_TRUE(item.Acquire(world));  // a fresh instance each time
    EXPECT_EQ(gAcquired, 14);
    item.linkedItem = "NoSuchItem";
    // An unknown name is reported by the return value, and the total stays at 14, the two earlier
    // acquisitions at cost 7.
    EXPECT_FALSE(item.Acquire(world));
    EXPECT_EQ(gAcquired, 14);
}
