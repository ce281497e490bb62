#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora {

class GameObject;

// Plays one clip at a time on the objects below it, for props: bells, buttons, doors, icons.
// Playing a clip stops the other; a clip that does not loop stops at its end and holds its last pose.
// Clip events go to the AnimationEventReceiver components on this object.
class Animation : public Component {
  public:
    // Adds a clip under its name (replacing one of the same name).
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    // The default clip (added too if new).
    void SetClip(std::shared_ptr<const AnimationClip> clip);
    const AnimationClip* Clip() const { return defaultClip.get(); }
    const AnimationClip* GetClip(std::string_view name) const;
    // Plays on real time instead of game time (so it runs while the game is paused).
    void SetUnscaledTime(bool value) { unscaledTime = value; }
    bool UnscaledTime() const { return unscaledTime; }
    // Starts the default clip when the component is enabled.
    void SetPlayAutomatically(bool value) { playAutomatically = value; }

    // Plays the default clip from its start; false when there is none.
    bool Play();
    // Plays the named clip from its start; false (with a warning naming the object) when unknown.
    bool Play(std::string_view name);
    // Stops whatever plays; the objects keep their current pose.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const { return playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Play time of the current clip in seconds.
    float Time() const { return time; }

    // Advances the playing clip by `dt` seconds; the AnimationSystem calls it each frame.
    void Step(float dt);

    std::string TypeName() const override { return "Animation"; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Binding {
        Handle<GameObject> object;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 restScale{1.0f};
    };
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        std::vector<int> bindings;  // per track, index into `rests`; -1 = object missing
        bool bound = false;
    };

    int Find(std::string_view name) const;
    void Bind(Entry& entry);
    void Apply(const Entry& entry, float localTime);
    void FireEvents(const AnimationEvent& event);

    std::vector<Entry> clips;
    std::vector<Binding> rests;  // one per animated object, its pose before any clip moved it
    std::shared_ptr<const AnimationClip> defaultClip;
    int playing = -1;
    float time = 0.0f;
    bool fresh = false;
    bool playAutomatically = false;
    bool unscaledTime = false;
};

}  // namespace vantora
