#pragma once
// The save record: what a save file holds, plus the transient gains of the current level.
#include <string>
#include <vector>

namespace vantora::game {

struct SaveRecord {
    // Full health: the value health is reset to and never raised above.
    static constexpr int startPlayerHealth = 100;
    // The most coins a balance (confirmed or pending) holds; every change saturates here. Far
    // below the int limit, so a sum of a few balances and offers can never overflow.
    static constexpr int maxCurrency = 99'999'999;
    // `coins` + `amount`, kept within 0..maxCurrency.
    static int AddCoins(int coins, long long amount);

    struct Statistics {
        int totalPlayedHours = 0;
        int totalPlayedMinutes = 0;  // 0..59 after every update
        int totalPlayedSeconds = 0;  // 0..59 after every update
        float lastCheckedTime = 0;   // engine seconds since start at the last accepted update
        bool operator==(const Statistics&) const = default;
    };

    // Gains of the current level waiting to be confirmed; never written to a file.
    struct Cache {
        std::vector<std::string> temporaryItems;
        int temporaryCurrency = 0;
        bool operator==(const Cache&) const = default;
    };

    Statistics statistics;
    Cache cache;
    std::string gameVersion;
    std::string lastPlayed;  // yyyyMMdd, the record's creation date
    int currentWorld = 0;
    int currentContract = 0;
    int currentSubLevel = 0;
    int playerHealth = startPlayerHealth;
    int playerArmor = 0;
    int currency = 0;
    std::string selectedSkin;
    std::vector<std::string> unlockedSkins;
    std::vector<std::string> unlockedItems;
    std::vector<std::string> forceItems;
    std::string currentSelectedWeapon;  // empty: the skin's default weapon
    std::vector<std::string> currentItems;
    bool tutorialFinished = false;
    bool usedFreeReroll = false;
    bool usedFreeRevive = false;
    bool ownsReviveBooster = false;
    bool showWeapons = true;
    // Contracts after the tutorial finished in playing order: every contract before this running
    // number (0 = the first harbour contract) is done and can be played again.
    int finishedContracts = 0;

    bool operator==(const SaveRecord&) const = default;

    // A fresh record dated today (local time).
    static SaveRecord Fresh();
    // The played time of the statistics in seconds: what "newer" means between two records.
    double PlayedSeconds() const;
};

}  // namespace vantora::game
