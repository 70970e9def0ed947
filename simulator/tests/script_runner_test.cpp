// Running scripts: what a run prints, how it counts, and how it reports faults.
#include <sstream>
#include <stdexcept>

#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::TempFolder;
using testing::writeFile;

// Fixture with a booted terminal, the standard commands and a temporary host folder, where each
// run() uses a fresh runner and stores that run's counts.
class ScriptRun : public testing::BootedTerminal {
protected:
    // Runs the text as the script "t.tsim" and returns what it printed.
    std::string run(const std::string& text, ScriptRunner::Options options = {.echoCommands = false}) {
        std::ostringstream out;
        ScriptRunner runner(terminal, commands, out, options);
        // host.path() is the folder that host paths in the text resolve against.
        runner.runText(text, "t.tsim", host.path());
        passed = runner.passed();
        failed = runner.failed();
        return out.str();
    }

    const CommandTable commands = standardCommands();
    TempFolder host;
    int passed = 0;
    int failed = 0;
};

TEST_F(ScriptRun, AFailedExpectationNamesItsLineAndTheRunGoesOn) {
    const std::string out =
        run("# a comment, then a blank line\n"
            "\n"
            "reg set HKLM\\S n dword 5\n"
            "expect reg HKLM\\S n 6\n"
            "expect reg HKLM\\S n 5\n");
    EXPECT_EQ(out,
              "OK\n"
              "t.tsim:4: expected HKEY_LOCAL_MACHINE\\S \"n\" = 6, found dword 0x00000005 (5)\n"
              "OK\n");
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(failed, 1);
}

// Every malformed line reports its own line and the run goes on, so all six lines fail and none
// passes.
TEST_F(ScriptRun, ErrorsNameTheirLineAndCountAsFailures) {
    const std::string out =
        run("frobnicate\n"
            "reg set HKLM\\S\n"
            "echo \"unclosed\n"
            "wait soon\n"
            "start NoSuchApp\n"
            "expect running ProofApp many\n");
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 6u) << out;
    EXPECT_EQ(got[0], "t.tsim:1: unknown command \"frobnicate\" (help lists the commands)");
    EXPECT_EQ(got[1], "t.tsim:2: usage: reg set KEY NAME dword|sz|expand_sz|multi_sz|binary DATA…");
    // The quote is the sixth character of 'echo "unclosed', which is why the message names column
    // 6.
    EXPECT_TRUE(got[2].starts_with("t.tsim:3: a quote opened in column 6")) << got[2];
    EXPECT_EQ(got[3], "t.tsim:4: \"soon\" is not a time in milliseconds (0 to 86400000)");
    EXPECT_TRUE(got[4].starts_with("t.tsim:5: cannot start NoSuchApp")) << got[4];
    EXPECT_EQ(got[5], "t.tsim:6: \"many\" is not a count");
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(failed, 6);
}

TEST_F(ScriptRun, QuotedWordsKeepBlanksAndBackslashes) {
    const std::string out =
        run("reg set \"HKLM\\Norvane\\With Blank\" \"Path Name\" sz \"\\My Documents\\a b.txt\"\n"
            "expect reg \"HKLM\\Norvane\\With Blank\" \"Path Name\" \"\\My Documents\\a b.txt\"\n"
            "reg set HKLM\\Norvane @ sz \"default\"  # @ is the default value\n"
            "expect reg HKLM\\Norvane \"\" default\n"
            "reg set HKLM\\Norvane \"@\" sz \"named at\"\n"
            "expect reg HKLM\\Norvane @ default\n"
            "reg set HKLM\\Norvane List multi_sz \"one two\" three\n"
            "expect reg HKLM\\Norvane List \"one two\" three\n"
            "mkdir \"\\My Documents\\Sub Folder\"\n"
            "expect file \"\\My Documents\\Sub Folder\"\n");
    EXPECT_EQ(failed, 0) << out;
    EXPECT_EQ(passed, 5);
    // The Terminal call takes "@" as a plain value name, unlike an unquoted @ in a script.
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane", "@", "named at"));
}

// echo joins its words with single blanks and is not itself echoed; other commands are echoed
// after "> ".
TEST_F(ScriptRun, EchoesCommandsAndNotes) {
    const std::string out = run("echo hello  world\nstart ProofApp globals\n", {.echoCommands = true});
    // The shell started at boot is process 256.
    EXPECT_EQ(out, "hello world\n> start ProofApp globals\nstarted \\Windows\\ProofApp.exe as process 257\nOK\n");
}

// quit prints nothing and ends the run, so the third line never runs and value b is never written.
TEST_F(ScriptRun, QuitSkipsTheRest) {
    const std::string out = run("reg set HKLM\\Q a dword 1\nquit\nreg set HKLM\\Q b dword 1\n");
    EXPECT_EQ(out, "OK\n");
    EXPECT_OK(terminal.expectNoReg("HKLM\\Q", "b"));
}

// Plain "help" must list every command's usage, "help" with a command gives that command's usage
// and details, and "help" with a group lists only that group.
TEST_F(ScriptRun, HelpDescribesCommands) {
    const std::string all = run("help\n");
    for (const auto& command : commands.all()) EXPECT_NE(all.find(command.usage), std::string::npos) << command.usage;
    const std::string one = run("help reg set\n");
    EXPECT_TRUE(one.starts_with("reg set KEY NAME")) << one;
    EXPECT_NE(one.find("multi_sz one word per string"), std::string::npos) << one;
    const std::string group = run("help expect\n");
    EXPECT_NE(group.find("expect log-order"), std::string::npos) << group;
    EXPECT_EQ(group.find("reg set"), std::string::npos) << group;
    EXPECT_EQ(failed, 0);
    // help for an unknown name fails at its line.
    EXPECT_EQ(run("help frobnicate\n"), "t.tsim:1: no command \"frobnicate\" (help lists them all)\n");
}

// Each line leaves one outcome: a passing expect, a failed expect with its command text and
// separate expected and found parts, a failed start of kind Command, and a malformed wait of kind
// ScriptError, which sets scriptWrong.
TEST_F(ScriptRun, KeepsEachOutcomeWithItsKind) {
    std::ostringstream stream;
    ScriptRunner runner(terminal, commands, stream, {.echoCommands = false});
    runner.runText(
        "expect reg HKLM\\Norvane ModelName \"Tern 70\"\nexpect no-reg HKLM\\Norvane\nstart NoSuchApp\nwait soon\n",
        "t.tsim", host.path());
    const auto& outcomes = runner.outcomes();
    ASSERT_EQ(outcomes.size(), 4u) << stream.str();
    EXPECT_TRUE(outcomes[0].passed);
    EXPECT_EQ(outcomes[0].line, 1u);
    EXPECT_EQ(outcomes[0].kind, Outcome::Kind::Expectation);
    EXPECT_FALSE(outcomes[1].passed);
    EXPECT_EQ(outcomes[1].command, "expect no-reg HKLM\\Norvane");
    EXPECT_EQ(outcomes[1].expected, "no key HKEY_LOCAL_MACHINE\\Norvane");
    EXPECT_EQ(outcomes[1].found, "the key exists");
    EXPECT_EQ(outcomes[2].kind, Outcome::Kind::Command);
    EXPECT_EQ(outcomes[3].kind, Outcome::Kind::ScriptError);
    EXPECT_TRUE(runner.scriptWrong());
}

// A malformed argument is the script's fault, not the device's: termsim run
// exits 2 for it, so CI tells a wrong script from a failing device.
TEST_F(ScriptRun, MalformedArgumentsAreTheScriptsFault) {
    // Each line must leave exactly one outcome, and it must be a ScriptError, never a Command or
    // Expectation failure.
    const char* const lines[] = {
        "memory fail after",
        "memory fail after many",
        "reg fail nothing",
        "string missing AirSwitch",
        "string missing AirSwitch 70000",
        "radio wlan query-result",
        "radio wlan query-result lots",
        "radio wlan delay 5 more",
        "expect read 0 4",
        "expect read 1 x",
        "expect reads some",
        "expect dialog-result AirSwitch one",
        "expect hotkey 0xC1",
        "expect hotkey 0xC1 registered from Keyrelay",
    };
    // A fresh runner per line keeps each outcome list to that single line.
    for (const char* line : lines) {
        std::ostringstream stream;
        ScriptRunner runner(terminal, commands, stream, {.echoCommands = false});
        runner.runText(std::string(line) + "\n", "t.tsim", host.path());
        ASSERT_EQ(runner.outcomes().size(), 1u) << line;
        EXPECT_EQ(runner.outcomes()[0].kind, Outcome::Kind::ScriptError) << line << ": " << stream.str();
    }
}

TEST_F(ScriptRun, FailFastStopsAtTheFirstFailureAfterItsArtifacts) {
    std::vector<size_t> failedLines;
    std::ostringstream out;
    ScriptRunner runner(terminal, commands, out,
                        {.echoCommands = false,
                         .stopAtFirstFailure = true,
                         .onFailedExpectation = [&](const std::string& script, size_t line) {
                             EXPECT_EQ(script, "t.tsim");
                             failedLines.push_back(line);
                         }});
    runner.runText("expect running Shell\nexpect running Shell 2\nreg set HKLM\\F v dword 1\n", "t.tsim", host.path());
    EXPECT_EQ(failedLines, std::vector<size_t>{2});
    // The counts cover only the two lines that ran.
    EXPECT_EQ(runner.summary(), "1 passed, 1 failed");
    EXPECT_OK(terminal.expectNoReg("HKLM\\F"));
}

// A near miss of a command or a two-word command gets a "did you mean" hint, while anything else
// points to help; each case counts as one failure.
TEST_F(ScriptRun, UnknownCommandsAreExplained) {
    struct Case {
        const char* line;
        const char* output;  // what the run prints for it
    };
    const Case cases[] = {
        {"rge get HKLM\\Norvane ModelName", "t.tsim:1: unknown command \"rge\"; did you mean reg?\n"},
        {"reg sett HKLM\\X a dword 1", "t.tsim:1: unknown command \"reg sett\"; did you mean reg set?\n"},
        {"expect lgo x", "t.tsim:1: unknown command \"expect lgo\"; did you mean expect log?\n"},
        {"frobnicate", "t.tsim:1: unknown command \"frobnicate\" (help lists the commands)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.output) << c.line;
        EXPECT_EQ(failed, 1) << c.line;
    }
    // A group's name alone is answered with the group's usages.
    const std::string group = run("radio");
    EXPECT_NE(group.find("  radio calls\n"), std::string::npos) << group;
    EXPECT_TRUE(group.ends_with("t.tsim:1: radio needs one of the words above (help radio tells more)\n")) << group;
    const std::string wrong = run("radio frob");
    EXPECT_TRUE(wrong.ends_with("t.tsim:1: \"frob\" is no radio command; the radio commands are above\n")) << wrong;
}

TEST_F(ScriptRun, AnEmptyScriptIsAnEmptyPassingRun) {
    // Empty text, a lone UTF-8 byte order mark, and blank or comment lines all give no output,
    // zero counts and no script fault.
    for (const char* text : {"", "\xEF\xBB\xBF", "\n\n# nothing\n"}) {
        writeFile(host / "empty.tsim", text);
        std::ostringstream out;
        ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
        runner.runFile(host / "empty.tsim");
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(runner.summary(), "0 passed, 0 failed");
        EXPECT_FALSE(runner.scriptWrong());
    }
    std::ostringstream out;
    ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
    // A folder given as a script marks the script wrong.
    runner.runFile(host.path());  // a folder is no script
    EXPECT_TRUE(runner.scriptWrong()) << out.str();
}

// A command that throws is reported as an internal error on its own line and counted as failed,
// and the next line still runs.
TEST_F(ScriptRun, ACommandThatThrowsCostsItsLineNotTheRun) {
    CommandTable table;
    table.add({{.name = "boom",
                .usage = "boom",
                .summary = "throws",
                .run = [](CommandContext&, Args) -> Result { throw std::runtime_error("host trouble"); }},
               {.name = "fine", .usage = "fine", .summary = "works", .run = [](CommandContext&, Args) {
                    return Result::success();
                }}});
    std::ostringstream out;
    ScriptRunner runner(terminal, table, out, {.echoCommands = false});
    runner.runText("boom\nfine\n", "t.tsim", host.path());
    EXPECT_EQ(out.str(), "t.tsim:1: internal error: host trouble\nOK\n");
    EXPECT_EQ(runner.summary(), "0 passed, 1 failed");
}

// Relative host paths resolve against the script's own folder, a leading byte order mark and CRLF
// line ends are accepted, and export creates the missing "out" folder.
TEST(ScriptFile, TakesHostPathsFromItsFolder) {
    TempFolder folder;
    writeFile(folder / "scenario/settings.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\FromFile]\n\"n\"=dword:2\n");
    writeFile(folder / "scenario/run.tsim",
              "\xEF\xBB\xBFreg import settings.reg\r\n"
              "expect reg HKLM\\FromFile n 2\r\n"
              "reg export HKLM\\FromFile out/exported.reg\r\n");
    Device device;
    Terminal terminal(device);
    const CommandTable commands = standardCommands();
    std::ostringstream out;
    ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
    runner.runFile(folder / "scenario/run.tsim");
    // Counts add up across runFile calls on one runner, and an unreadable script counts as one
    // failure.
    runner.runFile(folder / "scenario/missing.tsim");
    EXPECT_EQ(runner.summary(), "1 passed, 1 failed") << out.str();
    EXPECT_FALSE(runner.allPassed());
    EXPECT_TRUE(std::filesystem::exists(folder / "scenario/out/exported.reg")) << out.str();
    EXPECT_NE(out.str().find("missing.tsim: cannot read the script"), std::string::npos) << out.str();
}

// runConsole reads lines until the stream ends and names them "console" in its reports.
TEST(ScriptConsole, ReadsCommandsUntilTheEnd) {
    Device device;
    Terminal terminal(device);
    const CommandTable commands = standardCommands();
    std::istringstream in("reg set HKLM\\C v dword 1\nexpect reg HKLM\\C v 2\n");
    std::ostringstream out;
    ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
    runner.runConsole(in, false);
    EXPECT_EQ(out.str(), "OK\nconsole:2: expected HKEY_LOCAL_MACHINE\\C \"v\" = 2, found dword 0x00000001 (1)\n");
    EXPECT_EQ(runner.summary(), "0 passed, 1 failed");
}

}  // namespace
}  // namespace sim
