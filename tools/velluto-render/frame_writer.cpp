// One writer thread and a single slot for the frame it writes next.
#include "frame_writer.h"

#include <exception>

namespace render {

// Hands frames one at a time from the calling thread to the writer thread through `job_`; `mutex_`
// guards the slot, both flags and `error_`. write() and finish() first wait for idle, so they see
// how the previous frame ended, while run() encodes and writes outside the lock. The first failure
// stays in `error_`, and write() then refuses each later frame.
FrameWriter::FrameWriter() : thread_([this] { run(); }) {}

FrameWriter::~FrameWriter() {
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FrameWriter::waitIdle(std::unique_lock<std::mutex> &lock) {
    changed_.wait(lock, [this] { return !job_ && !writing_; });
}

bool FrameWriter::write(EncodedFrame frame, std::filesystem::path file, std::string &error,
                        std::function<void()> written) {
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        if (!error_.empty()) {
            error = error_;
            return false;
        }
        job_ = Job{std::move(frame), std::move(file), std::move(written)};
    }
    changed_.notify_all();
    return true;
}

bool FrameWriter::finish(std::string &error) {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    if (error_.empty()) return true;
    error = error_;
    return false;
}

void FrameWriter::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return job_ || stopping_; });
            if (!job_) return;
            job = std::move(*job_);
            // A moved-from optional still holds a value: without the reset, waitIdle would keep
            // waiting and the loop would take the emptied job again. `writing_` rises under the
            // same lock, so no waiter sees an idle moment in between.
            job_.reset();
            writing_ = true;
        }
        std::string problem;
        bool ok = false;
        try {
            ok = writeEncoded(job.frame, job.file, problem);
            if (ok && job.written) job.written();
        } catch (const std::exception &e) {
            problem = job.file.string() + ": cannot write the image (" + e.what() + ")";
        }
        job = Job{};  // the pixels go before the next frame arrives
        {
            std::lock_guard lock(mutex_);
            if (!ok && error_.empty()) error_ = problem;
            writing_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace render
