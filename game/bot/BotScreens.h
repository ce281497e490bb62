#pragma once
// The automatic player's hand on the screens: it finds the buttons a person could tap now (on
// screen, on top, interactable, settled after their animations), chooses one by its seeded
// policy, and taps the empty field to start a level.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/BotRandom.h"

namespace vantora {
class World;
class GameObject;
}  // namespace vantora

namespace vantora::game {

// How the player takes the offers the screens make; probabilities in 0..1.
struct BotPolicy {
    double takeItem = 0.5;     // tap an item box of an offer (before continuing)
    double doubleCoins = 0.3;  // watch the offer that doubles the level's coins
    double revive = 0.7;       // revive after a death instead of giving the level up
    double reroll = 0.1;       // reroll an item offer
    double coinOffer = 0.1;    // watch the offer for extra coins on the item screen
};

class BotScreens {
  public:
    explicit BotScreens(BotPolicy policy = {}) : policy_(policy) {}

    // Where to tap this frame, if anywhere. Called once per frame while no level is being played.
    bool ChooseTap(World& world, BotRandom& random, Vector2 screenSize, Vector2& tapAt);
    // A new level scene: taps counted per button start again.
    void Forget();
    // Name of the last button tapped (empty for a tap on the field).
    const std::string& LastTapped() const { return lastTapped_; }

  private:
    struct Seen {
        Vector2 centre{0};
        int stableFrames = 0;
    };
    // The buttons under the finger now, with how long they have stood still.
    std::vector<std::pair<GameObject*, Vector2>> Tappable(World& world);
    double Weight(const std::string& name) const;
    bool FieldSpot(Vector2 screenSize, Vector2& at) const;

    BotPolicy policy_;
    std::unordered_map<GameObject*, Seen> seen_;
    std::unordered_map<GameObject*, int> taps_;  // taps per button in this scene
    int settle_ = 0;                             // frames the set of tappable buttons has stayed the same
    std::size_t lastCount_ = 0;
    int cooldown_ = 0;  // frames until the next tap
    std::string lastTapped_;
};

}  // namespace vantora::game
