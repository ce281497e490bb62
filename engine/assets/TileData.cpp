/*
 * Turns a tile layer's data into exactly the expected number of 32-bit ids, or gives nullopt and a
 * message. A list is checked number by number; text passes through base64, an optional
 * decompression and a size check, and is then read as little-endian words. Decompressed output is
 * bounded by the expected count, not by what the stream holds. The ids are passed on whole, with
 * their high bits untouched.
 */
#include "engine/assets/TileData.h"

#include <zlib.h>
#include <zstd.h>

#include <array>

namespace vantora {
namespace {

std::optional<std::string> Base64(const std::string& text) {
    // Built once, on the first call; -1 marks characters outside the alphabet. Indexes are cast to
    // unsigned char because a plain char may be negative.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(chars[i])] = i;
        return t;
    }();
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text) {
        // Padding ends the text, and whatever follows it is ignored.
        if (ch == '=') break;
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        const int v = table[static_cast<unsigned char>(ch)];
        if (v < 0) return std::nullopt;
        // Each character adds 6 bits, so four make 24 bits, or three bytes: "TWFu" gives 0x4D616E,
        // the text "Man".
        bits = (bits << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries only 6 bits, too few for a byte. Two carry 12 bits and give
    // one byte ("TQ" gives "M"); three carry 18 and give two. Padding is not required.
    if (count == 1) return std::nullopt;
    if (count == 2) out.push_back(static_cast<char>((bits >> 4) & 0xFF));
    if (count == 3) {
        out.push_back(static_cast<char>((bits >> 10) & 0xFF));
        out.push_back(static_cast<char>((bits >> 2) & 0xFF));
    }
    return out;
}

// zlib and gzip streams (inflate detects the header), inflated to exactly `size` bytes.
std::optional<std::string> Inflate(const std::string& in, std::size_t size, bool gzip) {
    std::string out(size + 1, '\0');  // one spare byte shows a stream that is too long
    z_stream z{};
    // Adding 16 makes zlib expect a gzip header; without it a zlib header is expected, so the flag
    // must match the stream.
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // The whole stream must finish in this one call. One that needs more than the buffer does not
    // reach Z_STREAM_END and is refused, while a short one passes and is left to the caller's size
    // check.
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    // Called before the result is tested, so zlib's state is freed on failure too.
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<std::string> Unzstd(const std::string& in, std::size_t size) {
    // The spare byte also keeps the buffer from being empty when no tiles are expected.
    std::string out(size + 1, '\0');
    const std::size_t n = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(n)) return std::nullopt;
    out.resize(n);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> DecodeTileData(const Json& data, const std::string& encoding,
                                                         const std::string& compression, std::size_t count,
                                                         std::string& error) {
    std::vector<std::uint32_t> ids;
    if (encoding.empty() || encoding == "csv") {
        if (!data.is_array()) {
            error = Expected("a list of tile ids", data);
            return std::nullopt;
        }
        if (data.size() != count) {
            error = "has " + std::to_string(data.size()) + " tiles, expected " + std::to_string(count);
            return std::nullopt;
        }
        ids.reserve(count);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const Json& v = data[i];
            // Whole numbers may be held as signed or unsigned, so both are accepted, but 1.0 is
            // not. The sign is tested first because -1 read as unsigned would become a huge id.
            const bool whole =
                v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
            if (!whole || v.get<std::uint64_t>() > 0xFFFFFFFFull) {
                error = "tile " + std::to_string(i) + ": " + Expected("a tile id (a whole number from 0)", v);
                return std::nullopt;
            }
            ids.push_back(v.get<std::uint32_t>());
        }
        return ids;
    }
    if (encoding != "base64") {
        error = "unknown encoding \"" + encoding +
                "\" (set Tile Layer Format to CSV or Base64 in the map's properties)";
        return std::nullopt;
    }
    if (!data.is_string()) {
        error = Expected("base64 text", data);
        return std::nullopt;
    }
    std::optional<std::string> bytes = Base64(data.get<std::string>());
    if (!bytes) {
        error = "is not valid base64 text";
        return std::nullopt;
    }
    const std::size_t size = count * 4;
    if (compression == "zlib" || compression == "gzip") {
        bytes = Inflate(*bytes, size, compression == "gzip");
    } else if (compression == "zstd") {
        bytes = Unzstd(*bytes, size);
    } else if (!compression.empty()) {
        error = "unknown compression \"" + compression +
                "\" (set Tile Layer Format to CSV or Base64 with zlib, gzip or zstd in the map's properties)";
        return std::nullopt;
    }
    // Catches a failure of either decompressor; bad base64 has already returned above.
    if (!bytes) {
        error = "is not valid " + compression + " data";
        return std::nullopt;
    }
    // Four tiles need 16 bytes, so 12 bytes are reported as 3 tiles, expected 4.
    if (bytes->size() != size) {
        error = "has " + std::to_string(bytes->size() / 4) + " tiles, expected " + std::to_string(count);
        return std::nullopt;
    }
    ids.resize(count);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    // Joining single bytes gives the same ids whatever the machine's byte order: 01 02 00 00
    // becomes 513. The casts come before the shifts so that a high top byte does not overflow a
    // signed int.
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = static_cast<std::uint32_t>(b[4 * i]) | static_cast<std::uint32_t>(b[4 * i + 1]) << 8 |
                 static_cast<std::uint32_t>(b[4 * i + 2]) << 16 |
                 static_cast<std::uint32_t>(b[4 * i + 3]) << 24;
    return ids;
}

}  // namespace vantora
