// The reports of a run: exit status, summary, JSON that reads back, JUnit XML
// with every failure, and the escaping both need.
#include <gtest/gtest.h>

#include "simulator/termsim/run_report.h"

namespace sim {
namespace {

// Builds an expectation outcome for a line; a failed one gets the message "expected X, found Y"
// plus both parts kept apart, and a passing one leaves all three empty.
Outcome expectation(size_t line, bool passed, std::string expected = {}, std::string found = {}) {
    Outcome outcome{.line = line, .command = "expect thing", .kind = Outcome::Kind::Expectation, .passed = passed};
    if (!passed) {
        outcome.message = "expected " + expected + ", found " + found;
        outcome.expected = expected;
        outcome.found = found;
    }
    return outcome;
}

// Two scripts: one passing expectation in 0.25 s, then a pass, a failed expectation with markup
// characters, a tab and a control byte, and a failed command in 1.5 s, which totals 2 passed, 2
// failed, 1.75 s.
std::vector<ScriptReport> sampleRun() {
    ScriptReport passing{.script = "dir/pass.tsim", .outcomes = {expectation(2, true)}, .seconds = 0.25};
    ScriptReport failing{
        .script = "dir/fail.tsim",
        .outcomes = {expectation(3, true),
                     expectation(4, false, "a <b> & \"c\"", "d\te\x01"),
                     {.line = 5, .command = "start X", .kind = Outcome::Kind::Command, .message = "cannot start X"}},
        .seconds = 1.5};
    return {passing, failing};
}

// The status is 0 with no failures or with no scripts at all, 1 when something failed, and 2 when
// any outcome is a ScriptError; the "in N scripts" suffix shows with two scripts but not with one.
TEST(RunReport, StatusAndSummaryCoverEveryScript) {
    auto reports = sampleRun();
    EXPECT_EQ(runStatus(reports), 1);
    EXPECT_EQ(runSummary(reports), "2 passed, 2 failed in 2 scripts");
    EXPECT_EQ(runStatus({reports[0]}), 0);
    EXPECT_EQ(runSummary({reports[0]}), "1 passed, 0 failed");
    // Adding the ScriptError to the otherwise passing script raises the run to 2 even though the
    // other script alone gives 1.
    reports[0].outcomes.push_back({.line = 9, .kind = Outcome::Kind::ScriptError, .message = "usage: x"});
    EXPECT_EQ(runStatus(reports), 2) << "a wrong script outweighs a failed expectation";
    EXPECT_EQ(runStatus({}), 0);
}

// A report written to JSON must read back with the same line, pass flag, kind, and expected and
// found text, including the tab and the 0x01 byte.
TEST(RunReport, JsonReadsBackAsWritten) {
    const auto reports = sampleRun();
    const std::string json = toJson(reports);
    auto read = reportsFromJson(json);
    ASSERT_TRUE(read) << json;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[1].script, "dir/fail.tsim");
    EXPECT_DOUBLE_EQ((*read)[1].seconds, 1.5);
    ASSERT_EQ((*read)[1].outcomes.size(), 3u);
    const Outcome& failed = (*read)[1].outcomes[1];
    EXPECT_EQ(failed.line, 4u);
    EXPECT_FALSE(failed.passed);
    EXPECT_EQ(failed.expected, "a <b> & \"c\"");
    EXPECT_EQ(failed.found, "d\te\x01");
    EXPECT_EQ((*read)[1].outcomes[2].kind, Outcome::Kind::Command);
    EXPECT_NE(json.find("\"status\": 1"), std::string::npos) << json;

    // Bytes that are not UTF-8 cannot spoil the file.
    ScriptReport odd{.script = "x.tsim", .outcomes = {expectation(1, false, "\xFF", "\xC3")}};
    // Lone bytes such as 0xFF and 0xC3 are not valid UTF-8, yet the written JSON must still parse.
    EXPECT_TRUE(reportsFromJson(toJson({odd})));
    // Rejected inputs: empty text, an object without "scripts", a bare array, a script name that
    // is a number, and "scripts" that is not an array.
    for (const char* bad : {"", "{}", "[]", "{\"scripts\": [{\"script\": 1}]}", "{\"scripts\": 3}"})
        EXPECT_FALSE(reportsFromJson(bad)) << bad;
}

// The five markup characters become entities, CR, LF and tab become numeric references, other
// control bytes become literal \xNN text, and valid UTF-8 is kept as it is.
TEST(RunReport, XmlEscapingKeepsTheTextAndTheDocumentWellFormed) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Each byte of a broken sequence becomes one U+FFFD (EF BF BD): the cut E2 82 gives two, the
    // overlong C0 AF two, and the surrogate ED A0 80 three.
    const Case cases[] = {
        {"plain", "plain"},
        {"a<b>&c", "a&lt;b&gt;&amp;c"},
        {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
        {"line\r\nnext\ttab", "line&#13;&#10;next&#9;tab"},
        {"bell\x07 del\x7F", "bell\\x07 del\\x7F"},
        {"무선랜", "무선랜"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(xmlEscaped(c.text), c.escaped) << c.text;
}

TEST(RunReport, JunitHasACaseAScriptAndAFailureAFailedOutcome) {
    const std::string xml = toJunit(sampleRun());
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << xml;
    EXPECT_NE(xml.find("<testsuites name=\"termsim\" tests=\"2\" failures=\"1\" errors=\"0\" time=\"1.750\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase classname=\"termsim\" name=\"pass.tsim\" file=\"dir/pass.tsim\" time=\"0.250\"/>"),
              std::string::npos)
        << xml;
    // A failure's message is "script:line: message", and its body adds the command plus the
    // expected and found lines, joined by escaped newlines.
    EXPECT_NE(xml.find("<failure type=\"expectation\" message=\"dir/fail.tsim:4: expected a &lt;b&gt; &amp; "
                       "&quot;c&quot;, found d&#9;e\\x01\">dir/fail.tsim:4: expect thing&#10;expected: a &lt;b&gt; "
                       "&amp; &quot;c&quot;&#10;found: d&#9;e\\x01</failure>"),
              std::string::npos)
        << xml;
    // A failed command is a failure of type "command" rather than an error, which matches
    // errors="0" above.
    EXPECT_NE(xml.find("<failure type=\"command\" message=\"dir/fail.tsim:5: cannot start X\">"), std::string::npos)
        << xml;
}

}  // namespace
}  // namespace sim
