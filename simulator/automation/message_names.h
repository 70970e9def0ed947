// Window messages as scripts name them: "WM_CLOSE" (case ignored, "WM_" may
// not be left out), a number ("0x10", "16"), or a name plus an offset
// ("WM_USER+5", "WM_APP+0x20").
#pragma once

#include <windef.h>

#include <optional>
#include <string>
#include <string_view>

namespace sim {

std::optional<UINT> parseMessage(std::string_view text);
// "WM_CLOSE", or "0x8001" for a message without a name of its own.
std::string messageName(UINT message);
// Messages whose parameters point into the sender's memory (WM_SETTEXT's text,
// WM_CREATE's record, …): a number given for such a pointer would be followed
// by the receiver, so they cannot be sent or posted with numbers.
bool carriesPointer(UINT message);

}  // namespace sim
