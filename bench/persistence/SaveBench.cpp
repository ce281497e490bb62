// Save (encode and write) and load (read and decode) of a full save record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/Files.h"
#include "engine/app/SaveWriter.h"
#include "engine/core/Log.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveState.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// A late-game record: every skin and item unlocked, a long run in progress.
SaveRecord FullRecord() {
    SaveRecord r = SaveRecord::Fresh();
    r.statistics = {120, 42, 17, 3600.25f};
    r.gameVersion = App::Version();
    r.currentWorld = 5;
    r.currentContract = 3;
    r.currentSubLevel = 6;
    r.playerHealth = 75;
    r.playerArmor = 50;
    r.currency = 987654;
    r.selectedSkin = "skins/ninja-07";
    for (int i = 0; i < 40; ++i) r.unlockedSkins.push_back("skins/ninja-" + std::to_string(i));
    for (int i = 0; i < 200; ++i) r.unlockedItems.push_back("items/item-" + std::to_string(i) + "-0f3a9c2e");
    for (int i = 0; i < 120; ++i) r.forceItems.push_back("items/item-" + std::to_string(i) + "-0f3a9c2e");
    r.currentSelectedWeapon = "items/weapon-katana-upgrade";
    for (int i = 0; i < 30; ++i) r.currentItems.push_back("items/item-" + std::to_string(i) + "-0f3a9c2e");
    return r;
}

struct DataDir {
    std::filesystem::path path;
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantora-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        App::SetDataDir(path);
        Log::SetConsoleEnabled(false);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        App::Reset();
        Log::SetConsoleEnabled(true);
    }
};

void BM_EncodeRecord(benchmark::State& state) {
    const SaveRecord r = FullRecord();
    std::string bytes;
    for (auto _ : state) {
        bytes = SaveCodec::Scramble(SaveCodec::ToBase64(r));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    const std::string bytes = SaveCodec::Scramble(SaveCodec::ToBase64(FullRecord()));
    for (auto _ : state) {
        auto result = SaveCodec::DecodeFile(bytes, "bench");
        benchmark::DoNotOptimize(result.record.currency);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeRecord);

// A save of the main file to the end: encode, then (on the writer's thread) temporary file,
// fsync, rename, fsync of the folder.
void BM_SaveMainFile(benchmark::State& state) {
    DataDir dir;
    SaveState save;  // goes before the folder
    save.Current() = FullRecord();
    for (auto _ : state) {
        save.Save(false, false);
        SaveWriter::Shared().Flush();
    }
}
BENCHMARK(BM_SaveMainFile)->Unit(benchmark::kMicrosecond);

// What a save of the main file costs the frame that asks for it: the time SaveState::Save
// takes to return. The record changes every time (coins, as a payment would); between two
// requests the loop waits about one 60 Hz frame, as saves come at most once per frame.
void BM_SaveOnFrame(benchmark::State& state) {
    DataDir dir;
    SaveState save;  // goes before the folder
    save.Current() = FullRecord();
    double total = 0;
    for (auto _ : state) {
        save.Current().currency += 1;
        const auto t0 = std::chrono::steady_clock::now();
        save.Save(false, false);
        const auto t1 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    state.counters["frame_us"] = total / static_cast<double>(state.iterations());
    SaveWriter::Shared().Flush();
}
BENCHMARK(BM_SaveOnFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(120);

// Reading and decoding a file (the backup copy, so no backup is written back).
void BM_LoadFile(benchmark::State& state) {
    DataDir dir;
    SaveState save;  // goes before the folder
    Files::WriteAtomic(SaveState::BackupPath(), SaveCodec::Scramble(SaveCodec::ToBase64(FullRecord())));
    for (auto _ : state) {
        save.Load(true, false);
        benchmark::DoNotOptimize(save.Current().currency);
    }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

// The start-up load of the main file, which also refreshes the backup copy.
void BM_LoadMainFileAndRefreshBackup(benchmark::State& state) {
    DataDir dir;
    SaveState save;  // goes before the folder
    Files::WriteAtomic(SaveState::Path(), SaveCodec::Scramble(SaveCodec::ToBase64(FullRecord())));
    for (auto _ : state) {
        save.Load(false, false);
        benchmark::DoNotOptimize(save.Current().currency);
    }
}
BENCHMARK(BM_LoadMainFileAndRefreshBackup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
