#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/InputFrame.h"

namespace vantora {

// Where a frame's raw input comes from: the SDL devices, a script, a recording.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Fills `frame` with what happened since the previous call.
    virtual void ReadFrame(RawInputFrame& frame) = 0;
};

// Plays a prepared list of frames, one per call; after the last one it reports the screen size of the
// last frame and nothing held. Used by tests and replays.
class ScriptedInputSource : public InputSource {
  public:
    ScriptedInputSource() = default;
    explicit ScriptedInputSource(std::vector<RawInputFrame> script) : frames(std::move(script)) {}

    // Appends a frame and returns it for filling in.
    RawInputFrame& Add();
    // Appends `count` copies of the last frame (or of an empty one).
    void Repeat(int count);
    void ReadFrame(RawInputFrame& frame) override;
    bool Finished() const { return next >= frames.size(); }
    std::size_t FramesRead() const { return next; }

  private:
    std::vector<RawInputFrame> frames;
    std::size_t next = 0;
};

}  // namespace vantora
