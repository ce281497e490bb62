#include "game/bot/BotScreens.h"

#include <array>

#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameContext.h"
#include "game/flow/LevelController.h"

namespace vantora::game {
namespace {
// Frames a button must stand still before it is tapped (its grow-in tween has ended).
constexpr int kStillFrames = 12;
// Frames the screen's set of buttons must stay the same, so later buttons (the ways out of the
// loss screen come 2 s after the revive) are there to be chosen.
constexpr int kSettleFrames = 180;
// Frames between two taps.
constexpr int kTapInterval = 20;
// Taps after which a button that keeps answering nothing is left alone.
constexpr int kMaxTapsPerButton = 3;

bool IsUnder(const GameObject* hit, const GameObject& button) {
    for (const Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        if (&t->GetGameObject() == &button) return true;
    return false;
}
}  // namespace

void BotScreens::Forget() {
    taps_.clear();
    seen_.clear();
    settle_ = 0;
    lastCount_ = 0;
}

double BotScreens::Weight(const std::string& name) const {
    // The screens' own buttons; anything else (settings, wardrobe, terms, reset) is left alone.
    if (name == "Accept" || name == "Confirm" || name == "Play") return 1.0;
    if (name == "Continue" || name == "ContinueButton" || name == "DeclineItemUnlockText") return 1.0;
    if (name == "Double") return policy_.doubleCoins / (1.0 - policy_.doubleCoins + 1e-9);
    if (name == "Retry") return policy_.revive / (1.0 - policy_.revive + 1e-9);
    if (name == "Skip") return 0.6;
    if (name == "RestartContract") return 0.4;
    if (name == "ItemBox") return policy_.takeItem / (1.0 - policy_.takeItem + 1e-9) / 3.0;
    if (name == "RerollButton") return policy_.reroll;
    if (name == "CurrencyAdButton") return policy_.coinOffer;
    if (name == "Equip") return 0.5;
    // A tile of the contract list ("Contract" and its number): after the last contract the win
    // screen's play button leads there, and a player picks a contract to play again.
    if (name.size() > 8 && name.starts_with("Contract") &&
        name.find_first_not_of("0123456789", 8) == std::string::npos)
        return 1.0;
    return 0.0;
}

std::vector<std::pair<GameObject*, Vector2>> BotScreens::Tappable(World& world) {
    std::vector<std::pair<GameObject*, Vector2>> out;
    UiSystem* ui = UiSystem::Current();
    if (!ui) return out;
    std::unordered_map<GameObject*, Seen> now;
    for (Button* b : world.FindObjectsOfType<Button>()) {
        if (!b->IsInteractable()) continue;
        GameObject& g = b->GetGameObject();
        if (Weight(g.Name()) <= 0) continue;
        const RectTransform* rt = g.GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->ScreenRect();
        if (r.width < 4 || r.height < 4) continue;
        const Vector2 c = r.Center();
        if (!IsUnder(ui->Raycast(c), g)) continue;
        Seen s{c, 0};
        if (auto it = seen_.find(&g); it != seen_.end() && glm::length(it->second.centre - c) < 0.5f)
            s.stableFrames = it->second.stableFrames + 1;
        now[&g] = s;
        if (s.stableFrames >= kStillFrames && taps_[&g] < kMaxTapsPerButton) out.emplace_back(&g, c);
    }
    seen_ = std::move(now);
    return out;
}

bool BotScreens::FieldSpot(Vector2 screenSize, Vector2& at) const {
    UiSystem* ui = UiSystem::Current();
    // The middle band first: the start screens keep their buttons at the top and bottom.
    static constexpr std::array<float, 5> kRows{0.5f, 0.6f, 0.4f, 0.7f, 0.3f};
    static constexpr std::array<float, 3> kColumns{0.5f, 0.25f, 0.75f};
    for (float y : kRows)
        for (float x : kColumns) {
            const Vector2 p{screenSize.x * x, screenSize.y * y};
            if (!ui || !ui->IsPointerOverGameObject(p)) {
                at = p;
                return true;
            }
        }
    return false;
}

bool BotScreens::ChooseTap(World& world, BotRandom& random, Vector2 screenSize, Vector2& tapAt) {
    auto buttons = Tappable(world);
    settle_ = buttons.size() == lastCount_ ? settle_ + 1 : 0;
    lastCount_ = buttons.size();
    if (cooldown_ > 0) {
        --cooldown_;
        return false;
    }
    LevelController* level = GameContext::Of(world).level;
    const bool waitingForStartTap = level && level->StartSequenceDone() && !level->LevelStarted() &&
                                    !level->LevelEnded() && !level->inItemScreen && !level->isInSkinAnnouncer;
    if (!buttons.empty() && settle_ >= kSettleFrames) {
        double total = 0;
        for (const auto& [g, c] : buttons) total += Weight(g->Name());
        double pick = random.Unit() * total;
        std::size_t chosen = buttons.size() - 1;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            pick -= Weight(buttons[i].first->Name());
            if (pick < 0) {
                chosen = i;
                break;
            }
        }
        GameObject* g = buttons[chosen].first;
        ++taps_[g];
        lastTapped_ = g->Name();
        tapAt = buttons[chosen].second;
        cooldown_ = kTapInterval;
        settle_ = 0;
        return true;
    }
    if (buttons.empty() && waitingForStartTap && settle_ >= kStillFrames && FieldSpot(screenSize, tapAt)) {
        lastTapped_.clear();
        cooldown_ = kTapInterval * 3;
        return true;
    }
    return false;
}

}  // namespace vantora::game
