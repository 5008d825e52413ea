// Object I/O states over memory and over files, as the host hands them to load and save.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/io_state.h"

namespace hostsim {

// Collects every byte written through its save state.
class MemoryWriter {
  public:
    host::SaveState saveState(int mode = host::kObjectDataMode);
    const std::vector<char> &bytes() const { return bytes_; }

  private:
    static int write(void *context, const char *bytes, int length);
    std::vector<char> bytes_;
};

// Delivers a byte vector through its load state; a read past the end delivers what is left.
class MemoryReader {
  public:
    explicit MemoryReader(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    host::LoadState loadState(int mode = host::kObjectDataMode);
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

  private:
    static int read(void *context, char *bytes, int length);
    std::vector<char> bytes_;
    std::size_t position_ = 0;
};

// Writes a file; isOpen() is false and error() names the file when it cannot be created.
class FileWriter {
  public:
    explicit FileWriter(const std::string &path);
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string &error() const { return error_; }
    host::SaveState saveState(int mode = host::kObjectDataMode);
    // Flushes and closes the file; false (see error()) when the data could not be written.
    bool close();

  private:
    static int write(void *context, const char *bytes, int length);
    std::string path_;
    std::string error_;
    std::FILE *file_ = nullptr;
};

// Reads a file; isOpen() is false and error() names the file when it cannot be opened.
class FileReader {
  public:
    explicit FileReader(const std::string &path);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string &error() const { return error_; }
    host::LoadState loadState(int mode = host::kObjectDataMode);

  private:
    static int read(void *context, char *bytes, int length);
    std::string error_;
    std::FILE *file_ = nullptr;
};

}  // namespace hostsim
