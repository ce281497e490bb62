#pragma once
// What the menus and the skins need of the game manager: the position's world and contract, the
// contract list, the volume switches, the music and the reset. The game manager implements it
// and stands in its world's GameContext (gameMenuHost) while it lives; without one (a screen
// opened alone) the menus show no contract and their switches only change themselves.
#include <memory>
#include <string>
#include <vector>

namespace vantora {
class AudioClip;
}

namespace vantora::game {

struct ContractObject;
struct WorldObject;

// What the contract list shows of one contract (texts are localisation keys).
struct ContractCard {
    int world = 0;
    int contract = 0;
    std::string address;
    std::string targetName;
    std::string portrait;  // texture address; empty without a picture
    std::string worldName;
    std::string worldThumbnail;
};

class IGameMenuHost {
  public:
    virtual ~IGameMenuHost() = default;
    // The world and the contract of the saved position; null until they have loaded.
    virtual std::shared_ptr<const WorldObject> CurrentWorld() const = 0;
    virtual std::shared_ptr<const ContractObject> CurrentContract() const = 0;
    // The contract after the current one in the loaded world; none and false at its end.
    virtual bool TryGetNextContractAddress(std::string& address) const = 0;

    // Every contract after the tutorial, in playing order (index = running number); empty
    // without content.
    virtual const std::vector<ContractCard>& ContractCards() const = 0;
    // Contracts finished in playing order: every contract below this number is done.
    virtual int FinishedContracts() const = 0;
    // Contracts after the tutorial in the content; 0 when unknown.
    virtual int ContractsAfterTutorial() const = 0;
    // Ends the run in progress and plays contract `number` from its first level; false (nothing
    // changed) when it may not be started.
    virtual bool StartContract(int number) = 0;

    // The mixer switch `variable` (e.g. "masterVolume") on or off, saved with the settings.
    virtual void ToggleVolume(const std::string& variable, bool on) = 0;
    virtual void ToggleMusicVolume(bool on) = 0;
    virtual void ToggleSFXVolume(bool on) = 0;
    virtual void PlayMusic(const std::shared_ptr<AudioClip>& clip) = 0;
    // Wipes the progress and starts the game again from the tutorial.
    virtual void ResetGame() = 0;
};

}  // namespace vantora::game
