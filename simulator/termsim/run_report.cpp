/*
 * Turns the ScriptReports of a run into an exit status, a one-line summary, a JSON report and
 * JUnit XML, and parses that JSON back. script_batch's worker processes write their single report
 * with toJson, and the parent rereads it with reportsFromJson, so both directions share
 * kKindNames. All text in the JUnit output passes through xmlEscaped, which copies only
 * well-formed UTF-8 sequences found by utf8Length.
 */
#include "simulator/termsim/run_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace sim {
namespace {

using Json = nlohmann::json;

// Serves both directions: kindName falls back to "command" for a kind not listed, while kindNamed
// accepts only these three names.
constexpr std::pair<Outcome::Kind, const char*> kKindNames[] = {
    {Outcome::Kind::Expectation, "expectation"},
    {Outcome::Kind::Command, "command"},
    {Outcome::Kind::ScriptError, "script"},
};

const char* kindName(Outcome::Kind kind) {
    for (const auto& [each, name] : kKindNames)
        if (each == kind) return name;
    return "command";
}

std::optional<Outcome::Kind> kindNamed(const std::string& name) {
    for (const auto& [each, known] : kKindNames)
        if (name == known) return each;
    return std::nullopt;
}

// The script's file name, as a test case is called.
std::string baseName(const std::string& path) {
    // Only '/' separates, and a path without one is its own base name; "t/a.tsim" gives "a.tsim".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string seconds(double value) {
    char text[32];
    // Three decimals, as in the JUnit time attributes; 1.23456 becomes "1.235".
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte fixes the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A
    // continuation byte 10xxxxxx or a byte from 0xF8 up gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text counts as none.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // 0x7F >> length keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and the
    // surrogates D800 to DFFF.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code == 0xFFFE || code == 0xFFFF) return 0;  // not characters XML allows
    return length;
}

}  // namespace

int ScriptReport::passed() const {
    return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.passed; }));
}

// Each outcome counts exactly once, as passed or as failed.
int ScriptReport::failed() const { return static_cast<int>(outcomes.size()) - passed(); }

// Only a ScriptError that failed counts.
bool ScriptReport::scriptWrong() const {
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const Outcome& o) { return !o.passed && o.kind == Outcome::Kind::ScriptError; });
}

// Returns 2 at the first report with a failed ScriptError, even after reports that merely failed.
// Otherwise it returns 1 when any outcome failed, and 0 for an empty list.
int runStatus(const std::vector<ScriptReport>& reports) {
    int status = 0;
    for (const auto& report : reports) {
        if (report.scriptWrong()) return 2;
        if (report.failed() > 0) status = 1;
    }
    return status;
}

std::string runSummary(const std::vector<ScriptReport>& reports) {
    int passed = 0, failed = 0;
    for (const auto& report : reports) {
        passed += report.passed();
        failed += report.failed();
    }
    std::string text = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    // For example, "3 passed, 1 failed in 2 scripts"; with one script the count is left off.
    if (reports.size() > 1) text += " in " + std::to_string(reports.size()) + " scripts";
    return text;
}

std::string toJson(const std::vector<ScriptReport>& reports) {
    Json scripts = Json::array();
    int passed = 0, failed = 0;
    for (const auto& report : reports) {
        Json results = Json::array();
        for (const auto& outcome : report.outcomes) {
            Json result = {{"line", outcome.line},
                           {"command", outcome.command},
                           {"kind", kindName(outcome.kind)},
                           {"result", outcome.passed ? "passed" : "failed"},
                           {"message", outcome.message}};
            // expected and found are written together, only when either is set. reportsFromJson
            // reads an absent one as "".
            if (!outcome.expected.empty() || !outcome.found.empty()) {
                result["expected"] = outcome.expected;
                result["found"] = outcome.found;
            }
            results.push_back(std::move(result));
        }
        passed += report.passed();
        failed += report.failed();
        scripts.push_back({{"script", report.script},
                           {"passed", report.passed()},
                           {"failed", report.failed()},
                           {"status", runStatus({report})},
                           {"seconds", report.seconds},
                           {"results", std::move(results)}});
    }
    Json run = {{"passed", passed},
                {"failed", failed},
                {"status", runStatus(reports)},
                {"scripts", std::move(scripts)}};
    // Text from the device may hold bytes that are not UTF-8; they become U+FFFD.
    return run.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<std::vector<ScriptReport>> reportsFromJson(std::string_view text) {
    // With exceptions off, bad syntax yields a discarded value instead of throwing.
    Json run = Json::parse(text, nullptr, false);
    if (run.is_discarded() || !run.is_object() || !run.contains("scripts") || !run["scripts"].is_array())
        return std::nullopt;
    std::vector<ScriptReport> reports;
    try {
        // at() and get() throw on a missing key or a wrong type, and the catch turns that into
        // nullopt. The run's top-level counts and status are not read back.
        for (const auto& script : run["scripts"]) {
            ScriptReport report;
            report.script = script.at("script").get<std::string>();
            report.seconds = script.at("seconds").get<double>();
            for (const auto& result : script.at("results")) {
                auto kind = kindNamed(result.at("kind").get<std::string>());
                // One unknown kind rejects the whole text, not just that result.
                if (!kind) return std::nullopt;
                report.outcomes.push_back({.line = result.at("line").get<size_t>(),
                                           .command = result.at("command").get<std::string>(),
                                           .kind = *kind,
                                           .passed = result.at("result").get<std::string>() == "passed",
                                           .message = result.at("message").get<std::string>(),
                                           .expected = result.value("expected", ""),
                                           .found = result.value("found", "")});
            }
            reports.push_back(std::move(report));
        }
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return reports;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                ++i;
                continue;
            case '<':
                out += "&lt;";
                ++i;
                continue;
            case '>':
                out += "&gt;";
                ++i;
                continue;
            case '"':
                out += "&quot;";
                ++i;
                continue;
            case '\'':
                out += "&apos;";
                ++i;
                continue;
            // Written as references so that they survive in attribute values too.
            case '\t':
                out += "&#9;";
                ++i;
                continue;
            case '\n':
                out += "&#10;";
                ++i;
                continue;
            case '\r':
                out += "&#13;";
                ++i;
                continue;
            default: break;
        }
        // The remaining control bytes and DEL become literal text; byte 0x1B turns into the four
        // characters \x1B.
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
            continue;
        }
        // ASCII bytes arrive with length 1. Longer sequences are copied whole only when utf8Length
        // accepts them.
        const size_t length = utf8Length(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no character
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string toJunit(const std::vector<ScriptReport>& reports) {
    // These count scripts, not outcomes. A script with a failed ScriptError counts only as an
    // error, even if it has ordinary failures too.
    int failures = 0, errors = 0;
    double total = 0;
    for (const auto& report : reports) {
        if (report.scriptWrong()) ++errors;
        else if (report.failed() > 0) ++failures;
        total += report.seconds;
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The same counts go on both the testsuites element and its single testsuite.
    const std::string counts = " tests=\"" + std::to_string(reports.size()) + "\" failures=\"" +
        std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" time=\"" + seconds(total) + "\"";
    xml += "<testsuites name=\"termsim\"" + counts + ">\n";
    xml += "  <testsuite name=\"termsim\"" + counts + ">\n";
    for (const auto& report : reports) {
        xml += "    <testcase classname=\"termsim\" name=\"" + xmlEscaped(baseName(report.script)) + "\" file=\"" +
            xmlEscaped(report.script) + "\" time=\"" + seconds(report.seconds) + "\"";
        // A script without failures gets a self-closing testcase.
        if (report.failed() == 0) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        for (const auto& outcome : report.outcomes) {
            if (outcome.passed) continue;
            const std::string where = report.script + ":" + std::to_string(outcome.line);
            // Each failed outcome gets an element of its own: error for a ScriptError, failure
            // otherwise, typed by kindName.
            const bool error = outcome.kind == Outcome::Kind::ScriptError;
            const char* element = error ? "error" : "failure";
            std::string body = where + ": " + outcome.command;
            // The body shows expected and found when either is set, and the message otherwise. The
            // message attribute always carries the message, prefixed with the full path and line,
            // such as "t/a.tsim:12".
            if (!outcome.expected.empty() || !outcome.found.empty())
                body += "\nexpected: " + outcome.expected + "\nfound: " + outcome.found;
            else body += "\n" + outcome.message;
            xml += "      <" + std::string(element) + " type=\"" + kindName(outcome.kind) + "\" message=\"" +
                xmlEscaped(where + ": " + outcome.message) + "\">" + xmlEscaped(body) + "</" + element + ">\n";
        }
        xml += "    </testcase>\n";
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return xml;
}

}  // namespace sim
