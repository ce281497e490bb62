// Plays one level with the automatic player through the game executable, once per seed, and
// writes what it printed to a file of the table; fails when no seed won the level.
//   bot_level_runs VANTORA LEVEL SEEDS OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/bot/BotReport.h"

namespace {
std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bot_level_runs VANTORA LEVEL SEEDS OUTDIR\n");
        return 2;
    }
    const std::string vantora = argv[1], level = argv[2], outdir = argv[4];
    const int seeds = std::stoi(argv[3]);
    std::string file = level;
    for (char& c : file)
        if (c == '/') c = '_';
    std::filesystem::create_directories(outdir);
    // In the build tree, so that two builds' suites running at once keep apart.
    const auto data = std::filesystem::path(outdir) / ("data-" + file);
    std::ofstream table(std::filesystem::path(outdir) / (file + ".txt"));
    int wins = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::filesystem::remove_all(data);
        const std::string output =
            Run("'" + vantora + "' --bot --headless --log-level error --level '" + level + "' --seed " +
                std::to_string(seed) + " --data-dir '" + data.string() + "' 2>/dev/null");
        bool found = false;
        std::size_t from = 0;
        while (from < output.size()) {
            const std::size_t end = output.find('\n', from);
            const std::string line =
                output.substr(from, end == std::string::npos ? std::string::npos : end - from);
            from = end == std::string::npos ? output.size() : end + 1;
            auto r = vantora::game::ParseBotLine(line);
            if (!r || r->level != level) continue;
            found = true;
            wins += r->won;
            table << line << '\n';
            std::printf("seed %d: %s\n", seed, line.c_str());
            break;
        }
        if (!found) {
            // The player did not finish the level in its time: counted as lost.
            vantora::game::BotLevelResult lost;
            lost.level = level;
            lost.seconds = 300;
            table << vantora::game::FormatBotLine(lost) << '\n';
            std::printf("seed %d: %s did not finish\n", seed, level.c_str());
        }
    }
    std::filesystem::remove_all(data);
    if (wins == 0) {
        std::fprintf(stderr, "%s: the automatic player won none of %d runs\n", level.c_str(), seeds);
        return 1;
    }
    return 0;
}
