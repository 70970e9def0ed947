// What an automation operation reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Result {
    bool ok = true;
    // On failure, the one-line reason: for an expectation "expected …, found …".
    // On success, an optional short note ("started \Windows\ProofApp.exe as process 3").
    std::string message;
    // Lines of data the operation reports (ps, reg get, file ls, log).
    std::vector<std::string> output;
    // A failed expectation's two sides, as the message names them (for reports
    // that show them apart); empty for other failures.
    std::string expected;
    std::string found;
    // The failure lies in what the caller asked (a word that is no number, a
    // name that means nothing), not in the device: a script that asks it is wrong.
    bool badRequest = false;

    explicit operator bool() const { return ok; }

    static Result success(std::string note = {}) {
        Result result;
        result.message = std::move(note);
        return result;
    }
    static Result failure(std::string reason) {
        Result result;
        result.ok = false;
        result.message = std::move(reason);
        return result;
    }
    static Result badArgument(std::string reason) {
        Result result = failure(std::move(reason));
        result.badRequest = true;
        return result;
    }
    static Result mismatch(const std::string& expected, const std::string& found) {
        Result result = failure("expected " + expected + ", found " + found);
        result.expected = expected;
        result.found = found;
        return result;
    }
};

}  // namespace sim
