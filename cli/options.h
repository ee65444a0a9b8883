#pragma once

// The command's arguments.

#include <stdexcept>
#include <string>

#include "models.h"

namespace vantorel {

enum class Format { Text, Csv, Tsv, Json };

struct Options {
    // The window's starting texts where none is given.
    std::string m1, m2, sma;
    bool lenient = false;
    Format format = Format::Text;
    int digits = 15;
    const Model* model = nullptr;  // the default model unless --model names another
    int point = 0;                 // an index into model->points: --point's, or the first
    std::string batch;             // the file of rows, "-" for standard input; empty: none
    bool help = false, version = false;
};

// An argument the command cannot take: exit status 2, the message on standard error.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError.
Options ParseOptions(int argc, const char* const* argv);

// What --help prints, on one screen: kHelp with the window's starting texts as the defaults.
extern const char* const kHelp;
std::string HelpText();

}  // namespace vantorel
