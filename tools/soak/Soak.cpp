// The soak: the automatic player plays N levels in a row from a fresh record (consent, the
// tutorial, then the worlds and their contracts), with its own seeded offers, and checks as it
// goes: the coin ledger (every change of the balance has a source the rules allow, and the
// saved record agrees after every level), that the save record decodes after every level, that
// no frame of play took longer than the budget (scene loads are not play), and that the peak memory does not
// grow with N.
//   soak [--levels N] [--seed S] [--data-dir DIR] [--assets DIR] [--budget-ms MS] [--verbose]
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/vantora/BotSession.h"
#include "apps/vantora/HeadlessGame.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/flow/LevelController.h"
#include "game/persistence/SaveState.h"

using namespace vantora;

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr long kRssSlackKb = 320 * 1024;  // AddressSanitizer's quarantine keeps up to 256 MB of freed memory
#else
constexpr long kRssSlackKb = 32 * 1024;
#endif

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
}  // namespace

int main(int argc, char** argv) {
    std::uint64_t levels = 1000, seed = 1;
    double budgetMs = 250;
    bool verbose = false;  // print every level's line
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantora-soak";
    std::filesystem::path assetsFlag;  // empty: searched for as the game does
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose") {
            verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--levels") {
            levels = std::strtoull(v, nullptr, 10);
        } else if (a == "--seed") {
            seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--data-dir") {
            dir = v;
        } else if (a == "--assets") {
            assetsFlag = v;
        } else if (a == "--budget-ms") {
            budgetMs = std::strtod(v, nullptr);
        } else {
            std::fprintf(stderr, "soak: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    if (levels == 0) levels = 1;
    if (const AssetPaths::Found found = AssetPaths::UseRoot(assetsFlag); found.root.empty()) {
        std::fprintf(stderr, "soak: %s\n", AssetPaths::NotFoundMessage(found).c_str());
        return 3;
    }
    Log::SetMinimumLevel(Log::Level::Error);
    app::ResetForHeadlessGame(dir, false);  // a new player: the consent screen comes first
    Random::Global().Seed(seed);

    app::BotRunSettings s;
    s.seed = seed;
    s.levels = levels;
    s.frames = levels * 5 * 60 * 60;  // five minutes of game time per level at most
    s.ledger = true;
    std::vector<std::string> failures;
    std::uint64_t played = 0, won = 0;
    long rssAtTenth = 0, rssAt100 = 0;
    const auto begin = std::chrono::steady_clock::now();
    app::BotSession* session = nullptr;
    std::size_t problemsSeen = 0;
    s.onLevel = [&](const game::BotLevelResult& r) {
        ++played;
        won += r.won;
        if (verbose)
            std::printf("%s weapon=%s\n", game::FormatBotLine(r).c_str(),
                        game::SaveState::Of(session->GetRuntime().GetWorld())
                            .Current()
                            .currentSelectedWeapon.c_str());
        const auto& problems = session->GetBot().Ledger().Problems();
        for (; problemsSeen < problems.size(); ++problemsSeen)
            failures.push_back("level " + std::to_string(played) + " (" + r.level +
                               "): " + problems[problemsSeen]);
        if (played == std::max<std::uint64_t>(1, levels / 10)) rssAtTenth = PeakRssKb();
        if (played == 100) rssAt100 = PeakRssKb();
        if (played % 100 == 0) {
            std::printf("soak: %" PRIu64 " levels, %" PRIu64 " won, peak RSS %ld kB\n", played, won,
                        PeakRssKb());
            std::fflush(stdout);
        }
    };
    app::BotSession run(std::move(s));
    session = &run;
    if (!run.Valid()) {
        std::fprintf(stderr, "soak: %s\n", run.Error().c_str());
        return 1;
    }
    // A level that never ends (the player stuck on a screen or in a corner) fails the soak.
    constexpr std::uint64_t kStallFrames = 5 * 60 * 60;
    std::uint64_t lastFinish = 0, finished = 0;
    while (run.Step()) {
        if (played != finished) {
            finished = played;
            lastFinish = run.Frames();
        } else if (run.Frames() - lastFinish > kStallFrames) {
            const game::LevelController* level = run.Level();
            failures.push_back("no level finished in five minutes of game time after level " +
                               std::to_string(played) + (level ? " (in a level)" : " (between levels)"));
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long rss = PeakRssKb();
    if (played < levels)
        failures.push_back("only " + std::to_string(played) + " of " + std::to_string(levels) +
                           " levels were finished in " + std::to_string(run.Frames()) + " frames");
    if (run.LongestPlayFrameSeconds() * 1000 > budgetMs)
        failures.push_back("a frame of play took " + std::to_string(run.LongestPlayFrameSeconds() * 1000) +
                           " ms, over the budget of " + std::to_string(budgetMs) + " ms");
    // Memory bounded: the peak after all levels stays near the peak after the first tenth.
    if (rssAtTenth > 0 && rss > rssAtTenth + rssAtTenth / 2 + kRssSlackKb)
        failures.push_back("peak RSS grew from " + std::to_string(rssAtTenth) + " kB after " +
                           std::to_string(std::max<std::uint64_t>(1, levels / 10)) + " levels to " +
                           std::to_string(rss) + " kB");
    std::printf("soak: levels=%" PRIu64 " won=%" PRIu64 " seconds=%.1f levels_per_second=%.2f frames=%" PRIu64
                " longest_frame_ms=%.1f longest_play_frame_ms=%.1f peak_rss_kb=%ld peak_rss_kb_after_100=%ld "
                "ledger_entries=%zu hash=%016" PRIx64 "\n",
                played, won, seconds, static_cast<double>(played) / seconds, run.Frames(),
                run.LongestFrameSeconds() * 1000, run.LongestPlayFrameSeconds() * 1000, rss, rssAt100,
                run.GetBot().Ledger().Entries().size(), run.GetBot().StateHash());
    for (const std::string& f : failures) std::fprintf(stderr, "soak: FAIL %s\n", f.c_str());
    std::filesystem::remove_all(dir);
    return failures.empty() ? 0 : 1;
}
