#pragma once
// The run's saved health, armour and skin choice as the ninja reads and writes them. The game manager's save
// record implements it and the level registers it in its world's GameContext; without one (a level opened on
// its own) the ninja keeps its configured health.
#include <string>

namespace vantora::game {

class IRunRecord {
  public:
    virtual ~IRunRecord() = default;
    virtual int PlayerHealth() const = 0;
    virtual void SetPlayerHealth(int value) = 0;
    virtual int PlayerArmor() const = 0;
    virtual void SetPlayerArmor(int value) = 0;
    // Address of the selected skin; empty when none was chosen.
    virtual std::string SelectedSkin() const = 0;
    // Selects `address` and adds it to the unlocked skins when missing.
    virtual void SelectSkin(const std::string& address) = 0;
    virtual bool HasUnlockedSkin(const std::string& address) const = 0;
    // Writes the record to disk.
    virtual void Save() = 0;
};

}  // namespace vantora::game
