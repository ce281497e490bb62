#pragma once
// Icons of the Material Design icon font as UTF-8 text: put one in any label's text and it is
// drawn from the icon font (Font::Icons) at the label's size and colour.
#include <string>
#include <string_view>

#include "engine/assets/Fields.h"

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

// Icons that content may name (an item's picture), by their names in the icon font.
struct NamedIcon {
    std::string_view name;
    const char* glyph;
};
inline constexpr NamedIcon kNamed[] = {
    {"adjust", "\uE39E"},
    {"call_made", "\uE0B2"},
    {"carpenter", "\uF1F8"},
    {"clear_all", "\uE0B8"},
    {"colorize", "\uE3B8"},
    {"content_cut", "\uE14E"},
    {"fast_forward", "\uE01F"},
    {"grain", "\uE3EA"},
    {"highlight", "\uE25F"},
    {"my_location", "\uE55C"},
    {"rocket_launch", "\uEB9B"},
    {"scatter_plot", "\uE268"},
    {"star", kStar},
    {"toll", "\uE8E0"},
    {"volume_off", "\uE04F"},
    {"local_fire_department", kFire},
    // Weapon upgrades, by what they change: shots per burst, rebounds, blasts, piercing.
    {"alt_route", "\uF184"},
    {"blur_on", "\uE3A5"},
    {"burst_mode", "\uE43C"},
    {"call_split", "\uE0B6"},
    {"control_point_duplicate", "\uE3BB"},
    {"dynamic_feed", "\uEA14"},
    {"exposure_plus_2", "\uE3CE"},
    {"filter_3", "\uE3D2"},
    {"flare", "\uE3E4"},
    {"keyboard_double_arrow_right", "\uEAC9"},
    {"keyboard_tab", "\uE31C"},
    {"looks_two", "\uE401"},
    {"u_turn_left", "\uEBA1"},
};
// The glyph of a named icon; nullptr for a name the table does not hold.
inline const char* Named(std::string_view name) {
    for (const NamedIcon& i : kNamed)
        if (i.name == name) return i.glyph;
    return nullptr;
}

}  // namespace vantora::Icons

namespace vantora {

// An authored icon: a name of Icons::kNamed ("content_cut"), or empty for none.
struct IconName {
    std::string name;
    bool Empty() const { return name.empty(); }
    // The glyph to put into a label, or "" when empty.
    const char* Glyph() const {
        const char* g = Icons::Named(name);
        return g ? g : "";
    }
    bool operator==(const IconName&) const = default;
};

// Read and written in Icons.cpp.
template <>
struct FieldCodec<IconName> {
    static std::string TypeName() { return "an icon name"; }
    static void Write(const IconName& v, Json& out);
    // Null or "" is none; any other name must be one of Icons::kNamed.
    static std::string Read(const Json& j, IconName& out, ReadContext&);
};

}  // namespace vantora
