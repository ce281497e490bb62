#pragma once
// The progress bar towards the next free skin, with the skin's portrait: each time it is switched
// on it fills by the step the last level earned (at a level's start) or the level just won (after
// a win), counting the percentage along; reaching the end punches the portrait. In the announcer
// it pulses until the player confirms.
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

struct SkinUnlockOrder;

class SkinUnlockProgression : public Component {
  public:
    std::string TypeName() const override { return "UI.SkinUnlock.SkinUnlockProgression"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<const SkinUnlockOrder> skinUnlockOrder;
    AssetRef skinUnlockOrderAddress;  // authored: loaded into skinUnlockOrder when that is empty
    Handle<Image> filling;            // filled bar, 0 to 1
    Handle<Image> portrait;           // the skin's portrait
    Handle<Label> percentageText;     // whole percent
    std::shared_ptr<AudioClip> unlockAudioClip, fillUpAudioClip;
    AssetRef unlockAudioClipAddress, fillUpAudioClipAddress;
    bool isStartOfSubLevel = true;  // at a level's start (true) or after a win (false)
    float duration = 1;             // fill time, seconds
    Handle<GameObject> tutorialArrow;

    // Fills from `fromTo.first` to `fromTo.second` (after the contract screen's pause at a level's start).
    void FillFromXtoY(std::pair<float, float> fromTo);
    // The bar's text for a whole percent ("20%"), in the selected language.
    static std::string PercentText(int percent);
    // Shows the arrow and pulses the bar until EndTutorial.
    void StartTutorial();
    void EndTutorial();
    // Seconds from switching on to the end of the fill.
    float DurationTillUnlock() const;
    // The contract screen's switch-off delay when this level shows one, else 0.
    float ContractScreenDelay() const;

  private:
    bool PausesForContractScreen() const;
    Sequence fill_;
    Tween pulse_, settle_, punch_;
};

}  // namespace vantora::game
