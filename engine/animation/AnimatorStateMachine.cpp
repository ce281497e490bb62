/*
 * Plays a compiled controller: Update moves each layer's state machine forward in time, and
 * EvaluatePose turns the resulting states and times into one value per channel. Parameters of
 * every type sit as floats in one list, by controller index, which all layers read and whose
 * triggers a taken transition clears. Within a layer, the current state may fade in over a
 * previous one; the layers are then blended in order. EvaluatePose advances nothing, so it shows
 * the moment the last Update reached.
 */
#include "engine/animation/AnimatorStateMachine.h"

#include <algorithm>

namespace vantora {

namespace {

using Mode = AnimatorConditionDef::Mode;

// Blends both members without asking which one the channel uses; the vector goes linearly, so 0
// and 8 at t 0.25 give 2.
AnimatorStateMachine::ChannelValue Mix(const AnimatorStateMachine::ChannelValue& a,
                                       const AnimatorStateMachine::ChannelValue& b, float t) {
    AnimatorStateMachine::ChannelValue out;
    out.vector = a.vector + (b.vector - a.vector) * t;
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    out.set = true;
    return out;
}

}  // namespace

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> c)
    : controller(std::move(c)) {
    // Triggers start unset whatever default the definition gives them.
    for (const auto& p : controller->Parameters())
        values.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    for (const auto& l : controller->Layers()) {
        LayerRun run;
        run.state = l.defaultState;
        run.weight = l.defaultWeight;
        layers.push_back(run);
    }
    const std::size_t channels = controller->Channels().size();
    pose.resize(channels);
    layerPose.resize(channels);
    fromPose.resize(channels);
    toPose.resize(channels);
}

AnimatorParameterType AnimatorStateMachine::ParameterType(int index) const {
    return controller->Parameters()[static_cast<std::size_t>(index)].type;
}

bool AnimatorStateMachine::SetValue(int index, AnimatorParameterType type, float value) {
    if (index < 0 || index >= static_cast<int>(values.size()) || ParameterType(index) != type) return false;
    values[static_cast<std::size_t>(index)] = value;
    return true;
}

void AnimatorStateMachine::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= static_cast<int>(layers.size()))
        return;  // the first layer always counts fully
    layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float AnimatorStateMachine::LayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return 0.0f;
    return layers[static_cast<std::size_t>(layer)].weight;
}

// Never returns 0, so NormalizedTime can divide by it. Without a clip, or with one of no length,
// normalised time equals run time in seconds.
float AnimatorStateMachine::StateLength(const AnimatorController::State& s) const {
    if (s.clip < 0) return 1.0f;
    const float length = controller->Clips()[static_cast<std::size_t>(s.clip)]->length;
    return length > 0.0f ? length : 1.0f;
}

// The factors multiply: state speed 1.5, machine speed 2 and parameter 0.5 give 1.5. A negative
// product runs the state backwards.
float AnimatorStateMachine::StateSpeed(const AnimatorController::State& s) const {
    float v = s.speed * speed;
    if (s.speedParameter >= 0) v *= values[static_cast<std::size_t>(s.speedParameter)];
    return v;
}

// The layer index must be valid; it is not checked here. Run time is not wrapped, so 3 s into a 2
// s clip gives 1.5, and exit times above 1 can be met.
float AnimatorStateMachine::NormalizedTime(int layer) const {
    const LayerRun& run = layers[static_cast<std::size_t>(layer)];
    const auto& s =
        controller->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)];
    return run.time / StateLength(s);
}

bool AnimatorStateMachine::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const float v = values[static_cast<std::size_t>(c.parameter)];
        const bool integer = ParameterType(c.parameter) == AnimatorParameterType::Int;
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v != 0.0f;
                break;
            case Mode::IfNot:
                ok = v == 0.0f;
                break;
            case Mode::Greater:
                ok = v > c.threshold;
                break;
            case Mode::Less:
                ok = v < c.threshold;
                break;
            case Mode::Equals:
                // Int parameters compare with the threshold cut to a whole number, so 2 equals a
                // threshold of 2.7; floats must match exactly.
                ok = integer ? static_cast<int>(v) == static_cast<int>(c.threshold) : v == c.threshold;
                break;
            case Mode::NotEqual:
                ok = integer ? static_cast<int>(v) != static_cast<int>(c.threshold) : v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorStateMachine::Update(float dt, Listener* listener) {
    const auto& defs = controller->Layers();
    for (std::size_t li = 0; li < layers.size(); ++li) {
        LayerRun& run = layers[li];
        const auto& layer = defs[li];
        // The default state is announced in the first Update, before transitions are tried, so its
        // entry is reported even if the layer leaves it at once.
        if (!run.announced) {
            run.announced = true;
            if (listener) listener->OnStateEntered(static_cast<int>(li), run.state);
        }
        // A running crossfade is not interrupted.
        if (run.previous < 0) {
            for (const auto& t : layer.transitions) {
                if (t.from >= 0 && t.from != run.state) continue;
                if (t.from < 0 && t.to == run.state && !t.canTransitionToSelf) continue;
                // Tests the time before this step is added. With exitTime 1, a 2 s clip at 1.95 s
                // and dt 0.1, the test sees 0.975 and fails; the next Update sees 1.025 and
                // passes.
                if (t.hasExitTime && NormalizedTime(static_cast<int>(li)) < t.exitTime) continue;
                if (!ConditionsHold(t)) continue;
                // Only the transition taken uses up its triggers. Layers after this one no longer
                // see them, and clearing before OnStateEntered keeps a trigger that the listener
                // sets there.
                for (const auto& c : t.conditions)
                    if (ParameterType(c.parameter) == AnimatorParameterType::Trigger)
                        values[static_cast<std::size_t>(c.parameter)] = 0.0f;
                if (t.duration > 0.0f) {
                    run.previous = run.state;
                    run.previousTime = run.time;
                    run.fadeElapsed = 0.0f;
                    run.fadeDuration = t.duration;
                }
                run.state = t.to;
                run.time = 0.0f;
                run.fresh = true;
                if (listener) listener->OnStateEntered(static_cast<int>(li), run.state);
                // At most one transition per layer and Update; the new state already advances by
                // this dt below.
                break;
            }
        }

        const auto& state = layer.states[static_cast<std::size_t>(run.state)];
        const float from = run.time;
        run.time += dt * StateSpeed(state);
        // Only the current state reports events, not the one fading out, and a step that runs
        // backwards reports none.
        if (state.clip >= 0 && listener && run.time >= from)
            controller->Clips()[static_cast<std::size_t>(state.clip)]->ForEachEvent(
                from, run.time, run.fresh, [&](const AnimationEvent& e) { listener->OnAnimationEvent(e); });
        run.fresh = false;
        if (run.previous >= 0) {
            run.previousTime += dt * StateSpeed(layer.states[static_cast<std::size_t>(run.previous)]);
            // The fade counts plain dt, untouched by state speeds. With duration 0.1 and dt 0.04
            // it stands at 0.04, then 0.08, and ends in the third Update.
            run.fadeElapsed += dt;
            if (run.fadeElapsed >= run.fadeDuration) run.previous = -1;
        }
    }
}

AnimatorStateMachine::ChannelValue AnimatorStateMachine::Identity(int channel) const {
    ChannelValue v;
    if (controller->Channels()[static_cast<std::size_t>(channel)].property ==
        AnimationTrack::Property::LocalScale)
        v.vector = Vector3(1.0f);
    return v;
}

void AnimatorStateMachine::Sample(int layer, int state, float time, std::vector<ChannelValue>& into) const {
    // Only the flags are reset; old vectors and rotations remain, so readers must check set first.
    // A state without a clip leaves every channel unset.
    for (ChannelValue& v : into) v.set = false;
    const auto& s =
        controller->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.clip < 0) return;
    const AnimationClip& clip = *controller->Clips()[static_cast<std::size_t>(s.clip)];
    const std::vector<int>& channels = controller->TrackChannels(s.clip);
    const float local = clip.LocalTime(time);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        ChannelValue& v = into[static_cast<std::size_t>(channels[i])];
        const Vector3 value = track.Evaluate(local);
        if (track.property == AnimationTrack::Property::LocalRotation)
            v.rotation = QuaternionFromEuler(value);
        else
            v.vector = value;
        v.set = true;
    }
}

void AnimatorStateMachine::EvaluatePose() {
    for (ChannelValue& v : pose) v.set = false;
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const LayerRun& run = layers[li];
        const float weight = li == 0 ? 1.0f : run.weight;
        // A layer at weight 0 skips sampling, yet Update keeps its states and events running.
        if (weight <= 0.0f) continue;
        Sample(static_cast<int>(li), run.state, run.time, toPose);
        const std::vector<ChannelValue>* layerResult = &toPose;
        if (run.previous >= 0) {
            Sample(static_cast<int>(li), run.previous, run.previousTime, fromPose);
            const float t = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            for (std::size_t c = 0; c < pose.size(); ++c) {
                // A channel neither state moves stays unset, so lower layers show through. One
                // moved by a single state blends with Identity: a scale of 3 fading out is 2.5 at
                // t 0.25.
                if (!fromPose[c].set && !toPose[c].set) {
                    layerPose[c].set = false;
                    continue;
                }
                const ChannelValue a = fromPose[c].set ? fromPose[c] : Identity(static_cast<int>(c));
                const ChannelValue b = toPose[c].set ? toPose[c] : Identity(static_cast<int>(c));
                layerPose[c] = Mix(a, b, t);
            }
            layerResult = &layerPose;
        }
        for (std::size_t c = 0; c < pose.size(); ++c) {
            const ChannelValue& v = (*layerResult)[c];
            if (!v.set) continue;
            // Full weight replaces what lower layers gave; otherwise the value is mixed over it,
            // so 10 below and 20 here at weight 0.25 give 12.5.
            if (weight >= 1.0f)
                pose[c] = v;
            else
                pose[c] = Mix(pose[c].set ? pose[c] : Identity(static_cast<int>(c)), v, weight);
        }
    }
}

}  // namespace vantora
