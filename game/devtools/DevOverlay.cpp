/*
 * Builds a developer overlay in two layers and switches it with a key. Create makes a root that
 * carries DevOverlay and a child, Content, that holds the console and the statistics canvas.
 * Toggle changes the child alone, so the root stays active and its Update can still see the key
 * that brings the overlay back.
 */
#include "game/devtools/DevOverlay.h"

#include "engine/app/App.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "game/devtools/Console.h"
#include "game/devtools/PerformanceStats.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {

DevOverlay& DevOverlay::Create(World& world) {
    GameObject& root = world.CreateGameObject("DevOverlay");
    world.DontDestroyOnLoad(root);
    auto& overlay = root.AddComponent<DevOverlay>();
    GameObject& content = world.CreateGameObject("Content", &root.GetTransform());
    // Switched off before the console and the statistics are added, so the overlay is built
    // hidden.
    content.SetActive(false);
    content.AddComponent<Console>();
    Canvas& canvas = ui::ScreenCanvas(world, "Stats", 900);
    canvas.GetTransform().SetParent(&content.GetTransform(), false);
    auto& stats = canvas.GetGameObject().AddComponent<PerformanceStats>();
    const char* names[] = {"FPS", "Version", "OS", "Resolution", "API"};
    // Paired with names by index; the order here and the loop's count of 5 must change together.
    Handle<Label>* fields[] = {&stats.fpsCounter, &stats.version, &stats.osInformation, &stats.resolution,
                               &stats.graphicsAPI};
    for (int i = 0; i < 5; ++i) {
        // The lines step down by 40 from -150 to -310, which leaves -360 free for the device line.
        GameObject& line =
            ui::Widget(world, names[i], &canvas.GetTransform(), {0, 1}, {20, -150.0f - 40.0f * i}, {700, 40});
        Label& label = ui::AddLabel(line, "", 30, {0.6f, 1, 0.6f, 1});
        label.alignment = TextAnchor::MiddleLeft;
        *fields[i] = &label;
    }
    GameObject& specs = ui::Widget(world, "Device", &canvas.GetTransform(), {0, 1}, {20, -360}, {1000, 40});
    ui::AddLabel(specs, DeviceSpecification(), 26, {0.6f, 1, 0.6f, 1}).alignment = TextAnchor::MiddleLeft;
    overlay.content_ = &content;
    Console::MirrorEngineLog();
    return overlay;
}

void DevOverlay::Toggle() {
    GameObject* c = content_.Get();
    if (!c) return;
    c->SetActive(!c->ActiveSelf());
    // Reads the state after the switch, so the guide lines follow the panel.
    if (RenderSystem* render = GetWorld().GetSystem<RenderSystem>()) render->SetHelpersShown(c->ActiveSelf());
}

bool DevOverlay::Shown() const {
    const GameObject* c = content_.Get();
    return c && c->ActiveSelf();
}

void DevOverlay::Update() {
    if (InputSystem::State().GetKeyDown(Key::Backquote)) Toggle();
}

}  // namespace vantora::game
