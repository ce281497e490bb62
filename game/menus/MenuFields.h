/*
 * Describes the fields of three menu families once, so that a class adds its family's list with a
 * single call from its VANTORA_COMPONENT block. T is the registered class, and &T::name finds
 * inherited members as well as its own. The quoted names stand apart from the C++ ones, so
 * renaming a member does not rename its field.
 */
#pragma once
// Field descriptions shared by the registered members of the menu families.
#include "engine/assets/Fields.h"

namespace vantora::game {

template <typename T>
void StartMenuButtonFields(Fields<T>& f) {
    f.Field("button", &T::button);
    f.Field("linkedCanvas", &T::linkedCanvas);
    f.Field("exclamationMark", &T::exclamationMark);
    f.Field("startScreen", &T::startScreen);
    f.Field("doesTurnOffStartScreen", &T::doesTurnOffStartScreen);
}

template <typename T>
void SettingToggleFields(Fields<T>& f) {
    f.Field("image", &T::image);
    f.Field("onSprite", &T::onSprite);
    f.Field("offSprite", &T::offSprite);
    f.Field("button", &T::button);
    // SettingToggle::Start overwrites this value with the stored setting.
    f.Field("on", &T::on);
}

// The sprites form three sets (plain, done and selected), each covering normal, bonus, item award
// and boss.
template <typename T>
void OverviewFields(Fields<T>& f) {
    f.Field("levelsTransform", &T::levelsTransform);
    f.Field("bossImage", &T::bossImage);
    f.Field("entryTemplate", &T::entryTemplate, AssetKind::Template);
    f.Field("normalSprite", &T::normalSprite);
    f.Field("bonusSprite", &T::bonusSprite);
    f.Field("itemAwardSprite", &T::itemAwardSprite);
    f.Field("bossSprite", &T::bossSprite);
    f.Field("normalSpriteDone", &T::normalSpriteDone);
    f.Field("bonusSpriteDone", &T::bonusSpriteDone);
    f.Field("itemAwardSpriteDone", &T::itemAwardSpriteDone);
    f.Field("bossSpriteDone", &T::bossSpriteDone);
    f.Field("normalSpriteSelected", &T::normalSpriteSelected);
    f.Field("bonusSpriteSelected", &T::bonusSpriteSelected);
    f.Field("itemAwardSpriteSelected", &T::itemAwardSpriteSelected);
    f.Field("bossSpriteSelected", &T::bossSpriteSelected);
    f.Field("savedChildren", &T::savedChildren);
}

}  // namespace vantora::game
