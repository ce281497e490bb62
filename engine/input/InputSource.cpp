/*
 * Serves a stored frame list through a cursor that only moves forward. Add and Repeat extend that
 * same list, so frames appended after the end was reached are still played.
 */
#include "engine/input/InputSource.h"

namespace vantora {

RawInputFrame& ScriptedInputSource::Add() {
    RawInputFrame frame;
    if (!frames.empty()) {
        frame.screenWidth = frames.back().screenWidth;
        frame.screenHeight = frames.back().screenHeight;
    }
    frames.push_back(frame);
    return frames.back();
}

void ScriptedInputSource::Repeat(int count) {
    // Held by value because push_back may reallocate the vector and leave a reference dangling.
    const RawInputFrame last = frames.empty() ? RawInputFrame{} : frames.back();
    for (int i = 0; i < count; ++i) frames.push_back(last);
}

void ScriptedInputSource::ReadFrame(RawInputFrame& frame) {
    if (next < frames.size()) {
        frame = frames[next++];
        return;
    }
    RawInputFrame idle;
    if (!frames.empty()) {
        idle.screenWidth = frames.back().screenWidth;
        idle.screenHeight = frames.back().screenHeight;
    }
    frame = idle;
}

}  // namespace vantora
