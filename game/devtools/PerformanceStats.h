#pragma once
// The frame-rate and device overlay: version, system, resolution, graphics interface, and
// a smoothed frame rate updated every frame.
#include "engine/scene/Component.h"

namespace vantora {
class Label;
}

namespace vantora::game {

class PerformanceStats : public Component {
  public:
    std::string TypeName() const override { return "PerformanceStats"; }

    Handle<Label> fpsCounter;
    Handle<Label> version;
    Handle<Label> osInformation;
    Handle<Label> resolution;
    Handle<Label> graphicsAPI;
    float deltaTime = 0;        // smoothed unscaled frame time
    static inline int fps = 0;  // the last computed frame rate

    // Folds one frame of `unscaledDeltaTime` into the average and recomputes fps.
    void Sample(float unscaledDeltaTime);

    void Start() override;
    void Update() override;
};

// The application's version for a label: "v" and the parts joined by ".", the fourth part
// (the build number) in a smaller font when asked.
std::string VersionText(const std::string& version, bool isLastVersionDigitSmaller);
// Device model | graphics device | memory in MB | processors, for the device label.
std::string DeviceSpecification();

}  // namespace vantora::game
