// String resources: blocks of 16 strings (block n holds ids 16(n-1) to
// 16n-1), each a length and that many UTF-16LE characters, without terminator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform::resources {

// The characters of the string in that slot (0 to 15) of the block, inside
// the block's bytes; nullopt for an empty slot or a block cut short.
std::optional<std::span<const uint8_t>> stringInBlock(std::span<const uint8_t> block, unsigned slot);

}  // namespace platform::resources
