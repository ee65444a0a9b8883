/*
 * Formats result rows into a memory buffer and writes it to a stdio stream in large pieces. The
 * constructor puts down what precedes the rows, Row adds one record at a time, and Finish closes
 * the output and reports whether every write succeeded. Separator and the value writers share the
 * buffer and must be called in column order, since each adds only its own piece of the record.
 */
#include "row_writer.h"

#include "delimited.h"
#include "digits_text.h"

namespace vantorel {

namespace {

char Delimiter(Format format) { return format == Format::Tsv ? '\t' : ','; }

}  // namespace

RowWriter::RowWriter(std::FILE* out, Format format, int digits, bool batch,
                     std::vector<std::string> columns, std::size_t textColumns, bool faultColumn)
    : out_(out),
      format_(format),
      digits_(digits),
      batch_(batch),
      columns_(std::move(columns)),
      textColumns_(textColumns),
      faultColumn_(faultColumn) {
    // From here on columns_ counts the fault column too, which Row has to subtract again.
    if (faultColumn_) columns_.emplace_back("fault");
    // Twice the size at which Row flushes, so a row that crosses the 64 KiB mark normally fits
    // without a reallocation.
    buffer_.reserve(1 << 17);
    if (format_ == Format::Csv || format_ == Format::Tsv) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0) buffer_ += Delimiter(format_);
            buffer_ += columns_[i];
        }
        buffer_ += '\n';
    } else if (format_ == Format::Json && batch_) {
        buffer_ += "[";
    }
}

// Writes out whatever is left, but adds no closing bracket and cannot report a failure; both need
// Finish, after which the buffer is empty and nothing is written here.
RowWriter::~RowWriter() { Flush(); }

void RowWriter::Flush() {
    if (buffer_.empty()) return;
    // A short write marks the whole output as failed for good. The buffer is emptied all the same,
    // so the lost bytes are not tried again.
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
    buffer_.clear();
}

void RowWriter::Number(double value) {
    if (format_ == Format::Text) {
        buffer_ += FormatDigits(value, digits_);
        buffer_ += '\n';
    } else {
        buffer_ += FormatDigits(value, digits_);  // also a JSON number: "1.98911E+30"
    }
}

void RowWriter::String(std::string_view text) {
    if (format_ != Format::Json) {
        AppendField(buffer_, text, Delimiter(format_));
        return;
    }
    buffer_ += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // below for control characters; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            buffer_ += '\\';
            buffer_ += c;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            buffer_ += "\\u00";
            buffer_ += kHex[byte >> 4];
            buffer_ += kHex[byte & 15];
        } else {
            buffer_ += c;
        }
    }
    buffer_ += '"';
}

void RowWriter::Separator(std::size_t column) {
    if (format_ == Format::Json) {
        buffer_ += column == 0 ? "{" : ", ";
        buffer_ += '"';
        buffer_ += columns_[column];
        buffer_ += "\": ";
    } else if (column > 0 && format_ != Format::Text) {
        buffer_ += Delimiter(format_);
    }
}

void RowWriter::Row(std::span<const std::string> texts, std::span<const double> values,
                    std::string_view fault) {
    // The comma goes before each row but the first, so a row can be written without knowing
    // whether another follows.
    if (format_ == Format::Json && batch_) buffer_ += rows_ == 0 ? "\n" : ",\n";
    // With five columns, two of them texts and one the fault, two numbers remain. When values
    // holds fewer, as after a fault partway, the columns left over are still written, except in
    // text format, where they give no line.
    const std::size_t numbers = columns_.size() - textColumns_ - (faultColumn_ ? 1 : 0);
    std::size_t column = 0;
    for (std::size_t i = 0; i < textColumns_; ++i) {
        Separator(column++);
        String(i < texts.size() ? texts[i] : std::string_view());
        if (format_ == Format::Text) buffer_ += '\n';
    }
    for (std::size_t i = 0; i < numbers; ++i) {
        Separator(column++);
        if (i < values.size()) {
            Number(values[i]);
        } else if (format_ == Format::Json) {
            buffer_ += "null";
        }
    }
    if (faultColumn_) {
        Separator(column++);
        if (!fault.empty()) {
            String(fault);
        } else if (format_ == Format::Json) {
            buffer_ += "null";
        }
        if (format_ == Format::Text) buffer_ += '\n';
    }
    if (format_ == Format::Json) {
        buffer_ += '}';
        if (!batch_) buffer_ += '\n';
    } else if (format_ != Format::Text) {
        buffer_ += '\n';
    }
    ++rows_;
    if (buffer_.size() >= (1 << 16)) Flush();
}

bool RowWriter::Finish() {
    // An array without rows closes on the same line, as "[]". A second call would add a second
    // bracket, so call this once, after the last row.
    if (format_ == Format::Json && batch_) buffer_ += rows_ == 0 ? "]\n" : "\n]\n";
    Flush();
    // fwrite may only have filled the stream's own buffer; flushing it brings a late error, such
    // as a full disk, into the result.
    if (std::fflush(out_) != 0) failed_ = true;
    return !failed_;
}

}  // namespace vantorel
