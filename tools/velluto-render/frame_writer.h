// Writes frames on a thread of its own, so that the next frame renders while the last one is
// compressed and written; at most one frame waits, so memory stays at two frames.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "image_output.h"

namespace render {

class FrameWriter {
  public:
    FrameWriter();
    ~FrameWriter();  // waits for the frame being written
    FrameWriter(const FrameWriter &) = delete;
    FrameWriter &operator=(const FrameWriter &) = delete;

    // Waits until the previous frame is written, then hands this one over. False, with the
    // first failure in `error`, once a write has failed; the frame is then not written.
    // `written` runs on the writer's thread once the file is in place under its name.
    bool write(EncodedFrame frame, std::filesystem::path file, std::string &error,
               std::function<void()> written = {});

    // Waits for the last frame; false with the first failure.
    bool finish(std::string &error);

  private:
    struct Job {
        EncodedFrame frame;
        std::filesystem::path file;
        std::function<void()> written;
    };
    void run();
    // With the lock held: waits until no job is pending or being written.
    void waitIdle(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> job_;
    bool writing_ = false;
    bool stopping_ = false;
    std::string error_;
    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace render
