// The game as a player meets it: the real executable, headless (once in a window under a private
// Xvfb), started again and again on one throwaway data folder with the shipped content and
// default settings. What it leaves on disk is read with a decoder of this test's own, not the
// game's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/vantora/HeadlessGame.h"
#include "engine/input/InputRecord.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/menus/ContractList.h"
#include "game/menus/SettingsToggle.h"
#include "game/persistence/SaveState.h"
#include "game/screens/WinScreen.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "tests/support/PlayRig.h"
#include "tests/support/TempPath.h"
#include "tests/support/Xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// ---- an independent reader and writer of the save files ----
// A file is UTF-8 text whose every code unit is a Base64 character XOR 0x5A17; the Base64
// holds ASCII JSON.
constexpr unsigned kKey = 0x5A17;
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < in.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(const std::string& in) {
    std::string out;
    unsigned n = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        const auto at = kAlphabet.find(c);
        if (at == std::string::npos) return std::nullopt;
        n = n << 6 | static_cast<unsigned>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(n >> bits & 0xFF);
        }
    }
    return out;
}

std::string EncodeSaveFile(const std::string& json) {
    std::string out;
    for (char c : Base64Encode(json)) {
        const unsigned u = (static_cast<unsigned char>(c) ^ kKey) & 0xFFFF;
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record in a save file; null when the file is missing or not a record.
Json DecodeSaveFile(const fs::path& path) {
    if (!fs::exists(path)) return nullptr;
    const std::string bytes = ReadFile(path);
    std::string base64;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        const unsigned u = (static_cast<unsigned char>(bytes[i]) & 0x0F) << 12 |
                           (static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6 |
                           (static_cast<unsigned char>(bytes[i + 2]) & 0x3F);
        base64 += static_cast<char>((u ^ kKey) & 0xFF);
    }
    const auto json = Base64Decode(base64);
    if (!json) return nullptr;
    Json doc = Json::parse(*json, nullptr, false);
    return doc.is_discarded() ? Json(nullptr) : doc;
}

// A whole record as the game writes one, at this position with these coins.
// The index of the last sub-level of world `world`'s last contract, read from the shipped content.
int LastSubLevelOfWorld(int world) {
    const fs::path content = fs::path(VANTORA_SOURCE_DIR) / "assets" / "content";
    const Json w = Json::parse(std::ifstream(content / ("world-" + std::to_string(world) + ".json")));
    const std::string last = w["fields"]["contracts"].back().get<std::string>();
    const Json c = Json::parse(std::ifstream(content / (last.substr(last.find('/') + 1) + ".json")));
    return static_cast<int>(c["fields"]["subLevels"].size()) - 1;
}

Json Record(int world, int contract, int subLevel, long long currency, int playedHours = 1) {
    return Json{{"statistics",
                 {{"totalPlayedHours", playedHours},
                  {"totalPlayedMinutes", 0},
                  {"totalPlayedSeconds", 0},
                  {"lastCheckedTime", 0}}},
                {"gameVersion", "0.1.0"},
                {"lastPlayed", "20260101"},
                {"currentWorld", world},
                {"currentContract", contract},
                {"currentSubLevel", subLevel},
                {"playerHealth", 100},
                {"playerArmor", 0},
                {"currency", currency},
                {"selectedSkin", ""},
                {"unlockedSkins", Json::array()},
                {"unlockedItems", Json::array()},
                {"forceItems", Json::array()},
                {"currentSelectedWeapon", ""},
                {"currentItems", Json::array()},
                {"tutorialFinished", false},
                {"usedFreeReroll", false},
                {"usedFreeRevive", false},
                {"ownsReviveBooster", false},
                {"showWeapons", true}};
}

// ---- running the game ----

struct GameRun {
    int status = -1;
    std::string output;                  // stdout and stderr
    std::vector<std::string> events;     // analytics event names, in order
    std::vector<std::string> analytics;  // the analytics log's lines, parameters and all
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
    bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

class Journey : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = vantora::test::TempPath(
            "vantora-journey-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        for (const char* extra : {".out", ".input", ".recorded", ".recorded.input"})
            fs::remove_all(dir.string() + extra);
    }

    // One start of the game on the data folder, headless (or in a window on the display set), for
    // `frames` frames.
    GameRun Start(int frames, const std::string& extra = {}) { return StartOn(dir, frames, extra); }
    GameRun StartOn(const fs::path& data, int frames, const std::string& extra, bool headless = true) {
        const fs::path out = data.string() + ".out";
        // The analytics log of this start alone.
        fs::remove(data / "analytics.jsonl");
        // A windowed start leaves the X and GL libraries' own allocations behind at exit (the
        // picture tests suppress the same); a sanitizer build does not count them as the game's.
        const std::string prefix =
            headless ? "" : "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
        const std::string command = prefix + std::string(VANTORA_EXECUTABLE) +
                                    (headless ? " --headless" : "") + " --frames " + std::to_string(frames) +
                                    " --data-dir '" + data.string() + "' " + extra + " > '" + out.string() +
                                    "' 2>&1";
        const int raw = std::system(command.c_str());
        GameRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = ReadFile(out);
        fs::remove(out);
        std::ifstream log(data / "analytics.jsonl");
        for (std::string line; std::getline(log, line);) {
            const Json e = Json::parse(line, nullptr, false);
            if (!e.is_discarded() && e.contains("event")) r.events.push_back(e["event"].get<std::string>());
            r.analytics.push_back(line);
        }
        return r;
    }
    // A finger on the screen at (x, y) of a 540 x 960 screen (counted from the bottom edge)
    // from frame `at`, held for three frames and lifted: a click.
    struct Tap {
        int at;
        float x, y;
    };
    // A replay of these taps, `frames` long; returns its flag.
    std::string Taps(const std::vector<Tap>& taps, int frames) {
        std::vector<vantora::RawInputFrame> input(static_cast<std::size_t>(frames));
        for (auto& f : input) {
            f.screenWidth = 540;
            f.screenHeight = 960;
        }
        for (const Tap& t : taps)
            for (int i = t.at; i < t.at + 3 && i < frames; ++i)
                input[static_cast<std::size_t>(i)].AddContact(1, {t.x, t.y});
        const fs::path file = dir.string() + ".input";
        std::string error;
        EXPECT_TRUE(vantora::InputRecord::Save(file.string(), input, error)) << error;
        return "--replay '" + file.string() + "'";
    }
    std::string TapAt(int at, float x, float y, int frames) { return Taps({{at, x, y}}, frames); }
    Json Preferences() const {
        if (!fs::exists(dir / "preferences.json")) return nullptr;
        return Json::parse(ReadFile(dir / "preferences.json"), nullptr, false);
    }
    void WriteMain(const Json& record) const {
        std::ofstream(dir / "state.nvs", std::ios::binary) << EncodeSaveFile(record.dump());
    }
};

// Where the consent screen's Accept button sits on a 540 x 960 screen (input positions count
// from the bottom edge).
constexpr float kAcceptX = 270, kAcceptY = 960 - 640;

TEST_F(Journey, ConsentAcceptedOnceIsKeptAndTheTutorialContinuesAtTheNextStart) {
    const GameRun first = Start(240, TapAt(90, kAcceptX, kAcceptY, 240));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.Count("consent_screen_open"), 1);
    EXPECT_EQ(first.Count("consent_screen_accept"), 1) << first.output;
    EXPECT_EQ(first.Count("level_started"), 1) << "the tutorial starts once the terms are accepted";
    const Json prefs = Preferences();
    ASSERT_TRUE(prefs.is_object()) << "the settings were written";
    EXPECT_EQ(prefs.value("AcceptedTOS", 0), 1);

    const GameRun second = Start(240);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.Count("consent_screen_open"), 0) << "no consent screen the second time";
    EXPECT_EQ(second.Count("level_started"), 1);
    EXPECT_EQ(Preferences().value("AcceptedTOS", 0), 1);
    const Json main = DecodeSaveFile(dir / "state.nvs");
    ASSERT_TRUE(main.is_object());
    EXPECT_EQ(main["currentWorld"], 0) << "still in the tutorial";
}

TEST_F(Journey, EveryStartLoadsTheSaveOnceAndStartsTheLevelOnceWithoutATimeout) {
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    for (int start = 0; start < 2; ++start) {
        const GameRun r = Start(600);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.Count("level_started"), 1) << r.output;
        EXPECT_EQ(r.Count("titlescreen_timeout"), 0) << "the local services answer at once";
        std::size_t loads = 0;
        for (std::size_t at = r.output.find("Level loaded:"); at != std::string::npos;
             at = r.output.find("Level loaded:", at + 1))
            ++loads;
        EXPECT_EQ(loads, 1u) << r.output;
        EXPECT_LE(std::count(r.events.begin(), r.events.end(), "titlescreen_loaded"), 1);
    }
}

TEST_F(Journey, LevelFlagPlaysTheLevelInItsContractOrExitsWithThreeNamingTheAddress) {
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    const GameRun r = Start(300, "--level levels/tutorial-3");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.Says("Level loaded: levels/tutorial-3")) << r.output;
    EXPECT_EQ(r.Count("level_started"), 1) << "loaded once, never replaced by the saved position";
    const Json main = DecodeSaveFile(dir / "state.nvs");
    ASSERT_TRUE(main.is_object());
    EXPECT_EQ(main["currentWorld"], 0);
    EXPECT_EQ(main["currentContract"], 0);
    EXPECT_EQ(main["currentSubLevel"], 2);

    for (const char* bad : {"levels/no-such-level", "content/world-1", "../../etc/passwd"}) {
        const GameRun failed = Start(600, std::string("--level '") + bad + "'");
        EXPECT_EQ(failed.status, 3) << bad << "\n" << failed.output;
        EXPECT_TRUE(failed.Says(std::string("--level \"") + bad + "\"")) << failed.output;
        EXPECT_FALSE(failed.Says("Stopped after 600 frames")) << "it does not wait on the loading screen";
    }
}

TEST_F(Journey, HostileRecordsAreReportedWithThePathAndNothingGoodIsOverwritten) {
    const Json good = Record(1, 0, 1, 750, 3);
    Json wrongTypes = good;
    wrongTypes["currency"] = "lots";
    Json unknownGuids = good;
    unknownGuids["unlockedSkins"] = {"../../etc/passwd", "content/skin-ronin"};
    unknownGuids["currentSelectedWeapon"] = "content/items/laser";
    const struct {
        const char* what;
        Json main;
        bool damaged;         // kept as state.nvs.damaged, the backup used
        int world, subLevel;  // the position loaded and saved
        long long currency;   // the coins loaded and saved
        const char* warning;  // a line of the log (with the file's path)
    } cases[] = {
        {"an empty object", Json::object(), true, 1, 1, 750, "Savefile is damaged"},
        {"wrong types", wrongTypes, true, 1, 1, 750, "\"currency\" should be an integer"},
        {"unknown GUIDs", unknownGuids, false, 1, 1, 750, "unknown skin \"../../etc/passwd\""},
        {"huge indices", Record(1, 40, 2000000000, 5), false, 1, LastSubLevelOfWorld(1), 5,
         "names no sub-level"},
        {"max currency", Record(1, 0, 0, 2147483647), false, 1, 0, 99999999, "\"currency\""},
    };
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"state.nvs", "state-prev.nvs", "state-cl.nvs", "state.nvs.damaged"})
            fs::remove(dir / f);
        fs::remove_all(dir / "cloud");
        std::ofstream(dir / "state-prev.nvs", std::ios::binary) << EncodeSaveFile(good.dump());
        WriteMain(c.main);
        const GameRun r = Start(120);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.Says(c.warning)) << r.output;
        EXPECT_TRUE(r.Says((dir / (c.damaged ? "state.nvs" : "state.nvs")).string())) << "names the file";
        EXPECT_EQ(fs::exists(dir / "state.nvs.damaged"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(ReadFile(dir / "state.nvs.damaged"), EncodeSaveFile(c.main.dump()));
        }
        const Json main = DecodeSaveFile(dir / "state.nvs");
        ASSERT_TRUE(main.is_object()) << r.output;
        EXPECT_EQ(main["currentWorld"], c.world);
        EXPECT_EQ(main["currentSubLevel"], c.subLevel);
        EXPECT_EQ(main["currency"], c.currency);
        for (const auto& skin : main["unlockedSkins"]) EXPECT_NE(skin, "../../etc/passwd");
        EXPECT_EQ(main["currentSelectedWeapon"], "");
        const Json backup = DecodeSaveFile(dir / "state-prev.nvs");
        ASSERT_TRUE(backup.is_object());
        EXPECT_GE(backup["currency"].get<long long>(), 0) << "the backup holds a good record";
        // Warnings are printed once, not once per load.
        const auto first = r.output.find(c.warning);
        EXPECT_EQ(r.output.find(c.warning, first + 1), std::string::npos) << r.output;
    }
}

TEST_F(Journey, StaleTemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart) {
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    for (const char* stale : {"state.nvs.tmp999999-1", "state-prev.nvs.tmp999999-2", "state-cl.nvs.tmp1-3"})
        std::ofstream(dir / stale) << "half a save";
    const GameRun r = Start(60);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace

namespace {

// ---- the settings screen ----

// Where the start screen's settings button and the switches of its rows sit on a 540 x 960
// screen (input positions count from the bottom edge), read from the layout of the same level
// started in this process: the taps of the journey land where a player's would.
struct SettingsLayout {
    vantora::Vector2 open{0};                          // the panel's open button
    std::map<std::string, vantora::Vector2> switches;  // by row name, the panel open
};

SettingsLayout ReadSettingsLayout(const fs::path& data, const std::string& level) {
    vantora::app::ResetForHeadlessGame(data);
    SettingsLayout layout;
    {
        // Started as `--level` starts it, inside its contract, so its start screen comes up.
        vantora::app::RuntimeSettings settings;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        settings.input = std::make_unique<vantora::play::Stick>();
        vantora::app::Runtime runtime(std::move(settings));
        vantora::app::ScriptedBackend backend{true};
        vantora::app::InstallBackend(backend);
        vantora::game::StartSceneSettings start;
        start.levelOverride = level;
        vantora::game::BuildStartScene(runtime.GetWorld(), start);
        vantora::game::SettingsToggle* settingsToggle = nullptr;
        for (int i = 0; i < 900 && !settingsToggle; ++i) {
            runtime.Frame();
            const auto* controller = vantora::game::GameContext::Of(runtime.GetWorld()).level;
            if (controller && controller->StartSequenceDone())
                settingsToggle = runtime.GetWorld().FindObjectOfType<vantora::game::SettingsToggle>();
        }
        if (!settingsToggle || !settingsToggle->button) {
            ADD_FAILURE() << "no settings panel on the start screen of " << level;
            return layout;
        }
        for (int i = 0; i < 60; ++i) runtime.Frame();  // the loading screen opens
        layout.open = settingsToggle->button->GetGameObject()
                          .GetComponent<vantora::RectTransform>()
                          ->ScreenRect()
                          .Center();
        settingsToggle->Clicked();
        for (int i = 0; i < 30; ++i) runtime.Frame();
        for (const char* row :
             {"MuteRow", "MusicRow", "SfxRow", "VibrationRow", "BatteryRow", "StaticPadRow"}) {
            vantora::GameObject* r = runtime.GetWorld().Find(row);
            vantora::Transform* s = r ? r->GetTransform().Find("Switch") : nullptr;
            auto* rect = s ? s->GetGameObject().GetComponent<vantora::RectTransform>() : nullptr;
            if (!rect) {
                ADD_FAILURE() << "no switch in the settings row " << row;
                continue;
            }
            layout.switches[row] = rect->ScreenRect().Center();
        }
    }
    vantora::SaveWriter::Shared().Flush();
    fs::remove_all(data);
    return layout;
}

TEST_F(Journey, EverySettingChangedOnTheSettingsScreenIsKeptAcrossAQuitAndAStart) {
    const std::string level = "levels/w1-2";  // a level whose start screen comes straight up
    const SettingsLayout layout = ReadSettingsLayout(dir.string() + ".recorded", level);
    ASSERT_EQ(layout.switches.size(), 6u);
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    // The player opens the panel and flips every switch once, the mute-all switch last.
    std::vector<Tap> taps{{240, layout.open.x, layout.open.y}};
    int at = 300;
    for (const char* row : {"MusicRow", "SfxRow", "VibrationRow", "BatteryRow", "StaticPadRow"}) {
        taps.push_back({at, layout.switches.at(row).x, layout.switches.at(row).y});
        at += 20;
    }
    // The last switch is flipped once the debounced write of the others (half a second) is done,
    // and the game quits a few frames later: that setting reaches the file through the quit alone.
    taps.push_back({at + 60, layout.switches.at("MuteRow").x, layout.switches.at("MuteRow").y});
    const int quitAt = taps.back().at + 10;
    const GameRun first = Start(quitAt, "--level " + level + " " + Taps(taps, quitAt));
    ASSERT_EQ(first.status, 0) << first.output;
    // Every setting is the opposite of its default, as the file says after the quit (a tap that
    // missed its switch, or started the level under the panel, leaves one as it was).
    const std::map<std::string, int> changed{{"Mute", 1},       {"MuteMusic", 1},   {"MuteSfx", 1},
                                             {"Vibrate", 0},    {"BatteryMode", 1}, {"StaticPad", 1},
                                             {"AcceptedTOS", 1}};
    const Json quit = Preferences();
    ASSERT_TRUE(quit.is_object()) << first.output;
    for (const auto& [key, value] : changed)
        EXPECT_EQ(quit.value(key, -1), value) << key << "\n" << quit.dump();

    // The next start reads them and writes them back unchanged.
    const GameRun second = Start(240);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_FALSE(second.Says("[warning]")) << second.output;
    const Json kept = Preferences();
    ASSERT_TRUE(kept.is_object());
    for (const auto& [key, value] : changed)
        EXPECT_EQ(kept.value(key, -1), value) << key << "\n" << kept.dump();
}

// ---- a kill on the win screen ----

// The game started as its own process with stdout and stderr into `out`.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv;
    std::vector<std::string> all{VANTORA_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Journey, TwoLevelsWonAndAKillOnTheWinScreenLeaveBothWonAtTheNextStart) {
    // The automatic player wins w1-1 and w1-2 in a run of its own on another folder, and its
    // input is recorded frame by frame.
    const fs::path recorded = dir.string() + ".recorded";
    const fs::path input = recorded.string() + ".input";
    fs::create_directories(recorded);
    // The terms were accepted at an earlier start (that journey is the first one above): the next
    // start goes straight to the saved position.
    for (const fs::path& data : {recorded, dir})
        std::ofstream(data / "preferences.json") << R"({"AcceptedTOS": 1})";
    const GameRun bot =
        StartOn(recorded, 20000, "--bot --level levels/w1-1 --levels 2 --record '" + input.string() + "'");
    ASSERT_EQ(bot.status, 0) << bot.output;
    ASSERT_TRUE(bot.Says("bot level=levels/w1-1 result=won")) << bot.output;
    ASSERT_TRUE(bot.Says("bot level=levels/w1-2 result=won")) << bot.output;
    // Its input up to a moment after the second win: the last frame it steered is the frame it
    // reached the exit; nothing taps the win screen afterwards, so it stays up.
    std::vector<vantora::RawInputFrame> frames;
    std::string error;
    ASSERT_TRUE(vantora::InputRecord::Load(input.string(), frames, error)) << error;
    std::size_t lastSteer = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].padStick != glm::vec2(0.0f)) lastSteer = i;
    ASSERT_GT(lastSteer, 0u);
    frames.resize(std::min(frames.size(), lastSteer + 30));
    ASSERT_TRUE(vantora::InputRecord::Save(input.string(), frames, error)) << error;

    // The same input played by the game on a fresh folder with default settings; once its log
    // says the second level is won, the player waits a second on the win screen and the
    // process is killed outright: no exit path runs.
    const fs::path out = dir.string() + ".out";
    const pid_t game = Spawn({"--headless", "--frames", "1000000", "--data-dir", dir.string(), "--level",
                              "levels/w1-1", "--replay", input.string()},
                             out);
    ASSERT_GT(game, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Occurrences(ReadFile(out), "Level won:") < 2 && std::chrono::steady_clock::now() < deadline &&
           waitpid(game, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The save is written off the frame, so on a loaded machine it may land a little after the
    // log line: give the writer up to ten seconds, while the win screen stays up, then kill.
    const auto written = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    while (std::chrono::steady_clock::now() < written && waitpid(game, nullptr, WNOHANG) == 0) {
        const Json onDisk = DecodeSaveFile(dir / "state.nvs");
        if (onDisk.is_object() && onDisk.value("currentSubLevel", -1) == 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool running = waitpid(game, nullptr, WNOHANG) == 0;
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    const std::string log = ReadFile(out);
    ASSERT_TRUE(running) << "the game ended before the kill\n" << log;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(log.find("Level won: levels/w1-1") != std::string::npos) << log;
    ASSERT_TRUE(log.find("Level won: levels/w1-2") != std::string::npos) << log;
    EXPECT_EQ(log.find("Level loaded: levels/w1-3"), std::string::npos) << "killed on the win screen\n"
                                                                        << log;
    const Json killed = DecodeSaveFile(dir / "state.nvs");
    ASSERT_TRUE(killed.is_object()) << "no save record after the kill";
    EXPECT_EQ(killed["currentWorld"], 1);
    EXPECT_EQ(killed["currentContract"], 0);
    EXPECT_EQ(killed["currentSubLevel"], 2) << "both wins were on disk when the process died";

    // The next start plays on at the third level.
    const GameRun next = Start(300);
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(next.Says("Level loaded: levels/w1-3")) << next.output;
    const Json after = DecodeSaveFile(dir / "state.nvs");
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["currentSubLevel"], 2);
}

// ---- a SIGTERM or SIGINT from outside ----

TEST_F(Journey, SigtermOrSigintEndsThePlayingGameAtOnceThroughItsNormalExitWithItsFilesWhole) {
    vantora::testing_support::XvfbSession xvfb(800, 1100);
    const struct {
        const char* what;
        int signal;
        bool headless;
    } cases[] = {{"SIGTERM, headless", SIGTERM, true},
                 {"SIGINT, headless", SIGINT, true},
                 {"SIGTERM, in a window", SIGTERM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.headless && !xvfb.Ok()) {
            ADD_FAILURE() << "no window: " << xvfb.Error();
            continue;
        }
        const fs::path data =
            dir / (std::string(c.headless ? "headless-" : "window-") + std::to_string(c.signal));
        fs::create_directories(data);
        std::ofstream(data / "preferences.json") << R"({"AcceptedTOS": 1})";
        const fs::path out = data.string() + ".out";
        std::vector<std::string> args{"--frames", "1000000", "--data-dir", data.string()};
        if (c.headless) args.insert(args.begin(), "--headless");
        // A windowed start leaves the X and GL libraries' allocations behind at exit (see StartOn).
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string kept = sanitizer ? sanitizer : "";
        if (!c.headless) {
            const std::string quiet = (kept.empty() ? std::string() : kept + ":") + "detect_leaks=0";
            setenv("ASAN_OPTIONS", quiet.c_str(), 1);
        }
        const pid_t game = Spawn(args, out);
        if (sanitizer) {
            setenv("ASAN_OPTIONS", kept.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
        ASSERT_GT(game, 0);
        // Signalled once the level plays, a moment after it loaded.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (ReadFile(out).find("Level loaded:") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline && waitpid(game, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(kill(game, c.signal), 0);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        deadline = signalled + std::chrono::seconds(10);
        pid_t ended = 0;
        while ((ended = waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended == 0) {  // still running: the signal was not heard
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
        }
        const std::string log = ReadFile(out);
        fs::remove(out);
        ASSERT_NE(ended, 0) << "still running 10 s after the signal\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_NE(log.find("Level loaded: levels/tutorial-1"), std::string::npos) << log;
        EXPECT_NE(log.find("Stopped by a signal"), std::string::npos) << log;
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5)) << log;

        // The exit path ran to its end: the game's last analytics event is on disk, the settings
        // and the record read back whole, and no temporary file is left behind.
        std::vector<std::string> events;
        std::ifstream analytics(data / "analytics.jsonl");
        for (std::string line; std::getline(analytics, line);) {
            const Json e = Json::parse(line, nullptr, false);
            ASSERT_FALSE(e.is_discarded()) << line;
            events.push_back(e.value("event", ""));
        }
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "app_closed");
        const Json prefs = Json::parse(ReadFile(data / "preferences.json"), nullptr, false);
        ASSERT_TRUE(prefs.is_object());
        EXPECT_EQ(prefs.value("AcceptedTOS", 0), 1);
        const Json record = DecodeSaveFile(data / "state.nvs");
        ASSERT_TRUE(record.is_object()) << "no whole save record";
        EXPECT_EQ(record["currentWorld"], 0);
        EXPECT_EQ(record["currentSubLevel"], 0);
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(Journey, ABotRunRecordedHeadlessPlaysTheSameGameWhenReplayedInAWindow) {
    // The automatic player's input recorded on one folder; the recording replayed headless on a
    // second and in a window (a private Xvfb) on a third plays the same game: the same levels
    // won in the same play time, the same events with the same parameters.
    vantora::testing_support::XvfbSession xvfb(800, 1100);
    if (!xvfb.Ok()) GTEST_SKIP() << "no window: " << xvfb.Error();
    const fs::path recorded = dir.string() + ".recorded", headless = dir / "headless",
                   windowed = dir / "windowed";
    const fs::path input = recorded.string() + ".input";
    for (const fs::path& d : {recorded, headless, windowed}) fs::create_directories(d);
    constexpr int kFrames = 1000;
    const GameRun bot = StartOn(recorded, kFrames, "--bot --record '" + input.string() + "'");
    ASSERT_EQ(bot.status, 0) << bot.output;
    ASSERT_TRUE(bot.Says("bot level=levels/tutorial-1 result=won")) << bot.output;
    const std::string replay = "--replay '" + input.string() + "'";
    const GameRun reference = StartOn(headless, kFrames, replay);
    ASSERT_EQ(reference.status, 0) << reference.output;
    const GameRun shown = StartOn(windowed, kFrames, replay, false);
    ASSERT_EQ(shown.status, 0) << shown.output;
    ASSERT_TRUE(shown.Says("Level won: levels/tutorial-1")) << shown.output;
    EXPECT_EQ(shown.analytics, reference.analytics);
    EXPECT_EQ(shown.analytics, bot.analytics) << "the replays play what was recorded";
}

// The last contract of the content, won: the player is told, picks an earlier contract from the
// contract list, and the next start of the real game goes on with that contract.
class EndOfTheContent : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = vantora::test::TempPath(
            "vantora-journey-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        vantora::app::ResetForHeadlessGame(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(EndOfTheContent, TheLastBossWinSaysSoAnEarlierContractIsPlayedAgainAndARestartKeepsIt) {
    using vantora::game::SaveState;
    using vantora::play::PlayRig;
    const int lastWorld = 3, lastContract = 2, boss = LastSubLevelOfWorld(lastWorld);
    {
        SaveState save;  // the record the next game starts from
        SaveState::State& r = save.Current();
        r.currentWorld = lastWorld;
        r.currentContract = lastContract;
        r.currentSubLevel = boss;
        r.currency = 1000;
        save.Save();
    }
    {
        PlayRig rig;
        ASSERT_TRUE(rig.ReadyForTap());
        ASSERT_EQ(rig.gameManager->CurrentSceneAddress(), "levels/w3-12");
        rig.Tap();
        ASSERT_TRUE(rig.StartLevel());
        PlayRig::Ninja()->Won(true);  // the magnate down (boss fights are played in BossPlay)
        rig.Frames(5);
        // The last contract ends the phantom's range: the free skin comes first.
        if (auto* canvas = rig.GetWorld().FindObjectOfType<vantora::game::FreeSkinUnlockCanvas>();
            canvas && canvas->GetGameObject().ActiveSelf()) {
            rig.Frames(4 * 60);
            canvas->Continue();
            rig.Frames(2);
        }
        vantora::game::LevelController* level = PlayRig::Level();
        ASSERT_TRUE(level->winScreen && level->winScreen->ActiveInHierarchy());
        auto* win = level->winScreen->GetComponent<vantora::game::WinScreen>();
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->finishedAllContracts);
        if (win->unlockOfferShown) win->Decline();
        ASSERT_TRUE(rig.Frames(10 * 60, [&] { return win->PlayButtonShown(); }));
        ASSERT_TRUE(win->allContractsDoneText && win->allContractsDoneText->ActiveInHierarchy())
            << "the player is told";
        vantora::Transform* title = win->allContractsDoneText->GetTransform().Find("Title");
        ASSERT_NE(title, nullptr);
        auto* said = title->GetGameObject().GetComponent<vantora::Label>();
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->GetText(), "Every contract done!");
        EXPECT_EQ(win->playButtonText->GetText(), "Choose a contract");

        // What a kill here would leave: the contracts all finished, the position valid.
        vantora::SaveWriter::Shared().Flush();
        const Json saved = DecodeSaveFile(dir / "state.nvs");
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved["finishedContracts"], 9);
        EXPECT_EQ(saved["currentWorld"], 1);
        EXPECT_EQ(saved["currentContract"], 0);
        EXPECT_EQ(saved["currentSubLevel"], 0);
        const long long coins = saved["currency"].get<long long>();
        EXPECT_GE(coins, 1000 + 800 + 600) << "the bounty and the contract's coins are paid";

        // The play button opens the list: every contract finished, each one playable again.
        win->playButton->GetComponent<vantora::Button>()->Click();
        rig.Frames(2);
        ASSERT_TRUE(level->contractListScreen && level->contractListScreen->ActiveInHierarchy());
        auto* list = level->contractListScreen->GetComponent<vantora::game::ContractList>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Tiles().size(), 9u);
        for (const auto& tile : list->Tiles()) {
            ASSERT_TRUE(tile);
            EXPECT_NE(tile->GetComponent<vantora::Button>(), nullptr) << tile->Name();
        }
        // The first foundry contract (running number 3), from its first level.
        list->Tiles()[3]->GetComponent<vantora::Button>()->Click();
        ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w2-1"; }));
        ASSERT_TRUE(rig.ReadyForTap());
        vantora::SaveWriter::Shared().Flush();
        const Json picked = DecodeSaveFile(dir / "state.nvs");
        ASSERT_TRUE(picked.is_object());
        EXPECT_EQ(picked["currentWorld"], 2);
        EXPECT_EQ(picked["currentContract"], 0);
        EXPECT_EQ(picked["currentSubLevel"], 0);
        EXPECT_EQ(picked["currency"], coins) << "coins stay";
        EXPECT_EQ(picked["finishedContracts"], 9);
    }

    // The next start of the real game: the picked contract's first level, nothing lost.
    std::ofstream(dir / "preferences.json") << R"({"AcceptedTOS": 1})";
    const fs::path out = dir.string() + ".out";
    const std::string command = std::string(VANTORA_EXECUTABLE) + " --headless --frames 240 --data-dir '" +
                                dir.string() + "' > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    const std::string output = ReadFile(out);
    fs::remove(out);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
    EXPECT_NE(output.find("Level loaded: levels/w2-1"), std::string::npos) << output;
    const Json after = DecodeSaveFile(dir / "state.nvs");
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["currentWorld"], 2);
    EXPECT_EQ(after["currentContract"], 0);
    EXPECT_EQ(after["finishedContracts"], 9);
}

}  // namespace
