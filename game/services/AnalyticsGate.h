#pragma once
// What the reporting code needs to know about the game manager: whether one exists, and
// whether its app-services backend check has finished. The game manager installs both.
#include <functional>
#include <string>

#include "engine/services/Reporting.h"

namespace vantora::game {

class AnalyticsGate {
  public:
    static inline std::function<bool()> gameManagerExists;
    static inline std::function<bool()> backendInitialized;
    // The current level's name for events that carry "level_name".
    static inline std::function<std::string()> levelName;

    static bool GameManagerExists() { return gameManagerExists && gameManagerExists(); }
    static bool BackendInitialized() { return backendInitialized && backendInitialized(); }
    static std::string LevelName() { return levelName ? levelName() : std::string(); }
    static void Reset() {
        gameManagerExists = {};
        backendInitialized = {};
        levelName = {};
    }
};

// Sends a direct event to the analytics service at once (nothing without a service).
void SendEvent(const std::string& name, const EventParameters& parameters = {});

}  // namespace vantora::game
