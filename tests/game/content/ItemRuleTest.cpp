#include <gtest/gtest.h>

#include "game/content/ItemObject.h"

using vantora::game::ItemObject;
using A = ItemObject::Availability;
using R = ItemObject::Rule;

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
