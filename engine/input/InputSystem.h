#pragma once

#include <memory>
#include <string>

#include "engine/input/InputRecord.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/scene/System.h"

namespace vantora {

// Reads one raw frame from its source at the start of every frame and keeps the derived InputState
// that the game queries. Optionally records every frame for a later replay.
class InputSystem : public System {
  public:
    // The newest system becomes current; without a source it reads nothing (an idle script).
    explicit InputSystem(std::unique_ptr<InputSource> source = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current system, or null.
    static InputSystem* Current();
    // The current system's state; an empty state when there is none.
    static const InputState& State();

    void PollInput() override;

    // Swaps the device; the touch list starts afresh.
    void SetSource(std::unique_ptr<InputSource> source);
    InputSource* Source() const { return source.get(); }
    // Plays a recording back instead of the devices; false (and a logged error) when it cannot be read.
    bool StartReplay(const std::string& path);
    // Writes every frame read from now on to `path`; false (and a logged error) when it cannot.
    bool StartRecording(const std::string& path);
    void StopRecording() { recorder.Close(); }

    InputState& GetState() { return state; }
    // The raw frame read at the start of this frame.
    const RawInputFrame& LastFrame() const { return frame; }

  private:
    std::unique_ptr<InputSource> source;
    InputState state;
    RawInputFrame frame;
    InputRecordWriter recorder;
};

}  // namespace vantora
