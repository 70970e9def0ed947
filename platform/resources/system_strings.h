// The platform's own strings (system_strings.rc, compiled into the platform):
// the words of the message box buttons, in the user interface language the
// registry chooses, as on the device.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <string>

#include "system_strings_ids.h"

namespace platform::resources {

// The user interface language: HKEY_CURRENT_USER\MUI "CurLang", else
// HKEY_LOCAL_MACHINE\MUI "SysLang" (REG_DWORD language ids), else the
// terminal's own, Korean (0x0412).
LANGID userInterfaceLanguage();

// String id of the platform's table in that language; in Korean when the table
// has no such language; empty when the table has no such string.
std::u16string systemString(UINT id);

}  // namespace platform::resources
