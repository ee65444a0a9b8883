#pragma once

// A text file read whole, through the C library's streams: a test reads from it as from any
// stream. (libc++ for WebAssembly has no file streams; this reads the same everywhere.)

#include <cstdio>
#include <sstream>
#include <string>

namespace vantorel {

// The file's text as a stream; a failed stream when it cannot be read.
inline std::istringstream TextFile(const char* path) {
    std::istringstream in;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        in.setstate(std::ios::failbit);
        return in;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    in.str(text);
    return in;
}

}  // namespace vantorel
