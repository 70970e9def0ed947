/*
 * Skips the length word and characters of each slot before the wanted one, then returns that
 * slot's characters; a zero length or any overrun of the block gives nullopt.
 */
#include "string_block.h"

namespace platform::resources {

std::optional<std::span<const uint8_t>> stringInBlock(std::span<const uint8_t> block, unsigned slot) {
    auto word = [&](size_t at) { return static_cast<size_t>(block[at] | (block[at + 1] << 8)); };
    size_t at = 0;
    for (unsigned i = 0; i < slot; ++i) {
        if (at + 2 > block.size()) return std::nullopt;
        at += 2 + 2 * word(at);
    }
    if (at + 2 > block.size()) return std::nullopt;
    const size_t length = word(at);
    if (length == 0 || length * 2 > block.size() - at - 2) return std::nullopt;
    return block.subspan(at + 2, length * 2);
}

}  // namespace platform::resources
