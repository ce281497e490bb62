#pragma once
// Icons of the Material Design icon font as UTF-8 text: put one in any label's text and it is
// drawn from the icon font (Font::Icons) at the label's size and colour.
namespace vantora::Icons {

inline constexpr const char* kCoin = "\uE263";     // monetization_on
inline constexpr const char* kPerson = "\uE7FD";   // a contract's target
inline constexpr const char* kFighter = "\uEAE9";  // sports_martial_arts: a skin
inline constexpr const char* kSkull = "\uE99A";    // dangerous: a boss
inline constexpr const char* kTimer = "\uE425";    // a timed bonus level
inline constexpr const char* kGift = "\uE8F6";     // card_giftcard: an item-award stop
inline constexpr const char* kFlag = "\uE153";     // a normal level
inline constexpr const char* kStar = "\uE838";
inline constexpr const char* kTrophy = "\uEA23";  // emoji_events: a finished contract
inline constexpr const char* kLock = "\uE897";
inline constexpr const char* kLockOpen = "\uE898";
inline constexpr const char* kCheck = "\uE86C";     // check_circle
inline constexpr const char* kCart = "\uE8CC";      // shopping_cart: items for coins
inline constexpr const char* kBolt = "\uEA0B";      // a booster
inline constexpr const char* kHealing = "\uE3F3";   // a consumable
inline constexpr const char* kMilitary = "\uEA3F";  // military_tech: a weapon upgrade
inline constexpr const char* kFire = "\uEF55";      // local_fire_department: a weapon
inline constexpr const char* kShield = "\uE9E0";
inline constexpr const char* kSettings = "\uE8B8";
inline constexpr const char* kArrowUp = "\uE5D8";    // arrow_upward
inline constexpr const char* kArrowBack = "\uE5C4";  // points at what it explains
inline constexpr const char* kPlayAd = "\uE039";     // play_circle_outline: a rewarded offer

}  // namespace vantora::Icons
