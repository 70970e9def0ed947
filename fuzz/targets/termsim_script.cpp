// termsim script lines and the readers of their arguments: numbers, keys and
// chords, hotkey modifiers, hex bytes, dates, registry values. What the
// listings print must read back: modifiers as `hotkeys` writes them, key names,
// and a value as `reg get` shows it. Each input line is one script line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/automation/key_names.h"
#include "simulator/automation/parse.h"
#include "simulator/automation/reg_value.h"
#include "simulator/termsim/script_syntax.h"

namespace {

using sim::script::Word;

// A word as a script writes it; nullopt when no script can (a quote in it).
std::optional<std::string> written(const Word& word) {
    if (word.text.find('"') != std::string::npos) return std::nullopt;
    bool plain = !word.quoted && !word.text.empty() && word.text[0] != '#';
    for (char c : word.text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') plain = false;
    if (!plain && (word.text.find('\r') != std::string::npos || word.text.find('\n') != std::string::npos))
        return std::nullopt;
    return plain ? word.text : "\"" + word.text + "\"";
}

std::vector<std::string> texts(const std::vector<Word>& words, size_t from) {
    std::vector<std::string> out;
    for (size_t i = from; i < words.size(); ++i) out.push_back(words[i].text);
    return out;
}

void checkLine(std::string_view text) {
    const sim::script::Line line = sim::script::parseLine(text);
    if (line.error) return;
    const auto& words = line.words;

    // The words, written back, read as the same words.
    std::string again;
    bool writable = true;
    for (const Word& w : words) {
        auto form = written(w);
        if (!form) writable = false;
        else again += (again.empty() ? "" : " ") + *form;
    }
    if (writable && sim::script::parseLine(again).words != words) std::abort();

    for (const Word& w : words) {
        sim::parseUnsigned(w.text);
        sim::parseInteger(w.text);
        sim::parsePositive(w.text);
        if (auto modifiers = sim::parseModifiers(w.text)) {
            if (sim::parseModifiers(sim::modifiersText(*modifiers)) != modifiers) std::abort();
        }
        if (auto vk = sim::parseVirtualKey(w.text)) {
            if (sim::parseVirtualKey(sim::virtualKeyName(*vk)) != vk) std::abort();
        }
        sim::parseKeyChord(w.text);
    }
    sim::parseHexBytes(texts(words, 0));
    if (words.size() >= 2) sim::parseDateTime(words[0].text, words[1].text);

    // A value as `reg set` takes it, shown as `reg get` shows it, reads back.
    if (!words.empty()) {
        std::string reason;
        if (auto value = sim::parseRegValue(words[0].text, texts(words, 1), &reason)) {
            const sim::script::Line shown = sim::script::parseLine(value->describe());
            if (shown.error || shown.words.empty()) std::abort();
            auto back = sim::parseRegValue(shown.words[0].text, texts(shown.words, 1), &reason);
            if (!back || *back != *value || !value->matches(texts(shown.words, 1))) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size();) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        checkLine(input.substr(start, end - start));
        start = end + 1;
    }
    // Any modifier flags, as the hotkeys listing writes them, read back.
    if (size >= 4) {
        const UINT modifiers = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
        if (sim::parseModifiers(sim::modifiersText(modifiers)) != modifiers) std::abort();
    }
    return 0;
}
