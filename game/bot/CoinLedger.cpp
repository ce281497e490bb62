/*
 * Books each change in the player's coin total, pending plus confirmed, and lists those it cannot
 * explain. Observe compares the current save state with the values kept from the previous call,
 * picks a source from the last tap, the play state and the coins that finished flying, then moves
 * the balance along. CheckSaved compares that balance with the record loaded from disk, so it is
 * meaningful only after Observe has seen the latest change.
 */
#include "game/bot/CoinLedger.h"

#include "engine/scene/World.h"
#include "game/persistence/SaveState.h"
#include "game/player/Coin.h"

namespace vantora::game {

const char* CoinLedger::SourceName(Source s) {
    switch (s) {
        case Source::pickUp:
            return "pick-up";
        case Source::item:
            return "item";
        case Source::doubling:
            return "doubling";
        case Source::reward:
            return "reward";
        case Source::purchase:
            return "purchase";
        case Source::discard:
            return "discard";
    }
    return "?";
}

void CoinLedger::Observe(World& world, const std::string& lastTap, bool playing) {
    ++frame_;
    // Counts from 1 on the first playing frame and falls back to 0 as soon as play stops.
    playFrames_ = playing ? playFrames_ + 1 : 0;
    // A coin item taken on an offer pays out as its level starts.
    constexpr int kItemFrames = 120;
    const SaveState::State& r = SaveState::Of(world).Current();
    const int pending = r.cache.temporaryCurrency, confirmed = r.currency;
    // Coins that were flying last frame and have arrived since (a level counts each twice).
    int arrived = 0;
    // The object pointers serve only as keys and are never dereferenced, so a coin destroyed since
    // the last call does no harm here.
    std::unordered_map<const GameObject*, int> flying;
    for (Coin* c : world.FindObjectsOfType<Coin>())
        if (c->collected) flying[&c->GetGameObject()] = c->value;
    for (const auto& [g, value] : flying_)
        if (!flying.count(g)) arrived += 2 * value;
    flying_ = std::move(flying);

    // The first call only takes the opening balance; coins already owned are not booked as income.
    if (!started_) {
        started_ = true;
        balance_ = pending + confirmed;
    } else {
        // Moving coins from pending to confirmed leaves the sum alone, so it books nothing.
        const int change = pending + confirmed - balance_;
        if (change != 0) {
            Source source = Source::reward;
            bool allowed = true;
            // The order of the tests matters: a gain that arrived coins can cover stays a pick-up
            // even just after an item tap.
            if (change > 0 && playing && change > arrived && playFrames_ <= kItemFrames &&
                lastTap == "ItemBox") {
                source = Source::item;
            } else if (change > 0 && playing) {
                source = Source::pickUp;
                allowed = change <= arrived;
            } else if (change < 0 && pending == 0 && change == -pending_ && confirmed == confirmed_) {
                source = Source::discard;
            } else if (change < 0) {
                source = Source::purchase;
                allowed = lastTap == "ItemBox" || lastTap == "UnlockWithCoins";
            } else if (lastTap == "Double" && change == pending_) {
                source = Source::doubling;
            } else {
                source = Source::reward;  // result screens, offers and the contract's reward
                allowed = !playing;
            }
            entries_.push_back({source, change, frame_});
            if (!allowed)
                problems_.push_back("coins: the balance changed by " + std::to_string(change) + " at frame " +
                                    std::to_string(frame_) + " with no source the rules allow (taken for " +
                                    SourceName(source) + ", " + std::to_string(arrived) +
                                    " coins arrived, pending " + std::to_string(pending_) + " -> " +
                                    std::to_string(pending) + ", confirmed " + std::to_string(confirmed_) +
                                    " -> " + std::to_string(confirmed) + ", last tap '" + lastTap + "')");
            // Applied even to a disallowed change, so one fault is reported once and not again on
            // each later frame.
            balance_ += change;
        }
    }
    // Stored last, because the tests and the message above need the previous call's values.
    pending_ = pending;
    confirmed_ = confirmed;
}

bool CoinLedger::CheckSaved(World& world, const std::string& where) {
    std::optional<SaveState::State> saved;
    try {
        saved = SaveState::Of(world).LoadFile();
    } catch (const std::exception& e) {
        problems_.push_back(where + ": the saved record does not decode: " + e.what());
        return false;
    }
    if (!saved) {
        problems_.push_back(where + ": no saved record");
        return false;
    }
    // Summed as in Observe, so a different split between pending and confirmed is no mismatch.
    const int onDisk = saved->currency + saved->cache.temporaryCurrency;
    if (onDisk != balance_) {
        problems_.push_back(where + ": the saved record holds " + std::to_string(onDisk) +
                            " coins, the ledger " + std::to_string(balance_));
        return false;
    }
    return true;
}

}  // namespace vantora::game
