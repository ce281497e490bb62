#pragma once
// Resets the whole progress and loads the first level, but only after the player confirms it on
// the question panel the click opens; without a panel the click resets nothing.
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"
#include "game/menus/ButtonSubscriber.h"

namespace vantora::game {

class ResetButton : public ButtonSubscriber {
  public:
    std::string TypeName() const override { return "ResetButton"; }
    void Start() override;
    void OnButtonClicked() override;

    Handle<GameObject> confirmPanel;             // the question, hidden until the click
    Handle<Button> confirmButton, cancelButton;  // its two answers

    // The question's answers: yes resets everything, no closes the question.
    void Confirm();
    void Cancel();
    bool Asking() const;

  private:
    bool answersBound_ = false;
};

}  // namespace vantora::game
