// Recording the console as a script: what is written, what is left out, and
// that the recording replays.
#include <fstream>
#include <sstream>

#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::TempFolder;

// Fixture that feeds console text to a ScriptRunner, optionally with a Recorder attached, and
// keeps the pass and fail counts of the last run.
class Recording : public testing::BootedTerminal {
protected:
    std::string run(const std::string& text, Recorder* recorder) {
        std::ostringstream out;
        // Echo is off, so the returned text holds only the runner's own replies, such as "recorded
        // 2 lines to" and the error lines.
        ScriptRunner runner(terminal, commands, out, {.echoCommands = false, .recorder = recorder});
        // The script name "console" is what prefixes error lines ("console:9: ..."), and
        // host.path() is the folder that relative paths resolve against, so "rec/first.tsim" lands
        // under host.
        runner.runText(text, "console", host.path());
        // A new runner is built on each call, so these counts cover only this run, while the
        // terminal's device state carries over between runs.
        failed = runner.failed();
        passed = runner.passed();
        return out.str();
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const CommandTable commands = standardCommands();
    TempFolder host;
    int failed = 0;
    int passed = 0;
};

// Only lines that succeed are written: the second "record start" is refused while a recording
// runs, failed lines and "help" are left out, and the padded expect is stored trimmed, giving
// "recorded 2 lines".
TEST_F(Recording, WritesTheLinesThatSucceededAndReplays) {
    Recorder recorder;
    const std::string out =
        run("record start rec/first.tsim\n"
            "record start again.tsim\n"  // one recording at a time
            "reg set HKLM\\R n dword 5\n"
            "frobnicate\n"              // failed: left out
            "expect reg HKLM\\R n 6\n"  // failed: left out
            "help\n"                    // prints only: left out
            "  expect reg HKLM\\R n 5   \n"
            "record stop\n"
            "record stop\n",
            &recorder);
    EXPECT_NE(out.find("already recording to"), std::string::npos) << out;
    EXPECT_NE(out.find("recorded 2 lines to"), std::string::npos) << out;
    // The ninth line is the second "record stop", and it fails because the first one already ended
    // the recording.
    EXPECT_NE(out.find("console:9: not recording"), std::string::npos) << out;
    const std::string script = read(host.path() / "rec" / "first.tsim");
    // Everything up to the file's first newline is skipped; the rest must be exactly the two kept
    // lines, in order.
    EXPECT_EQ(script.substr(script.find('\n') + 1), "reg set HKLM\\R n dword 5\nexpect reg HKLM\\R n 5\n");

    // The key is deleted first, so the replayed expect can pass only because the recorded reg set
    // makes it again.
    run("reg delete HKLM\\R\n", nullptr);
    std::ostringstream out2;
    ScriptRunner replay(terminal, commands, out2, {.echoCommands = false});
    replay.runFile(host.path() / "rec" / "first.tsim");
    // Only the expect counts as a pass; the reg set prints OK but adds nothing to the summary.
    EXPECT_EQ(replay.summary(), "1 passed, 0 failed") << out2.str();
}

// Without a recorder, "record start" reports that nothing records here; with one, a path that
// cannot be created fails at once.
TEST_F(Recording, FailsClearlyWhereNothingRecordsOrTheFileCannotBeWritten) {
    EXPECT_NE(run("record start x.tsim\n", nullptr).find("nothing records here"), std::string::npos);
    Recorder recorder;
    // A file where the folder should be.
    testing::writeFile(host.path() / "blocked", "");
    EXPECT_NE(run("record start blocked/x.tsim\n", &recorder).find("cannot write"), std::string::npos);
    // A failed start must leave the recorder idle, so no later line is taken as recorded.
    EXPECT_FALSE(recorder.recording());
}

}  // namespace
}  // namespace sim
