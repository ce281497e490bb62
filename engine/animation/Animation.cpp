/*
 * Poses a game object and its descendants from one keyframed clip at a time. Play binds the clip's
 * tracks to objects, shows the first pose and resets the clock; each Step then advances the clock,
 * poses the objects and fires the events it passed. Clips share one list of rest poses, to which
 * their bindings point by index, so that list only grows. The playing clip is an index too, and
 * stays valid because clips are replaced in place or appended, never removed.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationReceivers.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

int Animation::Find(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].clip->name == name) return static_cast<int>(i);
    return -1;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    const int existing = Find(clip->name);
    if (existing >= 0) {
        // The new entry has no bindings yet and would move nothing, so playback stops until Play
        // binds it.
        if (playing == existing) playing = -1;
        clips[static_cast<std::size_t>(existing)] = Entry{std::move(clip), {}, false};
    } else {
        clips.push_back(Entry{std::move(clip), {}, false});
    }
}

void Animation::SetClip(std::shared_ptr<const AnimationClip> clip) {
    defaultClip = clip;
    // Adding the same clip again would stop it if it were playing, so only a new name or a
    // different clip under that name is added. A null clip just clears the default.
    if (clip && (Find(clip->name) < 0 || clips[static_cast<std::size_t>(Find(clip->name))].clip != clip))
        AddClip(clip);
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const int i = Find(name);
    return i < 0 ? nullptr : clips[static_cast<std::size_t>(i)].clip.get();
}

bool Animation::Play() {
    if (!defaultClip) {
        Log::Warning("animation on '" + GetGameObject().Name() + "': no default clip to play");
        return false;
    }
    return Play(defaultClip->name);
}

bool Animation::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("animation on '" + GetGameObject().Name() + "': no clip named '" + std::string(name) +
                     "'");
        return false;
    }
    Bind(clips[static_cast<std::size_t>(i)]);
    playing = i;
    time = 0.0f;
    // Lets the first Step include events at exactly time 0, which the range "later than from"
    // would leave out.
    fresh = true;
    // Shows the first pose at once instead of waiting for the next Step.
    Apply(clips[static_cast<std::size_t>(i)], 0.0f);
    return true;
}

void Animation::Stop() {
    playing = -1;
}

void Animation::Stop(std::string_view name) {
    if (IsPlaying(name)) playing = -1;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing >= 0 && clips[static_cast<std::size_t>(playing)].clip->name == name;
}

void Animation::OnEnable() {
    AnimationSystem::Of(GetWorld()).Add(*this);
    // Disabling does not clear `playing`, so a clip interrupted that way carries on from where it
    // was instead of restarting.
    if (playAutomatically && defaultClip && playing < 0) Play();
}

void Animation::OnDisable() {
    if (AnimationSystem* s = GetWorld().GetSystem<AnimationSystem>()) s->Remove(*this);
}

void Animation::Bind(Entry& entry) {
    // An entry is bound once, even if objects were missing: the warning is not repeated, and
    // children added later are not picked up until the clip is replaced.
    if (entry.bound) return;
    entry.bound = true;
    entry.bindings.clear();
    std::string missing;
    for (const AnimationTrack& track : entry.clip->tracks) {
        GameObject* g = FindAnimatedObject(GetGameObject(), track.path);
        if (!g) {
            // The placeholder keeps bindings in step with the tracks, since Apply uses the same
            // index for both.
            entry.bindings.push_back(-1);
            missing += (missing.empty() ? "'" : ", '") + track.path + "'";
            continue;
        }
        int index = -1;
        // Reuses the rest pose stored by an earlier track or clip. Reading it afresh could take a
        // pose that another clip has already moved as the rest.
        for (std::size_t r = 0; r < rests.size() && index < 0; ++r)
            if (rests[r].object.Get() == g) index = static_cast<int>(r);
        if (index < 0) {
            Binding b;
            b.object.Reset(g);
            b.restPosition = g->GetTransform().LocalPosition();
            b.restRotation = g->GetTransform().LocalRotation();
            b.restScale = g->GetTransform().LocalScale();
            rests.push_back(b);
            index = static_cast<int>(rests.size()) - 1;
        }
        entry.bindings.push_back(index);
    }
    if (!missing.empty())
        Log::Warning("animation on '" + GetGameObject().Name() + "', clip '" + entry.clip->name +
                     "': no child objects named " + missing);
}

void Animation::Apply(const Entry& entry, float localTime) {
    for (std::size_t i = 0; i < entry.clip->tracks.size() && i < entry.bindings.size(); ++i) {
        if (entry.bindings[i] < 0) continue;
        const Binding& b = rests[static_cast<std::size_t>(entry.bindings[i])];
        GameObject* g = b.object.Get();
        if (!g) continue;
        const AnimationTrack& track = entry.clip->tracks[i];
        const Vector3 v = track.Evaluate(localTime);
        Transform& t = g->GetTransform();
        switch (track.property) {
            case AnimationTrack::Property::LocalPosition:
                // Offsets start from the rest pose, not the current one, so they do not add up
                // over frames: rest 2 with a key of 0.5 gives 2.5 each time.
                t.SetLocalPosition(b.restPosition + v);
                break;
            case AnimationTrack::Property::LocalRotation:
                t.SetLocalRotation(b.restRotation * QuaternionFromEuler(v));
                break;
            case AnimationTrack::Property::LocalScale:
                t.SetLocalScale(b.restScale * v);
                break;
        }
    }
}

void Animation::FireEvents(const AnimationEvent& event) {
    const auto& components = GetGameObject().Components();
    // Goes by index and rereads the size because a handler may add components, which could
    // invalidate iterators.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) r->OnAnimationEvent(event);
    }
}

void Animation::Step(float dt) {
    if (playing < 0) return;
    const int index = playing;
    const auto clip = clips[static_cast<std::size_t>(index)].clip;  // kept alive if a handler replaces it
    const float from = time;
    time += dt;
    const bool ended = !clip->loop && time >= clip->length;
    // Poses before firing events, so handlers see the new pose. LocalTime clamps an overrun: at
    // length 1.0, a step from 0.95 to 1.05 shows the pose at 1.0.
    Apply(clips[static_cast<std::size_t>(index)], clip->LocalTime(time));
    const bool includeStart = fresh;
    // Cleared before the events fire, so finding it set afterwards means that a handler called
    // Play.
    fresh = false;
    clip->ForEachEvent(from, time, includeStart, [&](const AnimationEvent& e) {
        // Stop firing once a handler stopped or replaced the clip.
        if (playing == index && time >= from) FireEvents(e);
    });
    // A handler may have restarted this same clip at its end; `fresh` is then set again and the
    // new run must not be stopped.
    if (ended && playing == index && !fresh) playing = -1;
}

}  // namespace vantora
