#pragma once
// The full-screen introduction of the next free skin at the first level of its range: it holds
// the start screen (and with it the start tap) back, shows the skin striking in the photo booth
// and pulses the progress bar until the player confirms.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace vantora::game {

struct SkinUnlockOrder;
class SkinUnlockProgression;
class PhotoBooth;

class SkinUnlockAnnouncer : public Component {
  public:
    std::string TypeName() const override { return "UI.StartMenu.SkinUnlockAnnouncer"; }
    void OnEnable() override;

    Handle<GameObject> startScreen;  // the level's start screen; the level controller's when empty
    std::shared_ptr<const SkinUnlockOrder> skinUnlockOrder;
    Handle<SkinUnlockProgression> skinUnlockProgression;
    Handle<PhotoBooth> photoBooth;
    Handle<Label> ninjaName;              // the skin's name
    Handle<Label> completeContracts;      // how many contracts the skin takes
    std::string completeContractsString;  // localisation key of a count ("key.one", "key.other")

    // The confirming control: the start screen comes back and the level may start.
    void EndTutorial();

  private:
    Routine SuppressStartScreen();
    // Ends the announcement: the level controller stops waiting and the start screen shows.
    void Finish();
    GameObject* StartScreen() const;
    // The level's contract screen while it shows, else nullptr.
    GameObject* ShownContractScreen() const;
    RoutineHandle suppression_;
};

}  // namespace vantora::game
