/*
 * Turns the command line into an Options value and supplies the help text. ParseOptions walks the
 * arguments once, storing the numbers as unread texts and passing the values of --format, --digits
 * and --model to small parsers that throw UsageError on a bad one. What depends on several
 * arguments together, such as the point of a model or a clash between batch and numbers, is
 * settled only after the walk. Both the defaults and the help draw on the window's control table
 * through InitialText, so they agree.
 */
#include "options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "digits_text.h"
#include "window/control_table.h"
#include "window/outcome_texts.h"

namespace vantorel {

namespace {

// The text a box of the window starts with.
std::string InitialText(std::string_view box) {
    for (const ControlSpec& control : kControls) {
        if (box == control.name) return control.text;
    }
    // A name that is not in the table yields an empty text, not an error, so a mistyped box name
    // would show only as a blank default.
    return std::string();
}

}  // namespace

// The order of the three texts must match %1, %2 and %3 in kHelp: M1, M2, SMA.
std::string HelpText() {
    return Arg(kHelp, {InitialText("txtM1"), InitialText("txtM2"), InitialText("txtSMA")});
}

// The extern declaration in options.h gives this constant external linkage and lets HelpText above
// use it before its definition. The limits and defaults written here are plain text, so a change
// to the parsers or to Options must be repeated by hand.
const char* const kHelp =
    "Usage: vantorel-cli [OPTION]... [M1 M2 SMA]\n"
    "       vantorel-cli [OPTION]... --batch FILE\n"
    "The inner Lagrange point L1 of two bodies: its distance from the lighter one (m)\n"
    "and the orbital velocity there (m/s), with the window's digits.\n"
    "\n"
    "  M1, --m1 KG     mass of the heavier body (default %1)\n"
    "  M2, --m2 KG     mass of the lighter body (default %2)\n"
    "  SMA, --sma M    their separation (default %3)\n"
    "  --lenient       read numbers as the window does (leading number, D exponents,\n"
    "                  &H and &O), not only texts that are wholly one number\n"
    "  --format F      text (default), csv, tsv or json\n"
    "  --digits N      significant digits, 1 to 17 (default 15; 17 round-trips)\n"
    "  --model M       period (default: the window's period matching) or exact\n"
    "  --point P       with --model exact, L1 (default), L2 or L3; JSON holds all\n"
    "  --batch FILE    rows of m1, m2, sma from a CSV or TSV file (- for standard\n"
    "                  input), a header row optional; one output row each, with the\n"
    "                  fault's name in a column of its own\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Exit status: 0 computed, 1 a fault (its name on standard error; in a batch,\n"
    "any row's), 2 a usage error.\n"
    "Example: vantorel-cli 1.98911E+30 5.9736E+24 149597870691\n"
    "More in vantorel-cli(1).\n";

namespace {

// Looks only at the first two characters, so "-1abc" counts as a number too and becomes a
// positional text. Without this test a negative number would be taken for an unknown option.
bool LooksLikeNumber(std::string_view arg) {
    // "-5" and "-.5e3" are numbers, not options.
    return arg.size() > 1 && arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

// The match is exact, so "CSV" in capitals is refused.
Format ParseFormat(std::string_view text) {
    if (text == "text") return Format::Text;
    if (text == "csv") return Format::Csv;
    if (text == "tsv") return Format::Tsv;
    if (text == "json") return Format::Json;
    throw UsageError("--format takes text, csv, tsv or json, not \"" + std::string(text) + "\"");
}

int ParseDigits(std::string_view text) {
    int digits = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), digits);
    // from_chars stops at the first character it cannot use, so the end must be compared as well:
    // "15x" yields 15 with "x" left over and is refused. An empty text or a number too large for
    // int comes back as an error, while "0" and "-3" parse and fail the range test.
    if (error != std::errc() || end != text.data() + text.size() || digits < 1 ||
        digits > kMaxDigits)
        throw UsageError("--digits takes a whole number from 1 to 17, not \"" + std::string(text) +
                         "\"");
    return digits;
}

const Model& ParseModel(std::string_view text) {
    if (const Model* model = FindModel(text)) return *model;
    // The message is built from the table, so a model added there is named here without a change.
    std::string names;
    for (const Model& model : Models())
        names += (names.empty() ? "" : " or ") + std::string(model.name);
    throw UsageError("--model takes " + names + ", not \"" + std::string(text) + "\"");
}

// POINT's index among the model's points; the point's name in either case.
int ParsePoint(const Model& model, std::string_view point) {
    // Setting bit 0x20 turns an ASCII capital into its small letter and leaves digits as they are,
    // so "l2" matches "L2".
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < model.points.size(); ++i) {
        if (same(point, model.points[i])) return static_cast<int>(i);
    }
    // The point is unknown to the chosen model. Before calling it wrong altogether, look for the
    // first model that does have it, so that the message can tell the user which --model to add.
    const Model* other = nullptr;  // a model that has the point
    for (const Model& candidate : Models()) {
        for (const char* name : candidate.points) {
            if (other == nullptr && same(point, name)) other = &candidate;
        }
    }
    if (other != nullptr)
        throw UsageError("--point " + std::string(point) + ": the " + model.name + " model gives " +
                         model.points[0] + " alone; --model " + other->name + " gives " +
                         std::string(point));
    // Joins the names as a phrase: three points give "L1, L2 or L3". The test for the first name
    // comes before the one for the last, so a single point gets no "or".
    std::string names;
    for (std::size_t i = 0; i < model.points.size(); ++i)
        names += (i == 0                         ? ""
                  : i + 1 == model.points.size() ? " or "
                                                 : ", ") +
                 std::string(model.points[i]);
    throw UsageError("--point takes " + names + ", not \"" + std::string(point) + "\"");
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    options.m1 = InitialText("txtM1");
    options.m2 = InitialText("txtM2");
    options.sma = InitialText("txtSMA");
    // Points at a row of the model table, not at a copy. Together with the initial point 0 it
    // selects the default model's first point.
    options.model = &Models()[0];
    std::optional<std::string> point;  // read once the model is known
    std::vector<std::string> positional;
    bool named = false;  // --m1, --m2 or --sma given
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" and an empty argument count as positional too, as does everything after "--".
        if (optionsEnd || arg == "-" || arg.substr(0, 1) != "-" || LooksLikeNumber(arg)) {
            positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::string_view name = arg;
        std::string_view value;
        bool hasValue = false;
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        // Takes the text after "=" if there is one, otherwise the next argument, whatever it looks
        // like: "--m1 -5" and "--m1=-5" both give "-5". The lambda holds i by reference, and its
        // ++i keeps the loop from reading the value again as an argument. Call it once per option.
        const auto takeValue = [&]() -> std::string {
            if (hasValue) return std::string(value);
            if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
            return argv[++i];
        };
        const auto flag = [&]() {
            if (hasValue) throw UsageError(std::string(name) + " takes no value");
        };
        // An option given twice keeps its last value, since each branch simply overwrites the
        // field.
        if (name == "--m1") {
            options.m1 = takeValue();
            named = true;
        } else if (name == "--m2") {
            options.m2 = takeValue();
            named = true;
        } else if (name == "--sma") {
            options.sma = takeValue();
            named = true;
        } else if (name == "--lenient") {
            flag();
            options.lenient = true;
        } else if (name == "--format") {
            options.format = ParseFormat(takeValue());
        } else if (name == "--digits") {
            options.digits = ParseDigits(takeValue());
        } else if (name == "--model") {
            options.model = &ParseModel(takeValue());
        } else if (name == "--point") {
            point = takeValue();
        } else if (name == "--batch") {
            options.batch = takeValue();
            // An empty name has to be refused here, because an empty batch field means that no
            // batch was asked for.
            if (options.batch.empty())
                throw UsageError("--batch needs a file, or - for standard input");
        } else if (name == "--help" || name == "-h") {
            flag();
            // Only a flag is set and the walk goes on, so a bad argument elsewhere still throws
            // even when help was asked for.
            options.help = true;
        } else if (name == "--version") {
            flag();
            options.version = true;
        } else {
            throw UsageError("unknown option " + std::string(name));
        }
    }
    // Waits until the loop is over because --model may follow --point: "--point L2 --model exact"
    // must be checked against the exact model, not the default one.
    if (point) options.point = ParsePoint(*options.model, *point);
    if (!positional.empty()) {
        // The three numbers come together or not at all, so a missing one is never quietly filled
        // from the defaults.
        if (positional.size() != 3)
            throw UsageError("give three numbers, M1 M2 SMA, not " +
                             std::to_string(positional.size()));
        if (named)
            throw UsageError("give the numbers either as M1 M2 SMA or with --m1, --m2, --sma");
        options.m1 = positional[0];
        options.m2 = positional[1];
        options.sma = positional[2];
    }
    // m1, m2 and sma hold default texts even when none was given, so the fields cannot show a
    // clash; named and positional can.
    if (!options.batch.empty() && (named || !positional.empty()))
        throw UsageError("--batch reads the numbers from its rows: give none beside it");
    return options;
}

}  // namespace vantorel
