// Device files as the automation reads them: through the platform's file API,
// so the device's own path rules apply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The device path of the file that the path names or, with `*` or `?` in its
// last component, of the newest file that matches (the last written; among
// equals the last by name). Nullopt, with *problem saying what is there instead.
std::optional<std::string> newestMatchingFile(std::string_view devicePath, std::string* problem);

// A whole device file. Nullopt, with *problem saying why, when it cannot be read.
std::optional<std::vector<uint8_t>> readDeviceFile(std::string_view devicePath, std::string* problem);

}  // namespace sim
