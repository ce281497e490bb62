// Fuzz target for the save-file decoder: no input may crash it, and whatever it accepts must
// survive an encode / decode round trip unchanged once its text has been made ASCII.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/persistence/SaveCodec.h"

using vantora::game::SaveCodec;
using vantora::game::SaveRecord;

namespace {

void CheckRoundTrip(const SaveRecord& first) {
    const auto again = SaveCodec::DecodeFile(SaveCodec::Scramble(SaveCodec::ToBase64(first)), "fuzz");
    if (again.failed != SaveCodec::Stage::None) std::abort();  // our own output must decode
    const auto third = SaveCodec::DecodeFile(SaveCodec::Scramble(SaveCodec::ToBase64(again.record)), "fuzz");
    if (third.failed != SaveCodec::Stage::None || !(third.record == again.record)) std::abort();
    for (const char c : SaveCodec::ToJson(again.record))
        if (static_cast<unsigned char>(c) >= 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vantora::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As a save file, and as the cloud saved game's Base64 text.
    const auto file = SaveCodec::DecodeFile(bytes, "fuzz");
    if (file.failed == SaveCodec::Stage::None) CheckRoundTrip(file.record);
    const auto cloud = SaveCodec::DecodeBase64(bytes, "fuzz");
    if (cloud.failed == SaveCodec::Stage::None) CheckRoundTrip(cloud.record);
    return 0;
}
