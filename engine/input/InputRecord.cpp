/*
 * Turns raw input frames into lines of text and back. Saving a list and streaming a live session
 * both go through InputRecordWriter and WriteFrame, so they produce the same layout. Loading
 * checks the header line, then hands each non-empty line to ParseFrame, which pulls the fields out
 * in exactly the order WriteFrame printed them. A change to one of those two functions therefore
 * needs the same change in the other.
 */
#include "engine/input/InputRecord.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vantora {

namespace {

constexpr const char* kHeader = "vantora-input 1";

// The contact count is the last fixed field, so the reader knows how many groups of four follow:
// with 2 contacts a line has 12 + 2 * 4 = 20 fields.
void WriteFrame(std::FILE* file, const RawInputFrame& f) {
    std::fprintf(file, "%d %d %.9g %.9g %u %u %u %.9g %.9g %d %d %d", f.screenWidth, f.screenHeight,
                 static_cast<double>(f.mousePosition.x), static_cast<double>(f.mousePosition.y),
                 static_cast<unsigned>(f.mouseButtons), f.keysHeld, f.keysPressed,
                 static_cast<double>(f.padStick.x), static_cast<double>(f.padStick.y), f.padConnected ? 1 : 0,
                 f.quitRequested ? 1 : 0, f.contactCount);
    for (int i = 0; i < f.contactCount; ++i) {
        const RawContact& c = f.contacts[static_cast<std::size_t>(i)];
        std::fprintf(file, " %lld %.9g %.9g %d", static_cast<long long>(c.sourceId),
                     static_cast<double>(c.position.x), static_cast<double>(c.position.y),
                     c.canceled ? 1 : 0);
    }
    std::fputc('\n', file);
}

// Reads whitespace-separated fields of one line, naming the field that is missing or malformed.
class FieldReader {
  public:
    explicit FieldReader(const std::string& line) : in(line) {}
    template <typename T>
    bool Read(T& value, const char* field, std::string& missing) {
        // `missing` is set only on failure, and callers chain reads with ||, so it names the first
        // field that went wrong.
        if (in >> value) return true;
        missing = field;
        return false;
    }
    // Skipping trailing blanks first means spaces at the end of a line do not count as extra
    // fields.
    bool AtEnd() {
        in >> std::ws;
        return in.eof();
    }

  private:
    std::istringstream in;
};

bool ParseFrame(const std::string& line, RawInputFrame& f, std::string& field) {
    FieldReader r(line);
    // Read as a wide integer because >> into a std::uint8_t would take a single character, not a
    // number.
    unsigned buttons = 0;
    int pad = 0, quit = 0, count = 0;
    if (!r.Read(f.screenWidth, "screenWidth", field) || !r.Read(f.screenHeight, "screenHeight", field) ||
        !r.Read(f.mousePosition.x, "mouseX", field) || !r.Read(f.mousePosition.y, "mouseY", field) ||
        !r.Read(buttons, "mouseButtons", field) || !r.Read(f.keysHeld, "keysHeld", field) ||
        !r.Read(f.keysPressed, "keysPressed", field) || !r.Read(f.padStick.x, "padX", field) ||
        !r.Read(f.padStick.y, "padY", field) || !r.Read(pad, "padConnected", field) ||
        !r.Read(quit, "quit", field) || !r.Read(count, "contactCount", field))
        return false;
    // Checked before the loop, so a bad count is reported as such and not as a missing contact.
    // The allowed range becomes part of the field name in the message.
    if (count < 0 || count > RawInputFrame::kMaxContacts) {
        field = "contactCount (0.." + std::to_string(RawInputFrame::kMaxContacts) + ")";
        return false;
    }
    f.mouseButtons = static_cast<std::uint8_t>(buttons);
    f.padConnected = pad != 0;
    f.quitRequested = quit != 0;
    for (int i = 0; i < count; ++i) {
        long long id = 0;
        glm::vec2 p(0.0f);
        int canceled = 0;
        const std::string n = std::to_string(i);
        if (!r.Read(id, ("contact " + n + " id").c_str(), field) ||
            !r.Read(p.x, ("contact " + n + " x").c_str(), field) ||
            !r.Read(p.y, ("contact " + n + " y").c_str(), field) ||
            !r.Read(canceled, ("contact " + n + " canceled").c_str(), field))
            return false;
        f.AddContact(id, p, canceled != 0);
    }
    if (!r.AtEnd()) {
        field = "end of line (extra fields)";
        return false;
    }
    return true;
}

}  // namespace

bool InputRecord::Load(const std::string& path, std::vector<RawInputFrame>& frames, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open input recording";
        return false;
    }
    std::string line;
    // The comparison is exact: even a trailing space after the header makes the load fail.
    if (!std::getline(in, line) || line != kHeader) {
        error = path + ":1: not an input recording (expected \"" + kHeader + "\")";
        return false;
    }
    // The caller's list survives a failed open or a wrong header. After a bad frame line it holds
    // the frames parsed before that line.
    frames.clear();
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Blank lines are skipped but still counted, so the reported number matches what a text
        // editor shows.
        if (line.empty()) continue;
        RawInputFrame frame;
        std::string field;
        if (!ParseFrame(line, frame, field)) {
            error = path + ":" + std::to_string(lineNumber) + ": bad or missing field " + field;
            return false;
        }
        frames.push_back(frame);
    }
    return true;
}

bool InputRecord::Save(const std::string& path, const std::vector<RawInputFrame>& frames,
                       std::string& error) {
    InputRecordWriter writer;
    if (!writer.Open(path, error)) return false;
    for (const RawInputFrame& f : frames) writer.Write(f);
    writer.Close();
    return true;
}

bool InputRecordWriter::Open(const std::string& path, std::string& error) {
    // Closes a recording still in progress, so reopening does not leak its handle.
    Close();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = path + ": cannot write input recording: " + std::strerror(errno);
        return false;
    }
    std::fprintf(file, "%s\n", kHeader);
    return true;
}

void InputRecordWriter::Write(const RawInputFrame& frame) {
    // Without an open file this does nothing, so callers may write every frame without checking
    // whether a recording is running.
    if (file) WriteFrame(file, frame);
}

void InputRecordWriter::Close() {
    if (file) std::fclose(file);
    // The null pointer marks the writer as closed, which makes a second Close, such as the
    // destructor's, harmless.
    file = nullptr;
}

}  // namespace vantora
