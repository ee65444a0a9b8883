// The web page's WebAssembly module: the window's tables and its Compute action, exported to
// the page's script. Texts pass as UTF-8 in the module's memory: the script asks for room for
// an input, writes it there and calls the export that takes it. Compute takes its four texts
// one after another in slot 0, with their lengths, and answers with the outcome's fields
// (outcome_fields.h), each ended by a NUL: one call each way per press, as each call and each
// view of the memory costs about as much as a parse. The tables and the page's words come as
// JSON, once. The words come from the catalogue of the language the page chose
// (vantorel_language), English until then.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "outcome_fields.h"
#include "outcome_json.h"
#include "window/box_descriptions.h"
#include "window/control_table.h"
#include "window/page_texts.h"
#include "window/translation_context.h"

namespace {

enum Slot { kM1, kM2, kSma, kSeparator, kLanguage, kSlots };
std::array<std::string, kSlots> inputs;
std::string output;
const vantorel::Catalogue* language = nullptr;

std::string Translated(const char* context, const char* source, const char* comment) {
    return vantorel::Translation(language, context, source, comment);
}

const char* Answer(std::string text) {
    output = std::move(text);
    return output.c_str();
}

// The outcome as the page takes it on each press: the texts of outcome_fields.h in its order,
// then each reading's caption and text, every one ended by a NUL, which no text of an outcome
// holds. Parsing JSON took longer than the rest of the page's part of a press.
std::string Fields(const vantorel::ComputeOutcome& outcome) {
    const bool faulted = outcome.step != vantorel::ComputeOutcome::Step::Done;
    std::string out;
    out.reserve(512);
    const auto field = [&out](std::string_view text) {
        out += text;
        out += '\0';
    };
#define VANTOREL_TEXT(name, text) field(text);
#define VANTOREL_PAIRS(name, list)             \
    for (const auto& [caption, text] : list) { \
        field(caption);                        \
        field(text);                           \
    }
#define VANTOREL_NONE(name, value)
    VANTOREL_OUTCOME_FIELDS(VANTOREL_TEXT, VANTOREL_NONE, outcome, faulted, Translated)
    VANTOREL_OUTCOME_FIELDS(VANTOREL_NONE, VANTOREL_PAIRS, outcome, faulted, Translated)
#undef VANTOREL_TEXT
#undef VANTOREL_PAIRS
#undef VANTOREL_NONE
    return out;
}

}  // namespace

extern "C" {

// Room for LENGTH bytes of input SLOT (0 Compute's four texts, 4 the language for
// vantorel_language), which stays until the next call for that slot.
__attribute__((export_name("vantorel_input"))) char* vantorel_input(int slot, int length) {
    if (slot < 0 || slot >= kSlots || length < 0) return nullptr;
    inputs[slot].assign(static_cast<std::size_t>(length), '\0');
    return inputs[slot].data();
}

// Compute over the first bytes of slot 0: m1, m2, sma and the decimal separator, of these
// lengths, one after another; the answer as Fields.
__attribute__((export_name("vantorel_compute"))) const char* vantorel_compute(int m1, int m2,
                                                                              int sma,
                                                                              int separator) {
    const std::string_view room(inputs[kM1]);
    const std::size_t lengths[] = {static_cast<std::size_t>(m1), static_cast<std::size_t>(m2),
                                   static_cast<std::size_t>(sma),
                                   static_cast<std::size_t>(separator)};
    std::string_view texts[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] > room.size() - at) return nullptr;  // also a negative length
        texts[i] = room.substr(at, lengths[i]);
        at += lengths[i];
    }
    return Answer(Fields(vantorel::Compute(texts[0], texts[1], texts[2], texts[3])));
}

// The length of the last answer, in bytes.
__attribute__((export_name("vantorel_output_length"))) int vantorel_output_length() {
    return static_cast<int>(output.size());
}

// The window's title, size and controls in CSS pixels, with the boxes' descriptions.
__attribute__((export_name("vantorel_layout"))) const char* vantorel_layout() {
    using namespace vantorel;
    static constexpr const char* kKinds[] = {"button", "label", "box"};
    std::string json = "{\"title\":" + JsonString(kWindowTitle) +
                       ",\"width\":" + std::to_string(TwipsToPixels(kClientWidthTwips)) +
                       ",\"height\":" + std::to_string(TwipsToPixels(kClientHeightTwips)) +
                       ",\"controls\":[";
    for (const ControlSpec& entry : kControls) {
        if (json.back() == '}') json += ',';
        json += "{\"kind\":\"" + std::string(kKinds[static_cast<int>(entry.kind)]) + "\"";
        json += ",\"name\":" + JsonString(entry.name) + ",\"text\":" + JsonString(entry.text);
        json += ",\"left\":" + std::to_string(TwipsToPixels(entry.left));
        json += ",\"top\":" + std::to_string(TwipsToPixels(entry.top));
        json += ",\"width\":" + std::to_string(TwipsToPixels(entry.width));
        json += ",\"height\":" + std::to_string(TwipsToPixels(entry.height));
        json += ",\"tabIndex\":" + std::to_string(entry.tabIndex);
        if (entry.buddy != nullptr) json += ",\"buddy\":" + JsonString(entry.buddy);
        for (const BoxDescription& description : kBoxDescriptions) {
            if (std::string_view(description.box) == entry.name) {
                json += ",\"description\":" + JsonString(description.text);
            }
        }
        json += '}';
    }
    return Answer(json + "]}");
}

// The languages with a translation, as their catalogues are named: ["de", ..., "pt_BR", ...].
__attribute__((export_name("vantorel_languages"))) const char* vantorel_languages() {
    std::string json = "[";
    for (const vantorel::Catalogue& catalogue : vantorel::Catalogues()) {
        if (json.size() > 1) json += ',';
        json += vantorel::JsonString(catalogue.name);
    }
    return Answer(json + "]");
}

// Takes the language named in input slot 4 (a catalogue's name; anything else is English) for
// every later text, and answers the page's own words in it: its lang tag, the boxes'
// descriptions, the OK of the fault message (Qt's word, as in the window's message box) and
// the line below the calculator, and what the page says while its module loads, when it cannot
// load and without JavaScript.
__attribute__((export_name("vantorel_language"))) const char* vantorel_language() {
    using namespace vantorel;
    language = FindCatalogue(inputs[kLanguage]);
    std::string tag = language == nullptr ? "en" : language->name;
    for (char& c : tag) c = c == '_' ? '-' : c;
    std::string json = "{\"lang\":" + JsonString(tag) + ",\"descriptions\":{";
    for (const BoxDescription& description : kBoxDescriptions) {
        if (json.back() != '{') json += ',';
        json += JsonString(description.box) + ":" +
                JsonString(Translated(kWindowClass, description.text, nullptr));
    }
    const auto page = [](const PageText& text) {
        return JsonString(Translated(kPageContext, text.source, text.comment));
    };
    json += "},\"ok\":" + JsonString(Translated("QPlatformTheme", "OK", nullptr));
    json += ",\"about\":" + page(kPageAbout) + ",\"notices\":" + page(kPageNotices) +
            ",\"source\":" + page(kPageSource) + ",\"loading\":" + page(kPageLoading) +
            ",\"failed\":" + page(kPageFailed) + ",\"noscript\":" + page(kPageNoScript);
    return Answer(json + "}");
}
}
