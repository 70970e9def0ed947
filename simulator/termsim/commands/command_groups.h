// The groups of termsim's commands, one file each. A new group is a new file
// and one line in standardCommands().
#pragma once

#include <windef.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/termsim/command_table.h"

namespace sim::commands {

std::vector<Command> sessionCommands();     // help, echo, quit
std::vector<Command> processCommands();     // start, ps, kill, wait, expect exit/running
std::vector<Command> registryCommands();    // reg …, expect reg/no-reg
std::vector<Command> fileCommands();        // file …, mkdir, expect file/no-file
std::vector<Command> logCommands();         // log, log clear, expect log/log-order/no-log
std::vector<Command> clockCommands();       // clock rate, clock set
std::vector<Command> screenCommands();      // rotate, screenshot, windows, expect pixel
std::vector<Command> screencastCommands();  // record screen
std::vector<Command> inputCommands();       // tap, press, release, click, key, input, expect injected
std::vector<Command> windowCommands();      // wait window, close, expect window/control
std::vector<Command> dialogCommands();      // answer, wait messagebox, expect messagebox/no-messagebox/cursor
std::vector<Command> shellCommands();       // hotkeys, startmenu, sip, launched, expect sip/hotkey/launched/active
std::vector<Command> cameraCommands();      // camera …, expect image
std::vector<Command> camAppCommands();      // cam, expect result
std::vector<Command> batteryCommands();     // battery, battery fail/ok
std::vector<Command> radioCommands();       // radio …, radiokit, expect radio/radiocalls
std::vector<Command> requestCommands();     // requests …, ndis, expect request/requests
std::vector<Command> faultCommands();       // imaging, memory, reg fail, string missing
std::vector<Command> recordCommands();      // record start, record stop
std::vector<Command> inspectCommands();     // text, at, wait control, post, send, expect text/hotkeys

// Helpers the groups share.
std::vector<std::string> textsOf(Args args);
// A value name as scripts write it: an unquoted @ is the key's default value.
std::string valueName(const script::Word& word);
// The optional TIMEOUT at args[index] (fallback when absent); nullopt with *error when it is no number.
// The error text for a word that is no time in milliseconds within the
// range a wait takes.
std::string timeText(const std::string& word);
std::optional<uint64_t> timeoutArg(Args args, size_t index, uint64_t fallback, Result& error);
// A whole number, possibly negative; `what` names it in the error ("a coordinate").
std::optional<int> integerArg(const script::Word& word, std::string_view what, Result& error);
// X Y at args[index] and args[index + 1].
std::optional<POINT> pointArgs(Args args, size_t index, Result& error);
std::optional<UINT_PTR> controlIdArg(const script::Word& word, Result& error);

}  // namespace sim::commands
