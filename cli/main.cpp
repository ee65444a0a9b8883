// vantorel-cli: the window's computation for shells and scripts, without Qt.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "delimited.h"
#include "line_reader.h"
#include "options.h"
#include "row_writer.h"
#include "strict_number.h"
#include "user_language.h"
#include "window/compute_action.h"
#include "window/number_text.h"
#include "window/outcome_texts.h"
#include "windows_header.h"

namespace vantorel {
namespace {

constexpr const char* kProgram = "vantorel-cli";
// A batch row's fault column for a text that is not wholly a number.
constexpr const char* kNotANumber = "Not a number";

int UsageFailure(std::string_view message) {
    std::fprintf(stderr, "%s: %.*s\nTry '%s --help'.\n", kProgram, static_cast<int>(message.size()),
                 message.data(), kProgram);
    return 2;
}

// The number in TEXT as the options read it: nullopt where strict reading finds none.
// Throws ComputeFault Overflow.
std::optional<double> ReadNumber(std::string_view text, bool lenient) {
    return lenient ? std::optional<double>(ParseNumber(text)) : ReadStrictNumber(text);
}

// The point to compute: the one --point picked, or in JSON every one.
int Point(const Options& options) {
    return options.format == Format::Json ? kAllPoints : options.point;
}

std::string Translated(const char* context, const char* source, const char* comment) {
    static const Catalogue* const catalogue = UserCatalogue();
    return Translation(catalogue, context, source, comment);
}

// One system from the arguments: the values on standard output, a fault on standard error.
int ComputeOne(const Options& options) {
    const std::string_view names[] = {"m1", "m2", "sma"};
    const std::string* const texts[] = {&options.m1, &options.m2, &options.sma};
    double inputs[3] = {};
    std::optional<ComputeFault::Kind> fault;
    std::vector<double> values;
    try {
        for (int i = 0; i < 3; ++i) {
            const std::optional<double> value = ReadNumber(*texts[i], options.lenient);
            if (!value) {
                std::string lenient;
                try {
                    lenient =
                        "--lenient would read it as " + FormatNumber(ParseNumber(*texts[i]), ".");
                } catch (const ComputeFault&) {
                    lenient = "it is too large for --lenient too";
                }
                return UsageFailure(std::string(names[i]) + ": \"" + *texts[i] +
                                    "\" is not a number (" + lenient + ")");
            }
            inputs[i] = *value;
        }
        options.model->compute(inputs[0], inputs[1], inputs[2], Point(options), values);
    } catch (const ComputeFault& error) {
        fault = error.kind();
    }
    RowWriter writer(stdout, options.format, options.digits, false,
                     options.model->columns(Point(options)), 0, false);
    if (!fault || !values.empty()) writer.Row({}, values, {});
    if (!writer.Finish()) {
        std::fprintf(stderr, "%s: cannot write the output\n", kProgram);
        return 2;
    }
    if (!fault) return 0;
    // The window's message: the fault's name, then how each box was read.
    const ComputeOutcome outcome = Compute(options.m1, options.m2, options.sma, ".");
    std::fprintf(stderr, "%s: %s\n%s: %s\n", kProgram, FaultText(*fault, Translated).c_str(),
                 kProgram, ReadingsText(outcome, Translated).c_str());
    return 1;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A batch's columns: the row's three texts, then the model's.
std::vector<std::string> BatchColumns(const Options& options) {
    std::vector<std::string> columns{"m1", "m2", "sma"};
    for (std::string& column : options.model->columns(Point(options)))
        columns.push_back(std::move(column));
    return columns;
}

// Rows of m1, m2, sma: one output row for each, in order, its fault in a column of its own.
int ComputeBatch(Options options) {
    std::FILE* in = stdin;
    if (options.batch != "-") {
        in = std::fopen(options.batch.c_str(), "rb");
        if (in == nullptr) return UsageFailure("cannot read " + options.batch);
    }
    LineReader reader(in);
    std::string line;
    std::vector<std::string> fields;
    bool first = true;
    char delimiter = ',';
    std::size_t where[3] = {0, 1, 2};  // the columns of m1, m2 and sma
    std::optional<RowWriter> writer;
    int point = 0;  // Point(options), once the output's format is known
    std::vector<double> values;
    std::string texts[3];
    bool anyFault = false;
    while (reader.Next(line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a BOM
        if (Trimmed(line).empty()) continue;                                     // no row
        if (first) {
            first = false;
            delimiter = DetectDelimiter(line);
            if (options.format == Format::Text)
                options.format = delimiter == '\t' ? Format::Tsv : Format::Csv;
            point = Point(options);
            writer.emplace(stdout, options.format, options.digits, true, BatchColumns(options), 3,
                           true);
            SplitFields(line, delimiter, fields);
            // A header is a row with no number in it; its names say where the columns are.
            bool header = true;
            for (const std::string& field : fields) {
                try {
                    if (ReadStrictNumber(field)) header = false;
                } catch (const ComputeFault&) {
                    header = false;
                }
            }
            if (header) {
                const char* const wanted[] = {"m1", "m2", "sma"};
                for (int i = 0; i < 3; ++i) {
                    std::size_t column = 0;
                    while (column < fields.size() && Lower(Trimmed(fields[column])) != wanted[i])
                        ++column;
                    if (column == fields.size())
                        return UsageFailure(std::string("the header row names no column ") +
                                            wanted[i] + ": " + line);
                    where[i] = column;
                }
                continue;
            }
        } else {
            SplitFields(line, delimiter, fields);
        }
        for (int i = 0; i < 3; ++i) texts[i] = where[i] < fields.size() ? fields[where[i]] : "";
        values.clear();
        const char* fault = nullptr;
        try {
            double inputs[3];
            for (int i = 0; i < 3 && fault == nullptr; ++i) {
                const std::optional<double> value = ReadNumber(texts[i], options.lenient);
                if (value) {
                    inputs[i] = *value;
                } else {
                    fault = kNotANumber;
                }
            }
            if (fault == nullptr)
                options.model->compute(inputs[0], inputs[1], inputs[2], point, values);
        } catch (const ComputeFault& error) {
            fault = FaultName(error.kind());  // English, as scripts match it
        }
        anyFault = anyFault || fault != nullptr;
        writer->Row(texts, values, fault == nullptr ? "" : fault);
    }
    const bool readFailed = reader.Failed();
    if (in != stdin) std::fclose(in);
    if (!writer) {  // no row at all: the header alone
        if (options.format == Format::Text) options.format = Format::Csv;
        writer.emplace(stdout, options.format, options.digits, true, BatchColumns(options), 3,
                       true);
    }
    if (!writer->Finish()) {
        std::fprintf(stderr, "%s: cannot write the output\n", kProgram);
        return 2;
    }
    if (readFailed) return UsageFailure("cannot read " + options.batch);
    return anyFault ? 1 : 0;
}

int Run(int argc, const char* const* argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, VANTOREL_VERSION);
        return 0;
    }
    return options.batch.empty() ? ComputeOne(options) : ComputeBatch(std::move(options));
}

}  // namespace
}  // namespace vantorel

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as on Linux: line feeds alone, and UTF-8 on the console.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    return vantorel::Run(argc, argv);
}
