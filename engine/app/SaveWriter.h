#pragma once
// Writes files off the frame: a thread of its own makes their bytes (when asked to) and writes
// them one after another, in the order asked, each crash-safe (temporary file, fsync, rename
// over the target, fsync of the folder), so a kill at any moment leaves every file old or new
// and whole. A write queued right behind another of the same file replaces it (only the newest
// content matters). Readers in this
// process that go through Files wait for the pending writes of the file they read; quitting
// (the destructor) waits for the last write. Failures are logged on the main thread, by the
// next Write or Flush.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantora {

class SaveWriter {
  public:
    // The process's writer.
    static SaveWriter& Shared();

    SaveWriter();
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Fills `bytes` with a file's content; runs on the writer's thread, so it may only touch
    // what it owns (a snapshot it captured).
    using Producer = std::function<void(std::string& bytes)>;

    // Queues `bytes` to become the whole of `path`; returns at once.
    void Write(const std::filesystem::path& path, std::string_view bytes);
    // Queues a file whose bytes `make` produces on the writer's thread, just before the write;
    // returns at once. Replaced by a later write of the same file before it starts, `make`
    // never runs.
    void Write(const std::filesystem::path& path, Producer make);
    // Waits until every queued write is on disk.
    void Flush();
    // Waits until no write of `path` is queued or under way.
    void FlushPath(const std::filesystem::path& path);
    // Writes queued or under way.
    std::size_t Pending() const;

  private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
        Producer make;  // when set, fills `bytes` on the thread
    };
    void Queue(const std::filesystem::path& path, std::string_view bytes, Producer make);
    // Everything the thread shares; replaced whole in a forked child, which has no thread.
    struct Shared_ {
        std::mutex mutex;
        std::condition_variable wake;  // a job came, or stop
        std::condition_variable done;  // a job finished
        std::deque<Job> queue;
        std::filesystem::path writing;  // the job under way, or empty
        bool stop = false;
        std::vector<std::string> failures;  // to log on the main thread
        std::unique_ptr<std::thread> thread;
    };
    void Run(Shared_* s);
    void StartLocked(Shared_& s);
    void ReportFailures();
    static void BeforeFork();
    static void AfterForkParent();
    static void AfterForkChild();

    Shared_* s_;
};

}  // namespace vantora
