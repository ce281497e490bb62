#include "game/player/SaveStateRunRecord.h"

#include "game/persistence/SaveState.h"

namespace vantora::game {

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

}  // namespace vantora::game
