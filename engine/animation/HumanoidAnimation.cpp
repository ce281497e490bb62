/*
 * Builds the humanoid clips in code and wires them into two controllers, one for the ninja and one
 * for the guard. BuildClips runs once, behind a static in Clips, and both definitions carry that
 * whole shared set. A definition lists parameters and layers; states refer to clips by name, and
 * transitions refer to states and parameters by name, so a renamed string has to change wherever
 * it is spelled. Ninja and Guard compile their definition on the first call and hand out the same
 * controller afterwards. Transitions that match a specific index are listed before the catch-all
 * ones.
 */
#include "engine/animation/HumanoidAnimation.h"

#include <string>

namespace vantora::HumanoidAnimation {

namespace {

using Property = AnimationTrack::Property;
using Interp = AnimationTrack::Interpolation;
using Keys = std::vector<AnimationTrack::Key>;
using Mode = AnimatorConditionDef::Mode;

// A clip under construction.
struct ClipBuilder {
    // Held as a shared pointer from the start, so Done can hand the clip out as const without
    // copying it. The builder keeps its own writable pointer, so tracks and events belong before
    // Done.
    std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>();
    ClipBuilder(std::string name, float length, bool loop) {
        clip->name = std::move(name);
        clip->length = length;
        clip->loop = loop;
    }
    // The keys come by value and are moved on into the track, so a caller's named list, such as
    // `right` in the shot loop, is left intact. Returning *this is what lets the calls chain. Only
    // strike_spin replaces the Smooth default.
    ClipBuilder& Rot(const char* path, Keys keys, Interp i = Interp::Smooth) {
        clip->AddTrack(path, Property::LocalRotation, std::move(keys), i);
        return *this;
    }
    ClipBuilder& Pos(const char* path, Keys keys, Interp i = Interp::Smooth) {
        clip->AddTrack(path, Property::LocalPosition, std::move(keys), i);
        return *this;
    }
    // The time is in seconds from the start of the clip and should lie within its length. A
    // looping clip marks its seam only once: walk has footsteps at 0 and 0.5 but none at 1, which
    // is the same moment as 0.
    ClipBuilder& Event(float time, const char* name) {
        clip->AddEvent(time, name);
        return *this;
    }
    // Finish runs here, after the last track and event, so a chain has to end with Done. The
    // result points to a const clip, which is what lets many characters share it.
    std::shared_ptr<const AnimationClip> Done() {
        clip->Finish();
        return clip;
    }
};

// Two equal keys, at the start and at the end, pin a part to one pose for the whole clip. `length`
// must be the clip's own length, so a clip whose duration changes needs its Hold calls changed
// too.
Keys Hold(Vector3 v, float length) {
    return {{0.0f, v}, {length, v}};
}

// Looping clips end on the values they start with, so the wrap does not jump. The one-shot clips
// also return to their starting pose, except death, which ends lying down. In walk the right side
// repeats the left half a cycle later: the left knee bends to 50 degrees at 0.75, the right one at
// 0.25, each while its leg swings forward.
std::vector<std::shared_ptr<const AnimationClip>> BuildClips() {
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    // The relaxed arm pose, 5 degrees out from the body on each side. Idles and strikes start and
    // end on it, so a change here moves both together and keeps them matching.
    const Vector3 armDownL{0, 0, -5}, armDownR{0, 0, 5};

    // Idles: breathing, looking around, rolling a shoulder.
    clips.push_back(ClipBuilder("idle_breathe", 2.0f, true)
                        .Rot("Spine", {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {0, 0, 0}}})
                        .Rot("ArmUpper.L", {{0, armDownL}, {1, {0, 0, -7}}, {2, armDownL}})
                        .Rot("ArmUpper.R", {{0, armDownR}, {1, {0, 0, 7}}, {2, armDownR}})
                        .Pos("Hips", {{0, {0, 0, 0}}, {1, {0, -0.01f, 0}}, {2, {0, 0, 0}}})
                        .Done());
    // Paired equal keys make the head pause: it stays at 40 degrees from 0.7 to 1.3 s, crosses to
    // -40 in 0.8 s, stays there until 2.6 s and then returns to the front.
    clips.push_back(ClipBuilder("idle_look", 3.0f, true)
                        .Rot("Head", {{0, {0, 0, 0}},
                                      {0.7f, {0, 40, 0}},
                                      {1.3f, {0, 40, 0}},
                                      {2.1f, {0, -40, 0}},
                                      {2.6f, {0, -40, 0}},
                                      {3, {0, 0, 0}}})
                        .Rot("Spine", {{0, {0, 0, 0}}, {1.5f, {-2, 0, 0}}, {3, {0, 0, 0}}})
                        .Rot("ArmUpper.L", Hold(armDownL, 3))
                        .Rot("ArmUpper.R", Hold(armDownR, 3))
                        .Done());
    // The right arm is raised by 0.8 s, rests there until 1.4 s and takes the remaining 1.1 s to
    // come down, while the hips shift 0.02 to the side and back.
    clips.push_back(
        ClipBuilder("idle_stretch", 2.5f, true)
            .Rot("ArmUpper.R", {{0, armDownR}, {0.8f, {-30, 0, 35}}, {1.4f, {-30, 0, 35}}, {2.5f, armDownR}})
            .Rot("ArmLower.R", {{0, {0, 0, 0}}, {0.8f, {-60, 0, 0}}, {1.4f, {-60, 0, 0}}, {2.5f, {0, 0, 0}}})
            .Rot("ArmUpper.L", Hold(armDownL, 2.5f))
            .Pos("Hips", {{0, {0, 0, 0}}, {1.2f, {0.02f, 0, 0}}, {2.5f, {0, 0, 0}}})
            .Done());

    // Walk cycle: the left foot lands at 0, the right at 0.5.
    clips.push_back(
        ClipBuilder("walk", 1.0f, true)
            .Rot("LegUpper.L", {{0, {-30, 0, 0}}, {0.5f, {30, 0, 0}}, {1, {-30, 0, 0}}})
            .Rot("LegUpper.R", {{0, {30, 0, 0}}, {0.5f, {-30, 0, 0}}, {1, {30, 0, 0}}})
            .Rot("LegLower.L", {{0, {5, 0, 0}}, {0.5f, {10, 0, 0}}, {0.75f, {50, 0, 0}}, {1, {5, 0, 0}}})
            .Rot("LegLower.R", {{0, {10, 0, 0}}, {0.25f, {50, 0, 0}}, {0.5f, {5, 0, 0}}, {1, {10, 0, 0}}})
            .Rot("ArmUpper.L", {{0, {25, 0, -5}}, {0.5f, {-25, 0, -5}}, {1, {25, 0, -5}}})
            .Rot("ArmUpper.R", {{0, {-25, 0, 5}}, {0.5f, {25, 0, 5}}, {1, {-25, 0, 5}}})
            .Rot("ArmLower.L", Hold({-15, 0, 0}, 1))
            .Rot("ArmLower.R", Hold({-15, 0, 0}, 1))
            .Rot("Spine", {{0, {5, -5, 0}}, {0.5f, {5, 5, 0}}, {1, {5, -5, 0}}})
            .Pos("Hips", {{0, {0, 0, 0}},
                          {0.25f, {0, 0.03f, 0}},
                          {0.5f, {0, 0, 0}},
                          {0.75f, {0, 0.03f, 0}},
                          {1, {0, 0, 0}}})
            .Event(0.0f, "Footstep")
            .Event(0.5f, "Footstep")
            .Done());

    // Melee strikes with the right hand: chop, slash, thrust, spin; the blow lands at "Hit".
    clips.push_back(
        ClipBuilder("strike_chop", 0.5f, false)
            .Rot("ArmUpper.R", {{0, armDownR}, {0.15f, {-160, 0, 10}}, {0.3f, {-40, 0, 5}}, {0.5f, armDownR}})
            .Rot("ArmLower.R", {{0, {0, 0, 0}}, {0.15f, {-40, 0, 0}}, {0.3f, {0, 0, 0}}, {0.5f, {0, 0, 0}}})
            .Rot("Spine", {{0, {0, 0, 0}}, {0.15f, {-6, 0, 0}}, {0.3f, {15, 0, 0}}, {0.5f, {0, 0, 0}}})
            .Event(0.25f, "Hit")
            .Done());
    // The X angle of -90 lifts the arm level, and the Y angle sweeps it from 70 to -60 between
    // 0.15 and 0.3 s. "Hit" at 0.25 s falls inside that sweep, so retiming the arm means retiming
    // the event.
    clips.push_back(
        ClipBuilder("strike_slash", 0.5f, false)
            .Rot("ArmUpper.R",
                 {{0, armDownR}, {0.15f, {-90, 70, 0}}, {0.3f, {-90, -60, 0}}, {0.5f, armDownR}})
            .Rot("Spine", {{0, {0, 0, 0}}, {0.15f, {0, 25, 0}}, {0.3f, {0, -25, 0}}, {0.5f, {0, 0, 0}}})
            .Event(0.25f, "Hit")
            .Done());
    // The upper arm rises while the elbow folds to -90, then both straighten into the thrust at
    // 0.25 s. "Hit" comes at 0.22 s, just before full reach.
    clips.push_back(
        ClipBuilder("strike_thrust", 0.45f, false)
            .Rot("ArmUpper.R",
                 {{0, armDownR}, {0.15f, {-60, 0, 10}}, {0.25f, {-90, 0, 0}}, {0.45f, armDownR}})
            .Rot("ArmLower.R", {{0, {0, 0, 0}}, {0.15f, {-90, 0, 0}}, {0.25f, {0, 0, 0}}, {0.45f, {0, 0, 0}}})
            .Rot("Spine", {{0, {0, 0, 0}}, {0.25f, {10, 0, 0}}, {0.45f, {0, 0, 0}}})
            .Event(0.22f, "Hit")
            .Done());
    // One full turn in two equal steps of 180 degrees per 0.3 s. Linear keeps the speed even
    // through the middle key, and ending at 360 leaves the body facing the way it started. "Hit"
    // falls at the half turn.
    clips.push_back(
        ClipBuilder("strike_spin", 0.6f, false)
            .Rot("Hips", {{0, {0, 0, 0}}, {0.3f, {0, 180, 0}}, {0.6f, {0, 360, 0}}}, Interp::Linear)
            .Rot("ArmUpper.L", {{0, armDownL}, {0.15f, {0, 0, -80}}, {0.45f, {0, 0, -80}}, {0.6f, armDownL}})
            .Rot("ArmUpper.R", {{0, armDownR}, {0.15f, {0, 0, 80}}, {0.45f, {0, 0, 80}}, {0.6f, armDownR}})
            .Event(0.3f, "Hit")
            .Done());
    // Brute: both hands smash down.
    clips.push_back(
        ClipBuilder("strike_smash", 0.7f, false)
            .Rot("ArmUpper.L",
                 {{0, armDownL}, {0.25f, {-170, 0, -10}}, {0.4f, {-50, 0, -5}}, {0.7f, armDownL}})
            .Rot("ArmUpper.R", {{0, armDownR}, {0.25f, {-170, 0, 10}}, {0.4f, {-50, 0, 5}}, {0.7f, armDownR}})
            .Rot("Spine", {{0, {0, 0, 0}}, {0.25f, {-10, 0, 0}}, {0.4f, {25, 0, 0}}, {0.7f, {0, 0, 0}}})
            .Event(0.35f, "Hit")
            .Done());
    // A constant pose: the back leans 15 degrees forward and the head tilts 12 back to keep
    // looking ahead. It has no arm or leg tracks, so those parts are left to the other layers.
    clips.push_back(ClipBuilder("brute_posture", 1.0f, true)
                        .Rot("Spine", Hold({15, 0, 0}, 1))
                        .Rot("Head", Hold({-12, 0, 0}, 1))
                        .Done());

    // Aiming: one hand forward, or both (the left reaching across to the weapon); a short kick per shot.
    clips.push_back(ClipBuilder("aim_single", 1.0f, true)
                        .Rot("ArmUpper.R", Hold({-90, 0, 0}, 1))
                        .Rot("ArmLower.R", Hold({0, 0, 0}, 1))
                        .Done());
    // Starts and ends exactly on the aim_single pose, because AimLayer cuts from the aim to the
    // kick with no fade. The arm jumps 18 degrees up in 0.04 s and settles over the next 0.11 s.
    // Change both clips together.
    clips.push_back(ClipBuilder("recoil_single", 0.15f, false)
                        .Rot("ArmUpper.R", {{0, {-90, 0, 0}}, {0.04f, {-108, 0, 0}}, {0.15f, {-90, 0, 0}}})
                        .Rot("ArmLower.R", {{0, {0, 0, 0}}, {0.04f, {-15, 0, 0}}, {0.15f, {0, 0, 0}}})
                        .Done());
    // These angles are repeated as the first and last keys of recoil_two, and the arm angles also
    // as the rest pose of the four generated shot clips below. Adjust them all together, or the
    // arms jump when a kick starts.
    clips.push_back(ClipBuilder("aim_two", 1.0f, true)
                        .Rot("ArmUpper.R", Hold({-90, -10, 0}, 1))
                        .Rot("ArmUpper.L", Hold({-90, 35, 0}, 1))
                        .Rot("ArmLower.L", Hold({-30, 0, 0}, 1))
                        .Rot("Spine", Hold({0, 12, 0}, 1))
                        .Done());
    // The arms kick 14 degrees and the spine 4, peaking at 0.05 s. The left forearm is held at the
    // aiming angle, since it takes no part in the kick.
    clips.push_back(
        ClipBuilder("recoil_two", 0.2f, false)
            .Rot("ArmUpper.R", {{0, {-90, -10, 0}}, {0.05f, {-104, -10, 0}}, {0.2f, {-90, -10, 0}}})
            .Rot("ArmUpper.L", {{0, {-90, 35, 0}}, {0.05f, {-104, 35, 0}}, {0.2f, {-90, 35, 0}}})
            .Rot("ArmLower.L", Hold({-30, 0, 0}, 0.2f))
            .Rot("Spine", {{0, {0, 12, 0}}, {0.05f, {-4, 12, 0}}, {0.2f, {0, 12, 0}}})
            .Done());

    // Guards' shots: a two-handed aim whose kicks line up with the "Shoot" events.
    struct ShotPattern {
        const char* name;
        float length;
        // Shot times in seconds, ascending. Each kick takes 0.18 s, so shots must lie further
        // apart than that, and the last must end before the clip does. In shoot_double the kicks
        // run from 0.3 to 0.48 and from 0.6 to 0.78, within 0.9 s.
        std::vector<float> shots;
    };
    const ShotPattern patterns[] = {{"shoot_steady", 0.8f, {0.4f}},
                                    {"shoot_quick", 0.7f, {0.35f}},
                                    {"shoot_double", 0.9f, {0.3f, 0.6f}},
                                    {"shoot_slow", 1.0f, {0.5f}}};
    // Each shot adds a key on the aim pose at its own time, the peak 0.05 s later and the aim pose
    // again at 0.18 s. The first of these keeps the arm still until the shot. For shoot_steady the
    // right arm gets keys at 0, 0.4, 0.45, 0.58 and 0.8 s, with "Shoot" at 0.4.
    for (const ShotPattern& p : patterns) {
        Keys right{{0, {-90, -10, 0}}}, left{{0, {-90, 35, 0}}};
        ClipBuilder b(p.name, p.length, false);
        for (float t : p.shots) {
            right.push_back({t, {-90, -10, 0}});
            right.push_back({t + 0.05f, {-104, -10, 0}});
            right.push_back({t + 0.18f, {-90, -10, 0}});
            left.push_back({t, {-90, 35, 0}});
            left.push_back({t + 0.05f, {-100, 35, 0}});
            left.push_back({t + 0.18f, {-90, 35, 0}});
            b.Event(t, "Shoot");
        }
        // Closing keys on the aim pose. Since the shot clips all start and end there, the guard's
        // attack layer can chain them without a fade.
        right.push_back({p.length, {-90, -10, 0}});
        left.push_back({p.length, {-90, 35, 0}});
        clips.push_back(b.Rot("ArmUpper.R", right)
                            .Rot("ArmUpper.L", left)
                            .Rot("ArmLower.L", Hold({-30, 0, 0}, p.length))
                            .Done());
    }
    // Two pistols, fired in turn.
    clips.push_back(ClipBuilder("shoot_akimbo", 0.6f, false)
                        .Rot("ArmUpper.R", {{0, {-90, 8, 0}},
                                            {0.1f, {-90, 8, 0}},
                                            {0.14f, {-106, 8, 0}},
                                            {0.28f, {-90, 8, 0}},
                                            {0.6f, {-90, 8, 0}}})
                        .Rot("ArmUpper.L", {{0, {-90, -8, 0}},
                                            {0.4f, {-90, -8, 0}},
                                            {0.44f, {-106, -8, 0}},
                                            {0.58f, {-90, -8, 0}},
                                            {0.6f, {-90, -8, 0}}})
                        .Event(0.1f, "Shoot")
                        .Event(0.4f, "Shoot")
                        .Done());

    // Falling backwards.
    clips.push_back(ClipBuilder("death", 0.9f, false)
                        .Rot("Hips", {{0, {0, 0, 0}}, {0.5f, {-80, 0, 0}}, {0.9f, {-88, 0, 0}}})
                        .Pos("Hips", {{0, {0, 0, 0}}, {0.5f, {0, -0.7f, 0}}, {0.9f, {0, -0.75f, 0}}})
                        .Rot("ArmUpper.L", {{0, armDownL}, {0.4f, {0, 0, -70}}, {0.9f, {0, 0, -80}}})
                        .Rot("ArmUpper.R", {{0, armDownR}, {0.4f, {0, 0, 70}}, {0.9f, {0, 0, 80}}})
                        .Rot("LegUpper.L", {{0, {0, 0, 0}}, {0.5f, {-25, 0, -8}}, {0.9f, {-20, 0, -8}}})
                        .Rot("Head", {{0, {0, 0, 0}}, {0.6f, {-15, 0, 0}}, {0.9f, {-10, 0, 10}}})
                        .Event(0.5f, "Fall")
                        .Done());

    // Menu pose: arms folded, a slow nod.
    clips.push_back(ClipBuilder("menu_idle", 3.0f, true)
                        .Rot("ArmUpper.L", Hold({-45, 35, -10}, 3))
                        .Rot("ArmLower.L", Hold({-95, 0, 0}, 3))
                        .Rot("ArmUpper.R", Hold({-45, -35, 10}, 3))
                        .Rot("ArmLower.R", Hold({-95, 0, 0}, 3))
                        .Rot("Head", {{0, {0, 0, 0}}, {1.5f, {6, 0, 0}}, {3, {0, 0, 0}}})
                        .Pos("Hips", {{0, {0, 0, 0}}, {1.5f, {0, -0.01f, 0}}, {3, {0, 0, 0}}})
                        .Done());
    return clips;
}

// Condition helpers for the transition tables. If and IfNot take no comparison value, so a 0 fills
// the slot; Is serves bools and also the "Recoil" trigger.
AnimatorConditionDef Is(const char* p) {
    return {p, Mode::If, 0};
}
AnimatorConditionDef Not(const char* p) {
    return {p, Mode::IfNot, 0};
}
// The index is stored as a float because parameter values are floats in the state machine too.
// Small whole numbers convert exactly, so the equality test is reliable.
AnimatorConditionDef Eq(const char* p, int v) {
    return {p, Mode::Equals, static_cast<float>(v)};
}

// By default a transition may start as soon as its conditions hold, with a fade of 0.15 s. Passing
// `exit` as true ties it to `exitTime`, counted in clip lengths, so 1.0 is one full play. An empty
// condition list together with `exit` leaves on time alone, as "Recoil" to "Aim" does.
AnimatorTransitionDef T(std::string from, std::string to, std::vector<AnimatorConditionDef> conditions,
                        float duration = 0.15f, bool exit = false, float exitTime = 1.0f) {
    AnimatorTransitionDef t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.hasExitTime = exit;
    t.exitTime = exitTime;
    return t;
}

// Gives "Idle_2" for "Idle" and 2. States and transitions both get their names from here, so they
// agree.
std::string Indexed(const char* base, int i) {
    return std::string(base) + "_" + std::to_string(i);
}

// Idles chosen by Idle_Index (re-chosen at the end of each), walking, falling dead.
AnimatorLayerDef BaseLayer(bool withMenu) {
    // An idle plays to its end before the next is picked, and picking the same one again is
    // allowed. With an Idle_Index outside 0 to 2 no idle-to-idle transition holds, so the current
    // idle keeps looping. Walking interrupts an idle at once. The closing Walk to Idle_0
    // transition also holds for valid indices, so it has to stay behind the indexed ones. The menu
    // transition requires "Dead" to be off, so it does not compete with dying.
    AnimatorLayerDef l;
    l.name = "Base Layer";
    l.defaultState = "Idle_0";
    const char* idleClips[] = {"idle_breathe", "idle_look", "idle_stretch"};
    for (int i = 0; i < 3; ++i) l.states.push_back({Indexed("Idle", i), idleClips[i], 1.0f, "", "Idle"});
    l.states.push_back({"Walk", "walk", 1.0f, "MoveSpeed", ""});
    l.states.push_back({"Death", "death", 1.0f, "", ""});
    l.transitions.push_back(T("", "Death", {Is("Dead")}, 0.1f));
    if (withMenu) {
        l.states.push_back({"MenuIdle", "menu_idle", 1.0f, "", ""});
        l.transitions.push_back(T("", "MenuIdle", {Is("Menu"), Not("Dead")}, 0.2f));
        l.transitions.push_back(T("MenuIdle", "Idle_0", {Not("Menu")}, 0.2f));
    }
    for (int i = 0; i < 3; ++i) {
        l.transitions.push_back(T(Indexed("Idle", i), "Walk", {Is("Walking")}, 0.15f));
        l.transitions.push_back(T("Walk", Indexed("Idle", i), {Not("Walking"), Eq("Idle_Index", i)}, 0.2f));
        for (int j = 0; j < 3; ++j)
            l.transitions.push_back(
                T(Indexed("Idle", i), Indexed("Idle", j), {Eq("Idle_Index", j)}, 0.3f, true, 1.0f));
    }
    // An index out of range still ends the walk.
    l.transitions.push_back(T("Walk", "Idle_0", {Not("Walking")}, 0.2f));
    return l;
}

// The last value is the default. MoveSpeed starts at 1 because it multiplies the walk's speed, and
// 0 would freeze the cycle. The list is returned by value, so each definition can append its own
// parameters.
std::vector<AnimatorParameterDef> CommonParameters() {
    return {{"Walking", AnimatorParameterType::Bool, 0},   {"Attack", AnimatorParameterType::Bool, 0},
            {"Dead", AnimatorParameterType::Bool, 0},      {"Attack_Index", AnimatorParameterType::Int, 0},
            {"Idle_Index", AnimatorParameterType::Int, 0}, {"MoveSpeed", AnimatorParameterType::Float, 1}};
}

// An overlay layer that holds an aim while "Attack" is on and kicks on "Recoil".
AnimatorLayerDef AimLayer(const char* name, const char* aimClip, const char* recoilClip) {
    // The definition using this layer must declare "Attack" and "Recoil"; only the ninja has the
    // second. With a default weight of 0 the layer runs but stays out of the pose until its weight
    // is raised.
    AnimatorLayerDef l;
    l.name = name;
    l.defaultWeight = 0.0f;
    l.states = {
        {"Empty", "", 1.0f, "", ""}, {"Aim", aimClip, 1.0f, "", ""}, {"Recoil", recoilClip, 1.0f, "", ""}};
    // A kick enters without a fade and returns to "Aim" after one play. "Recoil" is tested only in
    // "Aim", so a running kick is not restarted. Dropping "Attack" leads to "Empty" from either
    // state without waiting for the clip.
    l.transitions = {T("Empty", "Aim", {Is("Attack")}, 0.1f), T("Aim", "Empty", {Not("Attack")}, 0.15f),
                     T("Aim", "Recoil", {Is("Recoil")}, 0.0f), T("Recoil", "Aim", {}, 0.05f, true, 1.0f),
                     T("Recoil", "Empty", {Not("Attack")}, 0.15f)};
    return l;
}

}  // namespace

// The static builds the set on the first call. The vector is copied out each time, but its
// pointers lead to the same clips.
std::vector<std::shared_ptr<const AnimationClip>> Clips() {
    static const auto clips = BuildClips();
    return clips;
}

AnimatorControllerDef NinjaDefinition() {
    AnimatorControllerDef d;
    d.name = "Ninja";
    d.clips = Clips();
    d.parameters = CommonParameters();
    d.parameters.push_back({"IsBrute", AnimatorParameterType::Bool, 0});
    d.parameters.push_back({"Menu", AnimatorParameterType::Bool, 0});
    d.parameters.push_back({"Recoil", AnimatorParameterType::Trigger, 0});
    d.layers.push_back(BaseLayer(true));

    // Follows IsBrute in both directions, separately from the attack layers, so the hunched
    // posture stays while the character walks or strikes.
    AnimatorLayerDef brute;
    brute.name = "Brute";
    brute.states = {{"Off", "", 1.0f, "", ""}, {"On", "brute_posture", 1.0f, "", ""}};
    brute.transitions = {T("Off", "On", {Is("IsBrute")}, 0.2f), T("On", "Off", {Not("IsBrute")}, 0.2f)};
    d.layers.push_back(brute);

    // Strikes while "Attack" is on, one after another, chosen by Attack_Index; brutes smash.
    AnimatorLayerDef melee;
    // Every way out of a strike or smash waits for the end of the clip, so releasing "Attack" in
    // mid-swing still lets the blow land.
    melee.name = "Melee";
    melee.defaultWeight = 0.0f;
    const char* strikes[] = {"strike_chop", "strike_slash", "strike_thrust", "strike_spin"};
    melee.states.push_back({"Empty", "", 1.0f, "", ""});
    for (int i = 0; i < 4; ++i)
        melee.states.push_back({Indexed("Strike", i), strikes[i], 1.0f, "", "Attack"});
    melee.states.push_back({"Smash", "strike_smash", 1.0f, "", "Attack"});
    melee.transitions.push_back(T("Empty", "Smash", {Is("Attack"), Is("IsBrute")}, 0.05f));
    // The repeat needs no fade, because the smash ends in the pose it starts from. IsBrute is not
    // tested again, so smashing goes on until "Attack" is off.
    melee.transitions.push_back(T("Smash", "Smash", {Is("Attack")}, 0.0f, true, 1.0f));
    // This also holds while "Attack" is on, so it must come after the repeat, or a brute could
    // drop to "Empty" between blows.
    melee.transitions.push_back(T("Smash", "Empty", {}, 0.1f, true, 1.0f));
    // For each strike the order goes from narrow to wide: a matching index, then Strike_0 for any
    // other index, then "Empty" once "Attack" is off. With Attack_Index 7, Strike_2 is followed by
    // Strike_0.
    for (int i = 0; i < 4; ++i) {
        const std::string s = Indexed("Strike", i);
        melee.transitions.push_back(
            T("Empty", s, {Is("Attack"), Not("IsBrute"), Eq("Attack_Index", i)}, 0.05f));
        for (int j = 0; j < 4; ++j)
            melee.transitions.push_back(
                T(s, Indexed("Strike", j), {Is("Attack"), Eq("Attack_Index", j)}, 0.05f, true, 1.0f));
        melee.transitions.push_back(
            T(s, "Strike_0", {Is("Attack")}, 0.05f, true, 1.0f));  // index out of range
        melee.transitions.push_back(T(s, "Empty", {}, 0.1f, true, 1.0f));
    }
    // Added after the loop because it also holds for indices 0 to 3; it is meant for the others.
    melee.transitions.push_back(T("Empty", "Strike_0", {Is("Attack"), Not("IsBrute")}, 0.05f));
    d.layers.push_back(melee);
    // Both aim layers answer to the same "Attack" and "Recoil" parameters, and like "Melee" they
    // start at weight 0. The layer weights therefore decide which weapon pose shows.
    d.layers.push_back(AimLayer("ArmsRanged_Single", "aim_single", "recoil_single"));
    d.layers.push_back(AimLayer("ArmsRanged_2handed", "aim_two", "recoil_two"));
    return d;
}

AnimatorControllerDef GuardDefinition() {
    AnimatorControllerDef d;
    d.name = "Guard";
    d.clips = Clips();
    d.parameters = CommonParameters();
    d.parameters.push_back({"Akimbo", AnimatorParameterType::Bool, 0});
    // Guards have no "Menu" parameter, so the base layer is built without the menu state and the
    // transitions that test it.
    d.layers.push_back(BaseLayer(false));

    // Shots while "Attack" is on: each shot clip is one entry into the "Attack" group, the next chosen
    // by Attack_Index; guards with two pistols fire the akimbo clip.
    AnimatorLayerDef attack;
    attack.name = "Attack";
    attack.states.push_back({"Empty", "", 1.0f, "", ""});
    const char* shots[] = {"shoot_steady", "shoot_quick", "shoot_double", "shoot_slow"};
    for (int i = 0; i < 4; ++i) attack.states.push_back({Indexed("Shoot", i), shots[i], 1.0f, "", "Attack"});
    attack.states.push_back({"Akimbo", "shoot_akimbo", 1.0f, "", "Attack"});
    // "Akimbo" names both the state and the bool. The bool is tested only on leaving "Empty", so a
    // change during an attack takes effect at the next one.
    attack.transitions.push_back(T("Empty", "Akimbo", {Is("Attack"), Is("Akimbo")}, 0.1f));
    attack.transitions.push_back(T("Akimbo", "Akimbo", {Is("Attack")}, 0.0f, true, 1.0f));
    attack.transitions.push_back(T("Akimbo", "Empty", {Not("Attack")}, 0.2f));
    for (int i = 0; i < 4; ++i) {
        const std::string s = Indexed("Shoot", i);
        attack.transitions.push_back(
            T("Empty", s, {Is("Attack"), Not("Akimbo"), Eq("Attack_Index", i)}, 0.1f));
        // Unlike a melee strike, a shot clip is left as soon as "Attack" goes off. If that happens
        // 0.3 s into shoot_steady, its "Shoot" event at 0.4 s is not reached.
        attack.transitions.push_back(T(s, "Empty", {Not("Attack")}, 0.2f));
        for (int j = 0; j < 4; ++j)
            attack.transitions.push_back(
                T(s, Indexed("Shoot", j), {Is("Attack"), Eq("Attack_Index", j)}, 0.0f, true, 1.0f));
        attack.transitions.push_back(
            T(s, "Shoot_0", {Is("Attack")}, 0.0f, true, 1.0f));  // index out of range
    }
    attack.transitions.push_back(T("Empty", "Shoot_0", {Is("Attack"), Not("Akimbo")}, 0.1f));
    d.layers.push_back(attack);
    return d;
}

// The controller is const and holds no playback state; parameter values and play times live in
// each AnimatorStateMachine, so all ninjas can share it.
std::shared_ptr<const AnimatorController> Ninja() {
    static const auto controller = AnimatorController::Compile(NinjaDefinition());
    return controller;
}

std::shared_ptr<const AnimatorController> Guard() {
    static const auto controller = AnimatorController::Compile(GuardDefinition());
    return controller;
}

}  // namespace vantora::HumanoidAnimation
