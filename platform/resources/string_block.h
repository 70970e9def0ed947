// A block of the string table: 16 strings (block n holds ids 16(n-1) to
// 16n-1), each a length word and that many characters, without terminator.
//
// Thread: any.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform::resources {

// The characters (two bytes each, as stored) of slot `slot` (0 to 15), or
// nullopt when the slot is empty, a string that does not exist, or the block
// ends before it.
std::optional<std::span<const uint8_t>> stringInBlock(std::span<const uint8_t> block, unsigned slot);

}  // namespace platform::resources
