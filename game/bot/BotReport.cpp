/*
 * Writes one level's result as a single line of key=value words and reads such a line back, so a
 * field added to one function needs adding to the other and to the reader's count.
 */
#include "game/bot/BotReport.h"

#include <cstdio>
#include <sstream>

namespace vantora::game {

// The level must be non-empty and free of whitespace, because ParseBotLine splits words there.
std::string FormatBotLine(const BotLevelResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(r.seconds));
    return "bot level=" + r.level + " result=" + (r.won ? "won" : "lost") + " seconds=" + seconds +
           " deaths=" + std::to_string(r.deaths) + " kills=" + std::to_string(r.kills) +
           " coins=" + std::to_string(r.coins);
}

std::optional<BotLevelResult> ParseBotLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string word;
    if (!(in >> word) || word != "bot") return std::nullopt;
    BotLevelResult r;
    int seen = 0;
    while (in >> word) {
        // Splits at the first '=', so a level may contain more: "level=a=b" gives "a=b".
        const auto eq = word.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        try {
            if (key == "level") {
                r.level = value;
            } else if (key == "result") {
                if (value != "won" && value != "lost") return std::nullopt;
                r.won = value == "won";
            } else if (key == "seconds") {
                r.seconds = std::stof(value);
            } else if (key == "deaths") {
                r.deaths = std::stoi(value);
            } else if (key == "kills") {
                r.kills = std::stoi(value);
            } else if (key == "coins") {
                r.coins = std::stoi(value);
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            // stof and stoi throw when no number starts the value or it is out of range.
            return std::nullopt;
        }
        ++seen;
    }
    // A line cut off after deaths= has four fields and is refused.
    if (seen != 6 || r.level.empty()) return std::nullopt;
    return r;
}

}  // namespace vantora::game
