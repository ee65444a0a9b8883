#pragma once

// Rows of comma- or tab-separated fields, read and written as spreadsheets and Python's csv
// module do: a field in double quotes may hold the delimiter, a doubled quote stands for one.

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// A tab in the first row means tab-separated, else comma-separated.
char DetectDelimiter(std::string_view firstRow);

// The fields of ROW (no line end), unquoted.
void SplitFields(std::string_view row, char delimiter, std::vector<std::string>& fields);

// FIELD as it must be written between DELIMITERs: quoted where it holds the delimiter, a quote
// or a line end (or, for tabs, where nothing else would read it back whole).
void AppendField(std::string& out, std::string_view field, char delimiter);

}  // namespace vantorel
