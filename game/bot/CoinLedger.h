#pragma once
// A ledger of the coin balance (confirmed plus pending coins), kept from outside the rules:
// every change seen from one frame to the next is booked against a source the rules allow
// (a coin picked up, a coin item taken, a doubling, a reward, a purchase, pending coins
// discarded by a loss), and
// a change with no such source is reported. After every level the ledger is compared with the
// saved record on disk.
#include <string>
#include <unordered_map>
#include <vector>

namespace vantora {
class World;
class GameObject;
}  // namespace vantora

namespace vantora::game {

class CoinLedger {
  public:
    enum class Source { pickUp, item, doubling, reward, purchase, discard };
    struct Entry {
        Source source;
        int amount;
        long frame;
    };

    // Books the change of the balance since the last call. `lastTap` names the button the
    // player tapped last (the doubling and the purchases are told apart by it); `playing` is
    // true while a level is being played.
    void Observe(World& world, const std::string& lastTap, bool playing);
    // Compares the ledger with the record saved on disk; false (and a problem) when they differ
    // or the record does not decode.
    bool CheckSaved(World& world, const std::string& where);

    int Balance() const { return balance_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<std::string>& Problems() const { return problems_; }
    static const char* SourceName(Source s);

  private:
    bool started_ = false;
    int balance_ = 0;    // what the ledger says
    int pending_ = 0;    // pending coins last frame
    int confirmed_ = 0;  // confirmed coins last frame
    long frame_ = 0;
    int playFrames_ = 0;                                 // frames since play began (0 while not playing)
    std::unordered_map<const GameObject*, int> flying_;  // coins on their way to the ninja: value
    std::vector<Entry> entries_;
    std::vector<std::string> problems_;
};

}  // namespace vantora::game
