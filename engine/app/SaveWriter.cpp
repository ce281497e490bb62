/*
 * Queues whole-file writes and, where threads exist, carries them out one at a time on a worker
 * started by the first queued job. Queue puts a job in the shared state and signals wake; Run
 * takes it out, writes it without holding the mutex, stores any error text and signals done, which
 * Flush and FlushPath wait for. Error texts stay in the shared state until Queue, Flush or
 * FlushPath logs them on its caller's thread. Live writers are also kept in a global list, so that
 * the fork handlers can lock and reset them.
 */
#include "engine/app/SaveWriter.h"

#include <pthread.h>

#include "engine/app/Files.h"
#include "engine/core/Log.h"

namespace vantora {

namespace {
std::vector<SaveWriter*>& Writers() {
    static std::vector<SaveWriter*> all;
    return all;
}
std::mutex& WritersMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

SaveWriter& SaveWriter::Shared() {
    static SaveWriter writer;
    return writer;
}

SaveWriter::SaveWriter() : s_(new Shared_) {
    // Static, so the handlers are registered once however many writers are made; a second
    // registration would lock the same mutexes twice at a fork.
    static const bool forkHandlers = [] {
#if !defined(__EMSCRIPTEN__)
        pthread_atfork(&SaveWriter::BeforeFork, &SaveWriter::AfterForkParent, &SaveWriter::AfterForkChild);
#endif
        return true;
    }();
    (void)forkHandlers;
    std::lock_guard lock(WritersMutex());
    Writers().push_back(this);
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(WritersMutex());
        std::erase(Writers(), this);
    }
    {
        std::unique_lock lock(s_->mutex);
        s_->stop = true;
    }
    s_->wake.notify_all();
    // The thread finishes the queue before it stops: quitting waits for the last write.
    if (s_->thread && s_->thread->joinable()) s_->thread->join();
    delete s_;
}

void SaveWriter::StartLocked(Shared_& s) {
    if (!s.thread) s.thread = std::make_unique<std::thread>([this, p = &s] { Run(p); });
}

void SaveWriter::Write(const std::filesystem::path& path, std::string_view bytes) {
    Queue(path, bytes, nullptr);
}

void SaveWriter::Write(const std::filesystem::path& path, Producer make) {
    Queue(path, {}, std::move(make));
}

void SaveWriter::Queue(const std::filesystem::path& path, std::string_view bytes, Producer make) {
    ReportFailures();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page built without threads writes at once, on the frame that asks.
    std::string made;
    if (make) make(made);
    std::string error;
    if (!Files::WriteAtomicQuietly(path, make ? std::string_view(made) : bytes, error)) Log::Warning(error);
    return;
#endif
    {
        std::lock_guard lock(s_->mutex);
        // Only the last job is compared: with A and B queued, a new A goes behind B, so the order
        // asked for is kept.
        if (!s_->queue.empty() && s_->queue.back().path == path) {
            Job& j = s_->queue.back();
            j.bytes.assign(bytes);
            j.make = std::move(make);
        } else {
            s_->queue.push_back(Job{path, std::string(bytes), std::move(make)});
        }
        StartLocked(*s_);
    }
    s_->wake.notify_one();
}

void SaveWriter::Flush() {
    {
        std::unique_lock lock(s_->mutex);
        // An empty queue is not enough: Run takes a job out before writing it, and writing names
        // it until the write has ended.
        s_->done.wait(lock, [&] { return s_->queue.empty() && s_->writing.empty(); });
    }
    ReportFailures();
}

void SaveWriter::FlushPath(const std::filesystem::path& path) {
    {
        std::unique_lock lock(s_->mutex);
        s_->done.wait(lock, [&] {
            if (s_->writing == path) return false;
            for (const Job& j : s_->queue)
                if (j.path == path) return false;
            return true;
        });
    }
    ReportFailures();
}

std::size_t SaveWriter::Pending() const {
    std::lock_guard lock(s_->mutex);
    return s_->queue.size() + (s_->writing.empty() ? 0 : 1);
}

void SaveWriter::Run(Shared_* s) {
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->wake.wait(lock, [&] { return s->stop || !s->queue.empty(); });
        if (s->queue.empty()) return;  // stopping, and nothing left
        Job job = std::move(s->queue.front());
        s->queue.pop_front();
        s->writing = job.path;
        // The write runs unlocked, so Queue can add jobs meanwhile. The job was moved out, so a
        // later write of the same path becomes a new job and cannot change these bytes.
        lock.unlock();
        if (job.make) job.make(job.bytes);
        std::string error;
        const bool ok = Files::WriteAtomicQuietly(job.path, job.bytes, error);
        lock.lock();
        if (!ok) s->failures.push_back(std::move(error));
        s->writing.clear();
        s->done.notify_all();
    }
}

void SaveWriter::ReportFailures() {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(s_->mutex);
        // Swapped out under the lock and logged after it, so each failure is reported once and
        // logging does not hold up the worker.
        failures.swap(s_->failures);
    }
    for (const std::string& f : failures) Log::Warning(f);
}

// A fork copies only the forking thread: the writer's lock must not be held across it, and the
// child starts with an empty writer of its own (its parent writes what it queued).
void SaveWriter::BeforeFork() {
    WritersMutex().lock();
    for (SaveWriter* w : Writers()) w->s_->mutex.lock();
}
void SaveWriter::AfterForkParent() {
    for (SaveWriter* w : Writers()) w->s_->mutex.unlock();
    WritersMutex().unlock();
}
void SaveWriter::AfterForkChild() {
    for (SaveWriter* w : Writers()) {
        w->s_->mutex.unlock();
        // The parent's thread does not exist here; its handle and state are left behind.
        if (w->s_->thread) (void)w->s_->thread.release();
        // The new state has no thread, so the child's first queued write starts one.
        w->s_ = new Shared_;
    }
    WritersMutex().unlock();
}

}  // namespace vantora
