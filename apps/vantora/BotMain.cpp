#include "apps/vantora/BotMain.h"

#include <cinttypes>
#include <cstdio>

#include "apps/vantora/BotSession.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace vantora::app {

int RunBot(const Options& options) {
    if (!options.headless) {
        std::fprintf(stderr, "vantora: --bot needs --headless\n");
        return 2;
    }
    // Standard output carries the player's lines only: the log goes to standard error (and its file).
    Log::SetConsoleEnabled(false);
    Log::AddListener([](Log::Level level, const std::string& line) {
        if (level < Log::MinimumLevel()) return;
        const char* prefix = level == Log::Level::Info      ? "[info] "
                             : level == Log::Level::Warning ? "[warning] "
                                                            : "[error] ";
        std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    });
    Log::Info("Vantora " + App::Version() + " (headless, the automatic player), data in " +
              App::DataDir().string());
    BotRunSettings s;
    s.seed = options.seed;
    s.level = options.level;
    s.frames = options.frames;
    s.levels = options.levels;
    s.record = options.record;
    // A guard against a player that cannot finish: five minutes of game time per level asked for.
    if (!s.frames) {
        const std::uint64_t levels = s.levels.value_or(s.level.empty() ? 0 : 1);
        s.frames = levels > 0 ? levels * 5 * 60 * 60 : 600;  // 600: as a headless run without the player
    }
    s.onLevel = [](const game::BotLevelResult& r) {
        std::printf("%s\n", game::FormatBotLine(r).c_str());
        std::fflush(stdout);
    };
    BotSession session(std::move(s));
    if (!session.Valid()) {
        Log::Error(session.Error());
        return 1;
    }
    session.Run();
    std::fprintf(stderr, "bot hash=%016" PRIx64 " frames=%" PRIu64 "\n", session.GetBot().StateHash(),
                 session.Frames());
    return 0;
}

}  // namespace vantora::app
