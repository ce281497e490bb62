/*
 * Moves the settings between static fields and a key-value store, driven by one table that pairs
 * keys with fields. Load, the whole-record Save and StoredBits walk that table, while the keyed
 * overloads go straight to the store and leave the fields alone.
 */
#include "game/persistence/PlayerPreferences.h"

#include "engine/app/PlayerPrefsStore.h"
#include "engine/core/Log.h"

namespace vantora::game {
namespace {

// Not owned: a store set here must outlive its use, and null selects the shared one again.
PlayerPrefsStore* storeOverride = nullptr;

PlayerPrefsStore& Store() {
    return storeOverride ? *storeOverride : PlayerPrefsStore::Shared();
}

// Every stored flag with its key.
struct Entry {
    const char* key;
    bool* field;
};
// The order fixes the bit positions in StoredBits, whose 8-bit result has room for no more than
// eight entries.
constexpr Entry kEntries[] = {
    {"Mute", &PlayerPreferences::muteGame},
    {"MuteMusic", &PlayerPreferences::muteMusic},
    {"MuteSfx", &PlayerPreferences::muteSfx},
    {"StaticPad", &PlayerPreferences::staticPad},
    {"Vibrate", &PlayerPreferences::vibrate},
    {"BatteryMode", &PlayerPreferences::batteryMode},
    {"SignSocial", &PlayerPreferences::signIntoSocial},
    {"AcceptedTOS", &PlayerPreferences::acceptedTOS},
};

}  // namespace

void PlayerPreferences::Load() {
    // A second read would overwrite settings changed since the first.
    if (isLoaded) return;
    PlayerPrefsStore& store = Store();
    for (const Entry& e : kEntries) {
        if (const auto v = store.FindInt(e.key)) {
            *e.field = *v != 0;
        } else if (store.HasKey(e.key)) {
            // Only this setting falls back; the others (the consent among them) stay as stored.
            Log::Warning(store.Path().string() + ": key \"" + e.key +
                         "\" should be 0 or 1; using the default, " + (*e.field ? "1" : "0"));
        }
    }
    isLoaded = true;
}

void PlayerPreferences::Save() {
    PlayerPrefsStore& store = Store();
    for (const Entry& e : kEntries) store.SetInt(e.key, *e.field ? 1 : 0);
    store.Save();
}

std::uint8_t PlayerPreferences::StoredBits() {
    std::uint8_t bits = 0;
    // Bit i belongs to table entry i. With the defaults, Vibrate (4) and SignSocial (6) are set,
    // which gives 16 + 64 = 80.
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
        if (*kEntries[i].field) bits = static_cast<std::uint8_t>(bits | 1u << i);
    return bits;
}

// Flushes the store on each call, so several settings are cheaper to write through Save().
void PlayerPreferences::Save(std::string_view key, int value) {
    Store().SetInt(key, value);
    Store().Save();
}

void PlayerPreferences::Save(std::string_view key, bool value) {
    Save(key, value ? 1 : 0);
}

int PlayerPreferences::Load(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

bool PlayerPreferences::Load(std::string_view key, bool defaultValue) {
    return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PlayerPreferences::SetStore(PlayerPrefsStore* store) {
    storeOverride = store;
}

// Leaves the store and any override as they are, so the next Load() reads the stored values again.
void PlayerPreferences::Reset() {
    muteGame = muteMusic = muteSfx = staticPad = batteryMode = acceptedTOS = false;
    vibrate = signIntoSocial = true;
    hasOpenedSkinsCanvas = isLoaded = false;
}

}  // namespace vantora::game
