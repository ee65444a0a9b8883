#pragma once

// The command's output, a row at a time: text (one value a line), CSV, TSV, or JSON (an
// object, or for a batch an array of objects, written as the rows come). Numbers are
// written with a full stop whatever the locale; a value that does not stand is empty in
// CSV and TSV and null in JSON.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace vantorel {

class RowWriter {
  public:
    // COLUMNS: the texts' columns first (TEXT_COLUMNS of them, written as strings), then the
    // numbers'; a fault column last where FAULT_COLUMN.
    RowWriter(std::FILE* out, Format format, int digits, bool batch,
              std::vector<std::string> columns, std::size_t textColumns, bool faultColumn);
    ~RowWriter();

    void Row(std::span<const std::string> texts, std::span<const double> values,
             std::string_view fault);
    // Ends the output (a JSON array's bracket) and writes it out; false where writing failed.
    bool Finish();

  private:
    void Flush();
    void Number(double value);
    void String(std::string_view text);
    void Separator(std::size_t column);

    std::FILE* out_;
    Format format_;
    int digits_;
    bool batch_;
    std::vector<std::string> columns_;
    std::size_t textColumns_;
    bool faultColumn_;
    std::size_t rows_ = 0;
    bool failed_ = false;
    std::string buffer_;
};

}  // namespace vantorel
