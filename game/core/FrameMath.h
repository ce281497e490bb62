#pragma once
// Divisions by a frame time or a duration that can be zero. They answer a finite value instead of
// NaN or infinity, so a fade with no duration completes and a frame-rate readout of a zero-length
// frame shows 0.
namespace vantora::game {

// Frames per second of a frame lasting `deltaSeconds`; 0 for a zero, negative or non-finite frame.
float FrameRate(float deltaSeconds);

// Progress `t` (0..1) after `deltaSeconds` of a fade lasting `durationSeconds`, never past 1 and
// never below 0. A duration of zero or less completes the fade at once; a NaN input leaves 1.
float AdvanceFade(float t, float deltaSeconds, float durationSeconds);

}  // namespace vantora::game
