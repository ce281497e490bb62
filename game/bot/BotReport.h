#pragma once
// What the automatic player says about one finished level, and the line it prints for it:
// "bot level=<address> result=<won|lost> seconds=<game seconds> deaths=<n> kills=<n> coins=<n>".
#include <optional>
#include <string>
#include <string_view>

namespace vantora::game {

struct BotLevelResult {
    std::string level;  // the scene's address
    bool won = false;
    float seconds = 0;  // game seconds of play, from the start tap to the level's end
    int deaths = 0;
    int kills = 0;
    int coins = 0;  // change of the balance from the start tap to leaving the level (doubling and rewards in)
};

std::string FormatBotLine(const BotLevelResult& r);
// Reads a line written by FormatBotLine; nothing when it is not one.
std::optional<BotLevelResult> ParseBotLine(std::string_view line);

}  // namespace vantora::game
