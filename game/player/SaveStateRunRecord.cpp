#include "game/player/SaveStateRunRecord.h"

#include <algorithm>

#include "game/persistence/SaveState.h"

namespace vantora::game {

SaveStateRunRecord& SaveStateRunRecord::Shared() {
    static SaveStateRunRecord record;
    return record;
}

int SaveStateRunRecord::PlayerHealth() const {
    return SaveState::Current().playerHealth;
}

void SaveStateRunRecord::SetPlayerHealth(int value) {
    SaveState::Current().playerHealth = value;
}

int SaveStateRunRecord::PlayerArmor() const {
    return SaveState::Current().playerArmor;
}

void SaveStateRunRecord::SetPlayerArmor(int value) {
    SaveState::Current().playerArmor = value;
}

std::string SaveStateRunRecord::SelectedSkin() const {
    return SaveState::Current().selectedSkin;
}

void SaveStateRunRecord::SelectSkin(const std::string& address) {
    SaveState::State& s = SaveState::Current();
    s.selectedSkin = address;
    if (std::find(s.unlockedSkins.begin(), s.unlockedSkins.end(), address) == s.unlockedSkins.end())
        s.unlockedSkins.push_back(address);
}

bool SaveStateRunRecord::HasUnlockedSkin(const std::string& address) const {
    const auto& u = SaveState::Current().unlockedSkins;
    return std::find(u.begin(), u.end(), address) != u.end();
}

void SaveStateRunRecord::Save() {
    SaveState::Save();
}

}  // namespace vantora::game
