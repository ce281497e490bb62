#pragma once
// A fresh start of the game for a test. What one game owns (its save record, its item catalogue,
// its director and level) lives in its world's GameContext, so a fresh world brings those fresh;
// this puts back what the process keeps outside any world: the app's data folder and flags, the
// stored preferences, the outside services, the analytics hooks, the languages and the input
// handler with its settings.
#include <filesystem>

namespace vantora::testing {

// Everything process-wide at its default, with the data folder at `dataDir`.
void StartFreshGame(const std::filesystem::path& dataDir);
// The same after a test, with no data folder set, so nothing leaks into the next one.
void EndGame();

}  // namespace vantora::testing
