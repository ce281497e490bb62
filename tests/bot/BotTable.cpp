// Gathers the automatic player's runs of every level into a table (level, runs, win rate,
// median seconds, mean deaths) as CSV, and draws it as a small PNG chart: one column per level
// in catalogue order, the win rate in green and the median time (on a one-minute scale) in blue.
//   bot_table OUTDIR CSV PNG LEVEL...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"
#include "game/bot/BotReport.h"

namespace {
struct Row {
    std::string level;
    int runs = 0, wins = 0;
    float medianSeconds = 0, meanDeaths = 0;
};

Row Summarise(const std::string& level, const std::filesystem::path& file) {
    Row row{level};
    std::ifstream in(file);
    std::vector<float> seconds;
    int deaths = 0;
    for (std::string line; std::getline(in, line);) {
        auto r = vantora::game::ParseBotLine(line);
        if (!r) continue;
        ++row.runs;
        row.wins += r->won;
        deaths += r->deaths;
        if (r->won) seconds.push_back(r->seconds);
    }
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        const std::size_t n = seconds.size();
        row.medianSeconds = n % 2 ? seconds[n / 2] : 0.5f * (seconds[n / 2 - 1] + seconds[n / 2]);
    }
    if (row.runs > 0) row.meanDeaths = static_cast<float>(deaths) / static_cast<float>(row.runs);
    return row;
}

void Fill(std::vector<std::uint8_t>& px, int w, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = 255;
        }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bot_table OUTDIR CSV PNG LEVEL...\n");
        return 2;
    }
    const std::filesystem::path outdir = argv[1];
    std::vector<Row> rows;
    int missing = 0;
    for (int i = 4; i < argc; ++i) {
        std::string file = argv[i];
        for (char& c : file)
            if (c == '/') c = '_';
        const auto path = outdir / (file + ".txt");
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "%s: no runs recorded (%s)\n", argv[i], path.c_str());
            ++missing;
        }
        rows.push_back(Summarise(argv[i], path));
    }
    std::ofstream csv(argv[2]);
    csv << "level,runs,win_rate,median_seconds,mean_deaths\n";
    for (const Row& r : rows) {
        char line[256];
        std::snprintf(line, sizeof line, "%s,%d,%.2f,%.2f,%.2f\n", r.level.c_str(), r.runs,
                      r.runs ? static_cast<double>(r.wins) / r.runs : 0.0,
                      static_cast<double>(r.medianSeconds), static_cast<double>(r.meanDeaths));
        csv << line;
        std::printf("%s", line);
    }
    // The chart: 24 pixels per level, two bars each, on a 200-pixel scale.
    const int column = 24, height = 220, width = std::max(64, column * static_cast<int>(rows.size()) + 16);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4));
    Fill(px, width, 0, 0, width, height, 0x202428);
    Fill(px, width, 0, height - 11, width, height - 10, 0x808080);  // the base line
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int x = 8 + column * static_cast<int>(i);
        const int win = r.runs ? 200 * r.wins / r.runs : 0;
        const int time = static_cast<int>(std::min(200.0f, 200.0f * r.medianSeconds / 60.0f));
        Fill(px, width, x, height - 10 - win, x + 9, height - 10, 0x40c060);
        Fill(px, width, x + 10, height - 10 - time, x + 19, height - 10, 0x4080e0);
        if (r.runs && r.wins == 0) Fill(px, width, x, height - 8, x + 19, height - 2, 0xe04040);  // never won
    }
    if (!vantora::Screenshot::WritePng(argv[3], width, height, px)) return 1;
    std::printf("wrote %s and %s\n", argv[2], argv[3]);
    return missing ? 1 : 0;
}
