#pragma once
// The automatic player: an input source that plays the game as a person would, through the
// touch screen and the game controller's stick only. Each frame it looks at the running game
// (the level, the screens, the ninja and what surrounds it), taps a screen's button or the
// field, or holds the stick; it keeps one result per level it finishes and a hash of the
// states it saw, so that two runs with the same seed can be compared bit for bit.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/scene/Object.h"
#include "game/bot/BotPilot.h"
#include "game/bot/BotRandom.h"
#include "game/bot/BotReport.h"
#include "game/bot/BotScreens.h"
#include "game/bot/CoinLedger.h"

namespace vantora {
class World;
}

namespace vantora::game {

class LevelController;

class Bot : public InputSource {
  public:
    struct Settings {
        std::uint64_t seed = 1;
        BotPolicy policy;
        // Called for every finished level, once its result screens are done.
        std::function<void(const BotLevelResult&)> onLevel;
        bool keepLedger = false;  // book every coin change and check the save after each level
    };
    explicit Bot(Settings settings);

    // The world it plays; call once the runtime has built it.
    void Attach(World& world) { world_ = &world; }
    void ReadFrame(RawInputFrame& frame) override;

    const std::vector<BotLevelResult>& Results() const { return results_; }
    std::uint64_t StateHash() const { return hash_; }
    const CoinLedger& Ledger() const { return ledger_; }

    static constexpr int kScreenWidth = 540;
    static constexpr int kScreenHeight = 960;

  private:
    struct Record {
        BotLevelResult result;
        bool started = false;    // play began (the item-offer stops have none)
        bool offerStop = false;  // an item-offer stop
        bool wasDown = false;    // the ninja lay dead last frame
        int startBalance = 0;    // the balance as play began
    };
    void TrackLevel();
    void Finish();
    void Hash();

    Settings settings_;
    World* world_ = nullptr;
    BotRandom random_;
    BotScreens screens_;
    BotPilot pilot_;
    CoinLedger ledger_;
    Handle<LevelController> level_;
    std::unique_ptr<Record> record_;
    std::vector<BotLevelResult> results_;
    bool releasing_ = false;  // a tap's finger lifts this frame
    std::uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace vantora::game
