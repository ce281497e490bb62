/*
 * Turns a definition full of names into index tables that a state machine can follow without
 * string look-ups. Compile works in a fixed order: parameters, then clips and their channels, then
 * for each layer its states and last its transitions, because each stage looks up what earlier
 * ones stored. The Find functions serve that build as well as later callers and answer -1 for no
 * match. Faulty entries are logged, then dropped or given a default, so a controller comes back
 * even from a poor definition.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vantora {

// Bytes go in as unsigned, so non-ASCII names hash alike whether or not the platform's char is
// signed. The result can be negative, so a test for < 0 says nothing about a hash.
std::int32_t AnimatorStringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

std::shared_ptr<const AnimatorController> AnimatorController::Compile(const AnimatorControllerDef& def) {
    auto c = std::make_shared<AnimatorController>();
    c->name = def.name;
    c->behaviours = def.behaviours;
    const std::string where = "animator controller '" + def.name + "'";

    for (const AnimatorParameterDef& p : def.parameters) {
        const std::int32_t hash = AnimatorStringToHash(p.name);
        // The look-up is by hash, so a later name whose hash equals an earlier one is dropped just
        // like a repeated name.
        if (c->FindParameter(hash) >= 0) {
            Log::Error(where + ": parameter '" + p.name + "' is defined twice; the second is ignored");
            continue;
        }
        c->parameters.push_back({p.name, hash, p.type, p.defaultValue});
    }

    for (const auto& clip : def.clips) {
        // A null clip takes no slot, so compiled clip indices can be lower than those of the
        // definition. clips and trackChannels grow together and share an index.
        if (!clip) continue;
        c->clips.push_back(clip);
        std::vector<int> channelsOfClip;
        for (const AnimationTrack& t : clip->tracks) {
            // Tracks with equal path and property share a channel across clips. If clip 0 moves
            // Head rotation and Hand.L rotation, and clip 1 moves Hand.L rotation and Head scale,
            // there are channels 0 to 2 and clip 1 gets {1, 2}.
            auto it = std::find_if(c->channels.begin(), c->channels.end(), [&](const Channel& ch) {
                return ch.path == t.path && ch.property == t.property;
            });
            if (it == c->channels.end()) {
                c->channels.push_back({t.path, t.property});
                // push_back may move the storage, so the iterator is taken anew before the index
                // is computed from it.
                it = c->channels.end() - 1;
            }
            channelsOfClip.push_back(static_cast<int>(it - c->channels.begin()));
        }
        c->trackChannels.push_back(std::move(channelsOfClip));
    }
    auto findClip = [&](const std::string& clipName) {
        for (std::size_t i = 0; i < c->clips.size(); ++i)
            if (c->clips[i]->name == clipName) return static_cast<int>(i);
        return -1;
    };

    for (const AnimatorLayerDef& ld : def.layers) {
        Layer layer;
        layer.name = ld.name;
        // Tests the layers kept so far: if the definition's first layer has no states, the next
        // usable one becomes the base with weight 1.
        layer.defaultWeight = c->layers.empty() ? 1.0f : std::clamp(ld.defaultWeight, 0.0f, 1.0f);
        const std::string at = where + " layer '" + ld.name + "'";
        for (const AnimatorStateDef& sd : ld.states) {
            State s;
            s.name = sd.name;
            s.hash = AnimatorStringToHash(sd.name);
            s.speed = sd.speed;
            s.group = sd.group;
            if (!sd.clip.empty()) {
                s.clip = findClip(sd.clip);
                // The state itself stays, with clip -1, so transitions that name it still resolve.
                if (s.clip < 0)
                    Log::Error(at + " state '" + sd.name + "': field clip names unknown clip '" + sd.clip +
                               "'");
            }
            if (!sd.speedParameter.empty()) {
                s.speedParameter = c->FindParameter(AnimatorStringToHash(sd.speedParameter));
                if (s.speedParameter < 0 || c->parameters[static_cast<std::size_t>(s.speedParameter)].type !=
                                                AnimatorParameterType::Float) {
                    Log::Error(at + " state '" + sd.name + "': field speedParameter '" + sd.speedParameter +
                               "' is not a float parameter");
                    s.speedParameter = -1;
                }
            }
            layer.states.push_back(std::move(s));
        }
        if (layer.states.empty()) {
            Log::Error(at + ": has no states; the layer is left out");
            continue;
        }
        // The layer must be stored before names are resolved, since FindState searches c->layers.
        // The reference l stays valid because nothing more is appended to c->layers in this pass.
        c->layers.push_back(std::move(layer));
        const int layerIndex = static_cast<int>(c->layers.size()) - 1;
        Layer& l = c->layers.back();
        if (!ld.defaultState.empty()) {
            l.defaultState = c->FindState(layerIndex, ld.defaultState);
            if (l.defaultState < 0) {
                Log::Error(at + ": field defaultState names unknown state '" + ld.defaultState +
                           "'; the first is used");
                l.defaultState = 0;
            }
        }
        // Two lists put any-state transitions first while keeping the defined order within each:
        // Idle->Run, any->Hit, Run->Idle, any->Die becomes any->Hit, any->Die, Idle->Run,
        // Run->Idle.
        std::vector<Transition> fromAny, fromState;
        for (std::size_t ti = 0; ti < ld.transitions.size(); ++ti) {
            const AnimatorTransitionDef& td = ld.transitions[ti];
            const std::string tat = at + " transition " + std::to_string(ti) + " (" +
                                    (td.from.empty() ? std::string("any state") : td.from) + " -> " + td.to +
                                    ")";
            Transition t;
            t.from = td.from.empty() ? -1 : c->FindState(layerIndex, td.from);
            t.to = c->FindState(layerIndex, td.to);
            // -1 means both "any state" and a failed look-up, so the from name has to be checked
            // for being empty too.
            if ((!td.from.empty() && t.from < 0) || t.to < 0) {
                Log::Error(tat + ": field " + (t.to < 0 ? "to" : "from") +
                           " names an unknown state; left out");
                continue;
            }
            t.hasExitTime = td.hasExitTime;
            t.exitTime = td.exitTime;
            t.duration = std::max(0.0f, td.duration);
            t.canTransitionToSelf = td.canTransitionToSelf;
            bool ok = true;
            for (const AnimatorConditionDef& cd : td.conditions) {
                const int p = c->FindParameter(AnimatorStringToHash(cd.parameter));
                if (p < 0) {
                    Log::Error(tat + ": condition names unknown parameter '" + cd.parameter + "'; left out");
                    ok = false;
                    break;
                }
                const auto type = c->parameters[static_cast<std::size_t>(p)].type;
                const bool boolean =
                    type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                const bool boolMode =
                    cd.mode == AnimatorConditionDef::Mode::If || cd.mode == AnimatorConditionDef::Mode::IfNot;
                if (boolean != boolMode ||
                    (type == AnimatorParameterType::Trigger && cd.mode != AnimatorConditionDef::Mode::If)) {
                    Log::Error(tat + ": condition on '" + cd.parameter +
                               "' does not fit the parameter's type; left out");
                    ok = false;
                    break;
                }
                t.conditions.push_back({p, cd.mode, cd.threshold});
            }
            // One bad condition drops the whole transition; kept without that test, it would fire
            // more readily than defined.
            if (!ok) continue;
            (t.from < 0 ? fromAny : fromState).push_back(std::move(t));
        }
        l.transitions = std::move(fromAny);
        l.transitions.insert(l.transitions.end(), std::make_move_iterator(fromState.begin()),
                             std::make_move_iterator(fromState.end()));
    }
    if (c->layers.empty()) Log::Error(where + ": has no usable layer; animators using it pose nothing");
    return c;
}

int AnimatorController::FindParameter(std::int32_t hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Of two states with the same name the first is found.
int AnimatorController::FindState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

}  // namespace vantora
