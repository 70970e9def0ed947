// What ShellExecuteEx started since the record was last cleared, for tests
// and the simulator ("expect launched"). Thread: any.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace platform::shell {

struct Launch {
    std::u16string program;      // the program's device path, "\Windows\KeyView.exe"
    std::u16string commandLine;  // what the program received
    std::u16string document;     // the document opened, if one was (device path)
    DWORD processId = 0;
};

std::vector<Launch> launches();
void clearLaunches();
void recordLaunch(Launch launch);

}  // namespace platform::shell
