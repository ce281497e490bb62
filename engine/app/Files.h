#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

class Files {
  public:
    // Writes `bytes` to a temporary file beside `path`, flushes and fsyncs it, renames it over
    // `path` and fsyncs the folder, so `path` holds either the old or the new content whole.
    // Logs a warning naming the file and returns false on failure (the old file is left alone).
    // Waits first for the SaveWriter's pending writes of `path`, so writes land in order.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes);
    // The same without logging: on failure `error` says what went wrong (for other threads).
    static bool WriteAtomicQuietly(const std::filesystem::path& path, std::string_view bytes,
                                   std::string& error);
    // Deletes temporary files that a WriteAtomic of `path` by another (crashed) process left
    // beside it.
    static void RemoveStaleTemporaries(const std::filesystem::path& path);
    // The whole file, or nothing when it is missing, not a regular file or cannot be opened
    // (no log line; a missing file is normal). Files larger than `maxBytes` are refused with a
    // warning. This and Exists and Remove first wait for the SaveWriter's pending writes of `path`.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::size_t maxBytes = 64u << 20);
    static bool Exists(const std::filesystem::path& path);
    // Deletes the file if it exists; false only when it exists and could not be removed.
    static bool Remove(const std::filesystem::path& path);
    // Creates the folder and its parents; logs and returns false on failure.
    static bool EnsureDirectory(const std::filesystem::path& path);
};

}  // namespace vantora
