#pragma once
// The player's settings, kept in the engine's preference store apart from the save record
// (a complete reset of progress leaves them alone). Read once at start-up, written as a whole.
#include <cstdint>
#include <string_view>

namespace vantora {
class PlayerPrefsStore;
}

namespace vantora::game {

class PlayerPreferences {
  public:
    static inline bool muteGame = false;
    static inline bool muteMusic = false;
    static inline bool muteSfx = false;
    // The settings' fixed-pad switch; stored, not applied to the thumb pad.
    static inline bool staticPad = false;
    static inline bool vibrate = true;
    // Lower quality and 30 frames per second from the next start.
    static inline bool batteryMode = false;
    // Sign in to the cloud saved games at start-up; cleared when a sign-in fails.
    static inline bool signIntoSocial = true;
    static inline bool acceptedTOS = false;
    // The skin selection has been opened since start-up (not stored).
    static inline bool hasOpenedSkinsCanvas = false;
    // Load() has run (not stored).
    static inline bool isLoaded = false;

    // Once per process: reads every stored key (missing ones keep the defaults).
    static void Load();
    // Writes the eight stored fields and flushes the store.
    static void Save();
    // The eight stored fields as one bit each, to tell cheaply whether any changed.
    static std::uint8_t StoredBits();
    static void Save(std::string_view key, int value);
    static void Save(std::string_view key, bool value);
    static int Load(std::string_view key, int defaultValue);
    static bool Load(std::string_view key, bool defaultValue);

    // The store used (default: PlayerPrefsStore::Shared()); tests point it elsewhere.
    static void SetStore(PlayerPrefsStore* store);
    // Back to the defaults and not loaded; for tests.
    static void Reset();
};

}  // namespace vantora::game
