#pragma once
// Widgets that react to the pointer. A press and a release on the same widget make a click;
// the UiSystem delivers them to the nearest Selectable above the topmost widget the pointer
// hits. While pressed or not interactable, a Selectable tints its target graphic.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace vantora {

class Selectable : public Component {
  public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled, active, and no CanvasGroup above it blocks interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ > 0; }

    // The graphic it tints (by default the one on its own object).
    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    // The tint for the current state.
    Color CurrentTint() const;

    void Awake() override;
    void Start() override;

  protected:
    friend class UiSystem;
    // A completed click (press and release on it) while interactable.
    virtual void OnPointerClick() {}
    int pressed_ = 0;                 // pointers holding it down
    bool groupsInteractable_ = true;  // CanvasGroups above it allow interaction (last layout)

  private:
    Handle<Graphic> target_;
};

class Button : public Selectable {
  public:
    std::string TypeName() const override { return "Button"; }
    Event<> onClick;
    // Clicks it from code, as the pointer would (ignored when not interactable).
    void Click();

  protected:
    void OnPointerClick() override { onClick.Invoke(); }
};

class Toggle : public Selectable {
  public:
    std::string TypeName() const override { return "Toggle"; }
    Event<bool> onValueChanged;
    // Shown while on (a check mark), hidden while off.
    Handle<Graphic> graphic;
    // The value; set it directly only before the toggle starts (as content does), else use
    // SetIsOn or SetIsOnWithoutNotify.
    bool isOn = false;

    bool IsOn() const { return isOn; }
    // Changes the value and, when it changed, notifies onValueChanged.
    void SetIsOn(bool on);
    // Changes the value without notifying.
    void SetIsOnWithoutNotify(bool on);

    void Start() override {
        Selectable::Start();
        RefreshGraphic();
    }

  protected:
    void OnPointerClick() override { SetIsOn(!isOn); }

  private:
    void RefreshGraphic();
};

}  // namespace vantora
