/*
 * Gathers facts about the machine and the application as text, and measures a smoothed frame rate.
 * Start fills the labels that do not change, while Update passes each frame's unscaled time to
 * Sample and writes the resulting fps. Labels are reached through handles, and an unset one is
 * skipped. VersionText and DeviceSpecification build texts for labels elsewhere.
 */
#include "game/devtools/PerformanceStats.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/scene/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

namespace vantora::game {
namespace {
std::string OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release;
}
std::string GraphicsDevice() {
    return App::Headless() ? "Null" : "OpenGL 3.3 Core";
}
long MemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // The product is formed in long long because the byte count can exceed a 32-bit long; the
    // shift by 20 turns bytes into megabytes. A failed sysconf query gives 0.
    return pages > 0 && size > 0 ? static_cast<long>((static_cast<long long>(pages) * size) >> 20) : 0;
}
void Set(const Handle<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}
}  // namespace

void PerformanceStats::Sample(float unscaledDeltaTime) {
    // Moves the average a tenth of the way to the new frame. From 0, a first frame of 0.02 s gives
    // 0.002 and a rate of 500; a second gives 0.0038 and 263, so the figure starts high and
    // settles.
    deltaTime += (unscaledDeltaTime - deltaTime) * 0.1f;
    // A zero average (the first frames) reads as the top of the range rather than infinity.
    const double rate = deltaTime > 0 ? 1.0 / deltaTime : 99999.0;
    fps = static_cast<int>(std::clamp(std::nearbyint(std::min(rate, 99999.0)), 1.0, 99999.0));
}

void PerformanceStats::Start() {
    Set(version, "V: " + App::Version());
    Set(osInformation, "OS: " + OperatingSystem());
    if (const UiSystem* ui = UiSystem::Current()) {
        const Vector2 s = ui->ScreenSize();
        Set(resolution,
            "R: " + std::to_string(static_cast<int>(s.x)) + " x " + std::to_string(static_cast<int>(s.y)));
    }
    Set(graphicsAPI, "API: " + GraphicsDevice());
}

void PerformanceStats::Update() {
    Sample(Time::UnscaledDeltaTime());
    if (Label* l = fpsCounter.Get()) {
        // "FPS: " and the number without building a new string each frame.
        char text[32];
        std::snprintf(text, sizeof text, "FPS: %d", fps);
        l->SetText(text);
    }
}

std::string VersionText(const std::string& version, bool isLastVersionDigitSmaller) {
    std::vector<std::string> parts;
    std::stringstream in(version);
    for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
    std::string out = "v";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ".";
        if (i == 3 && isLastVersionDigitSmaller)
            out += "<size=25>" + parts[i] + "</size>";
        else
            out += parts[i];
    }
    return out;
}

std::string DeviceSpecification() {
    utsname u{};
    const std::string model = uname(&u) == 0 ? std::string(u.machine) + " " + u.nodename : "desktop";
    // hardware_concurrency may return 0 when the count is unknown, which is shown as 1.
    return model + " | " + GraphicsDevice() + " | " + std::to_string(MemoryMegabytes()) + " | " +
           std::to_string(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace vantora::game
