#pragma once
// The celebration of a skin earned for free: the progress bar fills to the end and shrinks away,
// then the skin's name, description and striking preview grow in, and last the two buttons:
// equip it now, or carry on. Closing runs the action it was opened with (the win screen).
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

struct SkinUnlockOrder;
class SkinUnlockProgression;
class PhotoBooth;

class FreeSkinUnlockCanvas : public Component {
  public:
    std::string TypeName() const override { return "UI.FreeSkinUnlockCanvas"; }
    void Awake() override;
    void OnDisable() override;

    Handle<SkinUnlockProgression> skinUnlockProgression;
    Handle<Label> skinName;
    Handle<GameObject> unlockedText;
    Handle<Label> descriptionText;
    std::shared_ptr<const SkinUnlockOrder> skinUnlockOrder;
    Handle<GameObject> skinPreviewTransform;  // the booth's picture
    Handle<Button> equipButton, continueButton;
    Handle<PhotoBooth> photoBooth;
    std::function<void()> endAction;  // run when the canvas closes

    // Opens for the current contract's skin; closes at once (running `action`) when there is none.
    void TurnOn(std::function<void()> action);
    void TurnOff();
    // Wears the new skin now, then closes.
    void Equip();
    void Continue();
    void ShowSkinDetails(const PlayerSkinObject& skin);
    // The booth shows the skin in its attack pose.
    void LoadModel(const PlayerSkinObject& skin);
    void PlayAnimations();
    // Every animated part back to unit scale.
    void ResetSize();

  private:
    void Close();
    std::shared_ptr<const PlayerSkinObject> skin_;
    Sequence sequence_;
};

}  // namespace vantora::game
