// The web page's WebAssembly module: the window's tables and its Compute action, exported to
// the page's script. Texts pass as UTF-8 in the module's memory: the script asks for room for
// an input, writes it there and calls the export that takes it. Compute takes its four texts
// one after another in slot 0, with their lengths, and answers with JSON: one call each way
// per press, as each call and each view of the memory costs about as much as a parse.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "outcome_json.h"
#include "window/box_descriptions.h"
#include "window/control_table.h"

namespace {

enum Slot { kM1, kM2, kSma, kSeparator, kSlots };
std::array<std::string, kSlots> inputs;
std::string output;

const char* Answer(std::string text) {
    output = std::move(text);
    return output.c_str();
}

}  // namespace

extern "C" {

// Room for LENGTH bytes of input SLOT, which stays until the next call for that slot.
__attribute__((export_name("vantorel_input"))) char* vantorel_input(int slot, int length) {
    if (slot < 0 || slot >= kSlots || length < 0) return nullptr;
    inputs[slot].assign(static_cast<std::size_t>(length), '\0');
    return inputs[slot].data();
}

// Compute over the first bytes of slot 0: m1, m2, sma and the decimal separator, of these
// lengths, one after another.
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
    return Answer(vantorel::ToJson(vantorel::Compute(texts[0], texts[1], texts[2], texts[3])));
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
}
