/*
 * Reads and writes the run's values directly in the save state's current state, which it asks for
 * on every call instead of keeping a reference. The setters change only that state; Save is a
 * separate step that callers must take themselves.
 */
#include "game/player/SaveStateRunRecord.h"

#include <algorithm>

#include "game/persistence/SaveState.h"

namespace vantora::game {

int SaveStateRunRecord::PlayerHealth() const {
    return save_.Current().playerHealth;
}

void SaveStateRunRecord::SetPlayerHealth(int value) {
    save_.Current().playerHealth = value;
}

int SaveStateRunRecord::PlayerArmor() const {
    return save_.Current().playerArmor;
}

void SaveStateRunRecord::SetPlayerArmor(int value) {
    save_.Current().playerArmor = value;
}

std::string SaveStateRunRecord::SelectedSkin() const {
    return save_.Current().selectedSkin;
}

void SaveStateRunRecord::SelectSkin(const std::string& address) {
    SaveState::State& s = save_.Current();
    s.selectedSkin = address;
    // Selecting a skin also unlocks it; the search keeps a repeated choice from adding the address
    // twice.
    if (std::find(s.unlockedSkins.begin(), s.unlockedSkins.end(), address) == s.unlockedSkins.end())
        s.unlockedSkins.push_back(address);
}

bool SaveStateRunRecord::HasUnlockedSkin(const std::string& address) const {
    const auto& u = save_.Current().unlockedSkins;
    return std::find(u.begin(), u.end(), address) != u.end();
}

void SaveStateRunRecord::Save() {
    save_.Save();
}

}  // namespace vantora::game
