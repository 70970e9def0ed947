// What a `termsim run` reports for a CI system to read: every script's
// outcomes as JSON (every expectation with its line, result and message) and
// as JUnit XML (a test case per script, a failure per failed expectation).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/termsim/script_runner.h"

namespace sim {

struct ScriptReport {
    std::string script;  // the script's path as it was given
    std::vector<Outcome> outcomes;
    double seconds = 0;

    int passed() const;
    int failed() const;
    bool scriptWrong() const;  // an outcome is a ScriptError
};

// The exit status of a run: 0 all passed, 1 something failed, 2 a script is wrong.
int runStatus(const std::vector<ScriptReport>& reports);
// "N passed, N failed", with the number of scripts when there are several.
std::string runSummary(const std::vector<ScriptReport>& reports);

std::string toJson(const std::vector<ScriptReport>& reports);
// Reads what toJson wrote; nullopt when the text is not such a report.
std::optional<std::vector<ScriptReport>> reportsFromJson(std::string_view text);

std::string toJunit(const std::vector<ScriptReport>& reports);
// Text as XML character data or an attribute value: markup characters as
// entities, characters XML cannot hold as \xNN, invalid UTF-8 as U+FFFD.
std::string xmlEscaped(std::string_view text);

}  // namespace sim
