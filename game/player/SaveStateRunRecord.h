#pragma once
// The run record kept in the save state: the game manager registers one while it runs, so the
// ninja starts with the saved health and armour and items change the saved values.
#include "game/player/IRunRecord.h"

namespace vantora::game {

class SaveState;

class SaveStateRunRecord : public IRunRecord {
  public:
    // Reads and writes `save`, which must outlive it.
    explicit SaveStateRunRecord(SaveState& save) : save_(save) {}

    int PlayerHealth() const override;
    void SetPlayerHealth(int value) override;
    int PlayerArmor() const override;
    void SetPlayerArmor(int value) override;
    std::string SelectedSkin() const override;
    void SelectSkin(const std::string& address) override;
    bool HasUnlockedSkin(const std::string& address) const override;
    void Save() override;

  private:
    SaveState& save_;
};

}  // namespace vantora::game
