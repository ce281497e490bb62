#pragma once

#include <memory>

#include "engine/animation/AnimationClip.h"

namespace vantora {

// Ready clips for the level's props, for their legacy Animation components. Each moves the object
// that carries the Animation (track path ""), relative to where the level placed it.
namespace PropAnimation {

// "bell_ring": loops, the bell rocks 12 degrees each way three times a second.
std::shared_ptr<const AnimationClip> BellRing();
// "door_open": 1 s, the door slides 1 m to its left (its full width) and stays open.
std::shared_ptr<const AnimationClip> DoorOpen();
// "button_press": 0.25 s, the cap sinks 5 cm and stays down.
std::shared_ptr<const AnimationClip> ButtonPress();
// "key_unlock": 0.5 s, the key icon swells, spins and shrinks away, then calls "TurnOff".
std::shared_ptr<const AnimationClip> KeyUnlock();

}  // namespace PropAnimation
}  // namespace vantora
