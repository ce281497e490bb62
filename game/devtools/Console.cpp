/*
 * Keeps the latest log lines in one process-wide state and shows them in a label. Log adds each
 * line to a joined text and to a queue of single lines, and OnGui copies the joined text into the
 * label that Awake built. The two stores must hold the same lines in the same order, because the
 * queue tells how much text to cut from the front.
 */
#include "game/devtools/Console.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace vantora::game {
namespace {
constexpr const char* kLineSeparator = "\n";

struct ConsoleState {
    std::string content;
    std::deque<std::string> logs;
    int amount = 0;
};
ConsoleState& State() {
    static ConsoleState s;
    return s;
}
}  // namespace

void Console::Log(const std::string& text) {
    ConsoleState& s = State();
    std::string line = text + kLineSeparator;
    s.content += line;
    s.logs.push_back(std::move(line));
    s.amount += 1;
    // With the default limit of 20, the twentieth line brings the count to 20 and drops the
    // oldest, so 19 lines stay.
    if (s.amount == maxAmountOfEntries) {
        s.amount -= 1;
        // A queued line includes its separator, so its size is the exact prefix to cut. It must be
        // read before pop_front destroys the entry.
        s.content.erase(0, s.logs.front().size());
        s.logs.pop_front();
    }
}

const std::string& Console::ConsoleContent() {
    return State().content;
}
int Console::AmountOfEntries() {
    return State().amount;
}
const std::deque<std::string>& Console::Logs() {
    return State().logs;
}

void Console::Clear() {
    State() = ConsoleState{};
}

void Console::MirrorEngineLog() {
    static bool mirrored = false;
    // A second listener would show each engine line twice.
    if (mirrored) return;
    mirrored = true;
    vantora::Log::AddListener([](vantora::Log::Level, const std::string& line) { Console::Log(line); });
}

void Console::Awake() {
    // A label on a screen canvas of its own, drawn over everything else.
    World& world = GetWorld();
    GameObject& canvasObject = world.CreateGameObject("ConsoleCanvas", &GetTransform());
    canvasObject.AddComponent<RectTransform>().Stretch();
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.scaleWithScreenSize = false;
    canvas.sortingOrder = 1000;
    GameObject& text = world.CreateGameObject("ConsoleText", &canvasObject.GetTransform());
    auto& rect = text.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    // The pivot is the top left corner and the anchor the middle of the left edge, so the strip
    // hangs down from half height.
    rect.pivot = {0, 1};
    auto& label = text.AddComponent<Label>();
    label.color = {0, 1, 0, 1};
    label.alignment = TextAnchor::UpperLeft;
    label.richText = false;
    label.wrap = false;
    label.raycastTarget = false;
    label_ = &label;
}

void Console::OnGui() {
    Label* label = label_.Get();
    const UiSystem* ui = UiSystem::Current();
    if (!label || !ui) return;
    // A strip at half the screen height, 2 % of the screen high, the whole width.
    const Vector2 screen = ui->ScreenSize();
    const float height = screen.y * 2 * 0.01f;
    auto* rect = label->GetComponent<RectTransform>();
    rect->sizeDelta = {screen.x, height};
    // A screen 1080 high gives a strip of 21.6 and a font size of 21.
    label->fontSize = static_cast<float>(static_cast<int>(height));
    label->SetText(ConsoleContent());
}

}  // namespace vantora::game
