/*
 * Reads, replaces and deletes whole files. WriteAtomic, ReadAll, Exists and Remove first flush the
 * SaveWriter's queued writes for the path, so they act on its latest content; WriteAtomicQuietly
 * does not, and leaves both flushing and logging to its caller. A write goes to a temporary file
 * that is renamed over the target only once its data is on disk. Successful writes and removals
 * end with PersistentStorage::Flush.
 */
#include "engine/app/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/app/PersistentStorage.h"
#include "engine/app/SaveWriter.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {

// Has to be called before another system call can overwrite errno.
std::string ErrnoText() {
    return std::strerror(errno);
}

// write may take only part of the data, so the loop goes on from the first unwritten byte.
bool WriteAllFd(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal interrupted the call before anything was written; trying again loses
            // nothing.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
    SaveWriter::Shared().FlushPath(path);  // an earlier write still queued must not land after this one
    std::string error;
    if (WriteAtomicQuietly(path, bytes, error)) return true;
    Log::Warning(error);
    return false;
}

bool Files::WriteAtomicQuietly(const std::filesystem::path& path, std::string_view bytes,
                               std::string& error) {
    // Shared by all threads, so two writes of one path at the same time get different temporary
    // names, such as "a.json.tmp1234-0" and "a.json.tmp1234-1".
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "Cannot write " + path.string() + ": " + ErrnoText();
        return false;
    }
    // The fsync comes before the rename; otherwise a power cut could leave the new name on a file
    // whose data never reached the disk.
    bool ok = WriteAllFd(fd, bytes) && ::fsync(fd) == 0;
    // Taken now because close may change errno.
    const std::string writeError = ok ? std::string() : ErrnoText();
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        error = "Cannot write " + path.string() + ": " + writeError;
        ::unlink(temp.c_str());
        return false;
    }
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and replaces the old file in one step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "Cannot replace " + path.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder is not an error: the new content is already in place under its
    // name.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    PersistentStorage::Flush();
    return true;
}

void Files::RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = path.filename().string() + ".tmp";
    // The closing "-" keeps process 12 from taking the files of process 123 for its own. Files of
    // this process are skipped because a write may still be using them.
    const std::string mine = prefix + std::to_string(::getpid()) + "-";
    std::error_code ec;
    // If the folder cannot be opened, ec takes the error and the loop has nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.rfind(mine, 0) != 0) std::filesystem::remove(entry.path(), ec);
    }
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::size_t maxBytes) {
    SaveWriter::Shared().FlushPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // Refuses a large file before reading it. The loop below checks again, since the size may be
    // unavailable here or the file may grow meanwhile.
    if (!ec && size > maxBytes) {
        Log::Warning("Refusing to read " + path.string() + ": " + std::to_string(size) +
                     " bytes is larger than " + std::to_string(maxBytes));
        return std::nullopt;
    }
    std::string text;
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    // The last, partial read sets the fail state but still delivers bytes, hence the gcount test:
    // 20000 bytes arrive as 16384 and then 3616.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            Log::Warning("Refusing to read " + path.string() + ": larger than " + std::to_string(maxBytes) +
                         " bytes");
            return std::nullopt;
        }
    }
    return text;
}

bool Files::Exists(const std::filesystem::path& path) {
    SaveWriter::Shared().FlushPath(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Files::Remove(const std::filesystem::path& path) {
    SaveWriter::Shared().FlushPath(path);
    std::error_code ec;
    // Removing a missing file sets no error, so that case counts as success.
    std::filesystem::remove(path, ec);
    if (ec) {
        Log::Warning("Cannot delete " + path.string() + ": " + ec.message());
        return false;
    }
    PersistentStorage::Flush();
    return true;
}

bool Files::EnsureDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    // A folder that is already there sets no error either, so repeated calls are fine.
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Log::Warning("Cannot create folder " + path.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace vantora
