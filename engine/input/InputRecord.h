#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputFrame.h"

namespace vantora {

// A recording of raw input, one text line per frame, so a session can be replayed frame for frame
// through a ScriptedInputSource.
//
// File format: the first line is "vantora-input 1"; then per frame
//   screenW screenH mouseX mouseY mouseButtons keysHeld keysPressed padX padY padConnected quit n
//   followed by n contacts "id x y canceled". Floats are written with 9 significant digits, which
//   reads back to the same value.
namespace InputRecord {

// Reads a whole recording; on failure returns false and says why (file, line, field) in `error`.
bool Load(const std::string& path, std::vector<RawInputFrame>& frames, std::string& error);
// Writes a whole recording; false with a message when the file cannot be written.
bool Save(const std::string& path, const std::vector<RawInputFrame>& frames, std::string& error);

}  // namespace InputRecord

// Streams frames to a recording as they are played; writing a frame allocates nothing.
class InputRecordWriter {
  public:
    InputRecordWriter() = default;
    ~InputRecordWriter() { Close(); }
    InputRecordWriter(const InputRecordWriter&) = delete;
    InputRecordWriter& operator=(const InputRecordWriter&) = delete;

    // Starts a new file; false with a message when it cannot be created.
    bool Open(const std::string& path, std::string& error);
    void Write(const RawInputFrame& frame);
    void Close();
    bool IsOpen() const { return file != nullptr; }

  private:
    std::FILE* file = nullptr;
};

}  // namespace vantora
