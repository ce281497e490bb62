/*
 * Writes the application's version into a label once, in Start. AddLabel builds such a label under
 * a given parent and hands it to the component through its handle.
 */
#include "game/devtools/VersionFetcher.h"

#include "engine/app/App.h"
#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/devtools/PerformanceStats.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {

VANTORA_COMPONENT(VersionFetcher) {
    f.Field("isLastVersionDigitSmaller", &VersionFetcher::isLastVersionDigitSmaller);
}

void VersionFetcher::Start() {
    Label* target = label.Get();
    // Lets a component without a label handle fill the label on its own object; with neither,
    // nothing is written.
    if (!target) target = GetGameObject().GetComponent<Label>();
    if (target) target->SetText(VersionText(App::Version(), isLastVersionDigitSmaller));
}

VersionFetcher& VersionFetcher::AddLabel(World& world, GameObject& parent) {
    GameObject& line = ui::Widget(world, "Version", &parent.GetTransform(), {0.5f, 0}, {0, 40}, {600, 40});
    Label& text = ui::AddLabel(line, "", 28, {0.6f, 0.6f, 0.65f, 1});
    auto& fetcher = line.AddComponent<VersionFetcher>();
    fetcher.label = &text;
    return fetcher;
}

}  // namespace vantora::game
