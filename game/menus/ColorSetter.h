#pragma once
// Colours a component from a named colour. ColorSetterOf<T> colours the T on its own object.
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "game/menus/PickedColor.h"

namespace vantora::game {

class ColorSetter : public Component {
  public:
    // Recolours when `color` is this setter's own colour; ignores any other.
    virtual void SetColor(const PickedColor* color) = 0;
};

template <typename T>
class ColorSetterOf : public ColorSetter {
  public:
    AssetRef pickedColorAddress;  // the colour definition, loaded at creation when not given
    std::shared_ptr<const PickedColor> pickedColor;
    Handle<T> myComponent;  // the T on the same object, found on first use

    void Awake() override {
        Resolve();
        SetColor(pickedColor.get());
    }
    // Switches to the colour definition at `address` and takes its colour (for code that builds
    // screens after the setter's creation).
    void Use(const AssetRef& address) {
        pickedColorAddress = address;
        pickedColor.reset();
        Resolve();
        SetColor(pickedColor.get());
    }

    void SetColor(const PickedColor* color) override {
        if (!pickedColor) return;
        if (!myComponent) myComponent = GetComponent<T>();
        if (myComponent && color == pickedColor.get()) SetComponentColor();
    }

    // Puts the colour on the component.
    virtual void SetComponentColor() {
        if (T* c = myComponent.Get()) c->color = pickedColor->color;
    }

  private:
    // Loads pickedColor from its address when it is not given.
    void Resolve() {
        if (pickedColor || pickedColorAddress.Empty()) return;
        AssetSystem* assets = AssetSystem::Instance();
        if (!assets) return;
        auto r = assets->Database().Load<PickedColor>(pickedColorAddress.address);
        if (r)
            pickedColor = r.value;
        else
            Log::Warning(TypeName() + " on '" + GetGameObject().Name() + "': no colour at '" +
                         pickedColorAddress.address + "'");
    }
};

}  // namespace vantora::game
