#include "outcome_texts.h"

#include <algorithm>
#include <vector>

#include "translate_noop.h"
#include "translation_context.h"

namespace vantorel {

namespace {

struct Message {
    const char* source;
    const char* comment;
};

std::string Tr(const Translate& translate, const char* source) {
    return translate(kWindowClass, source, nullptr);
}

std::string Tr(const Translate& translate, const Message& message) {
    return translate(kWindowClass, message.source, message.comment);
}

}  // namespace

std::string Untranslated(const char*, const char* source, const char*) { return source; }

std::string Arg(std::string_view pattern, std::initializer_list<std::string_view> args) {
    struct Marker {
        std::size_t at, length;
        int number;
    };
    std::vector<Marker> markers;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        std::size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == 'L') ++j;
        int number = 0;
        std::size_t digits = 0;
        while (digits < 2 && j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            number = number * 10 + (pattern[j] - '0');
            ++j;
            ++digits;
        }
        if (digits == 0) continue;
        markers.push_back({i, j - i, number});
        i = j - 1;
    }
    // The distinct numbers in ascending order; the Nth lowest takes the Nth argument.
    std::vector<int> numbers;
    for (const Marker& marker : markers) numbers.push_back(marker.number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string out;
    std::size_t from = 0;
    for (const Marker& marker : markers) {
        const auto rank = static_cast<std::size_t>(
            std::find(numbers.begin(), numbers.end(), marker.number) - numbers.begin());
        if (rank >= args.size()) continue;
        out.append(pattern.substr(from, marker.at - from));
        out.append(args.begin()[rank]);
        from = marker.at + marker.length;
    }
    out.append(pattern.substr(from));
    return out;
}

std::string FaultText(ComputeFault::Kind kind, const Translate& translate) {
    switch (kind) {
        case ComputeFault::Kind::DivisionByZero:
            return Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1", "Division by zero"));
        case ComputeFault::Kind::Overflow:
            return Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1", "Overflow"));
        case ComputeFault::Kind::InvalidArgument:
            break;
    }
    return Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1", "Invalid argument"));
}

// How each box was read ("m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691."), as a
// bare "Division by zero" names no box and a text such as "1,5" is read as 1 without a word;
// or which box's text is too large for a number. The list's separator and its end are the
// translation's too, as languages punctuate and end a sentence in their own way ("、", "。").
std::string ReadingsText(const ComputeOutcome& outcome, const Translate& translate) {
    if (!outcome.tooLarge.empty()) {
        return Arg(Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1",
                                                   "The text in %1 is too large for a number.")),
                   {outcome.tooLarge});
    }
    static constexpr Message kNext =
        QT_TRANSLATE_NOOP3("vantorel::Form1", "%1, %2", "the readings so far, and the next");
    static constexpr Message kEnd =
        QT_TRANSLATE_NOOP3("vantorel::Form1", "%1.", "the end of the sentence of readings");
    std::string list;
    for (const auto& [box, number] : outcome.read) {
        if (list.empty()) {
            list = Arg(Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1", "%1 was read as %2")),
                       {box, number});
        } else {
            list = Arg(Tr(translate, kNext),
                       {list, Arg(Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1", "%1 as %2")),
                                  {box, number})});
        }
    }
    return Arg(Tr(translate, kEnd), {list});
}

std::string AnnouncementText(std::string_view l1, std::string_view velocity,
                             const Translate& translate) {
    return Arg(Tr(translate, QT_TRANSLATE_NOOP("vantorel::Form1",
                                               "L1 is %1 metres from the secondary; orbital "
                                               "velocity %2 metres per second.")),
               {l1, velocity});
}

}  // namespace vantorel
