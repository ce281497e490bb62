/*
 * Connects an input source, the derived state and the recorder. Each PollInput reads one raw
 * frame, advances the state with it and offers the same frame to the recorder, so a replay feeds
 * the state what the live session did.
 */
#include "engine/input/InputSystem.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {
InputSystem* current = nullptr;
}  // namespace

InputSystem::InputSystem(std::unique_ptr<InputSource> input) : source(std::move(input)) {
    current = this;
}

InputSystem::~InputSystem() {
    // An older system being destroyed must not unregister a newer one.
    if (current == this) current = nullptr;
}

InputSystem* InputSystem::Current() {
    return current;
}

const InputState& InputSystem::State() {
    static const InputState empty;
    return current ? current->state : empty;
}

void InputSystem::PollInput() {
    if (source)
        source->ReadFrame(frame);
    else
        frame = RawInputFrame{};
    state.Advance(frame);
    recorder.Write(frame);
    // Since the flag travels in the frame, a recorded quit also requests one during replay.
    if (frame.quitRequested)
        if (World* world = World::Current()) world->RequestQuit();
}

void InputSystem::SetSource(std::unique_ptr<InputSource> next) {
    source = std::move(next);
    // Source ids and held keys from the old source must not be matched against the new one.
    state.Clear();
}

bool InputSystem::StartReplay(const std::string& path) {
    std::vector<RawInputFrame> frames;
    std::string error;
    // Loading finishes before the swap, so a failed load leaves the current source running.
    if (!InputRecord::Load(path, frames, error)) {
        Log::Error("input: " + error);
        return false;
    }
    Log::Info("input: replaying " + std::to_string(frames.size()) + " frames from " + path);
    SetSource(std::make_unique<ScriptedInputSource>(std::move(frames)));
    return true;
}

bool InputSystem::StartRecording(const std::string& path) {
    std::string error;
    if (!recorder.Open(path, error)) {
        Log::Error("input: " + error);
        return false;
    }
    return true;
}

}  // namespace vantora
