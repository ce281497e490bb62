#pragma once
// Command-line flags of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vantora::app {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;  // quit after this many frames
    std::string dataDir;                  // empty: the platform's data folder
    std::string assets;                   // the assets folder; empty: searched for
    std::uint64_t seed = 1;
    std::string level;       // start at this level address instead of the saved position
    std::string screenshot;  // write a PNG of the last frame and quit (window mode)
    std::string record;      // write the run's input per frame to this file
    std::string replay;      // play the input back from this file
    Log::Level logLevel = Log::Level::Info;
    bool bot = false;                     // the automatic player plays (with --headless)
    std::optional<std::uint64_t> levels;  // with --bot: stop after this many finished levels
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty when the command line is wrong
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace vantora::app
