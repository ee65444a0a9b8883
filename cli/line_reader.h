#pragma once

// Lines of a file or a pipe, read in large blocks and never seeked: a batch streams in
// constant memory whatever its length.

#include <cstdio>
#include <cstring>
#include <string>

namespace vantorel {

class LineReader {
  public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    // The next line without its line end (LF or CR LF); false at the end of the file.
    bool Next(std::string& line) {
        line.clear();
        for (;;) {
            if (at_ == size_) {
                size_ = std::fread(buffer_, 1, sizeof buffer_, file_);
                at_ = 0;
                if (size_ == 0) {
                    if (line.empty() && !partial_) return false;
                    partial_ = false;
                    break;
                }
            }
            const char* const start = buffer_ + at_;
            const void* const end = std::memchr(start, '\n', size_ - at_);
            if (end == nullptr) {
                line.append(start, size_ - at_);
                at_ = size_;
                partial_ = true;
                continue;
            }
            const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
            line.append(start, length);
            at_ += length + 1;
            partial_ = false;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    bool Failed() const { return std::ferror(file_) != 0; }

  private:
    std::FILE* file_;
    char buffer_[1 << 16];
    std::size_t at_ = 0, size_ = 0;
    bool partial_ = false;  // a line begun in an earlier block
};

}  // namespace vantorel
