// termsim's interactive console on a terminal: line editing and history
// (libedit), completion of command names, Ctrl-C ending the running command
// (not the device), and a key press ending `log follow`.
#pragma once

#include "simulator/termsim/command_table.h"
#include "simulator/termsim/recorder.h"

namespace sim {

// Reads and runs commands until `quit` or the end of the input (Ctrl-D),
// then prints the summary. Standard input and output must be a terminal.
// Returns the exit status: 0 when nothing failed, else 1. `record start`
// records into recorder.
int runInteractiveConsole(Terminal& terminal, const CommandTable& commands, Recorder& recorder, std::ostream& out);

}  // namespace sim
