// termsim: boots a simulated terminal and runs the demo, scripts or a console.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "simulator/automation/parse.h"
#include "simulator/termsim/console.h"
#include "simulator/termsim/demo.h"
#include "simulator/termsim/script_batch.h"
#include "simulator/termsim/script_runner.h"
#include "simulator/view/run_view.h"

namespace {

// The usage text goes to stdout for --help and to stderr after every parse failure. Its
// exit-status line matches main, which returns 2 for a wrong invocation and for any boot or host
// failure.
constexpr const char* kUsage =
    "usage: termsim [OPTIONS] demo | run [RUN OPTIONS] SCRIPT... | console | view [SCRIPT]\n"
    "       (options may come anywhere)\n"
    "  demo          a short tour of the device\n"
    "  run SCRIPT... runs scripts, each on a device of its own\n"
    "  console       reads commands from the input (help lists them)\n"
    "  view [SCRIPT] shows the device in a browser page on 127.0.0.1 (after SCRIPT)\n"
    "options:\n"
    "  --root DIR    keep the device's storage in DIR (default: a temporary folder);\n"
    "                with several scripts, DIR/NAME for each\n"
    "  --image DIR   boot from this image folder (default: the build's image)\n"
    "  --reg FILE    import a .reg file after the default registry (repeatable)\n"
    "  --rate N      run the device clock N times as fast as real time\n"
    "  --echo-log    copy the debug log to stderr as it is written\n"
    "  --out DIR     where the demo writes its files (default: the build's demo folder)\n"
    "  --port N      the view's port (default 0: any free port)\n"
    "  --version     prints termsim's version\n"
    "run options:\n"
    "  --junit FILE     writes the results as JUnit XML (a test case per script)\n"
    "  --json FILE      writes every expectation's line, result and message as JSON\n"
    "  --artifacts DIR  at each failed expectation: screenshot, window tree, end of the log\n"
    "  --fail-fast      stops a script at its first failure\n"
    "  --jobs N         runs N scripts at once, in processes of their own\n"
    "exit status: 0 all passed, 1 something failed, 2 a script or the usage is wrong\n";

// Everything parseArguments collects. run.device is filled in every mode, because main boots its
// single device from it too.
struct Invocation {
    sim::BatchOptions run;
    std::filesystem::path demoOutput = sim::defaultDemoOutputDir();
    std::string mode;
    uint16_t viewPort = 0;
    // Set by --junit, --json, --artifacts, --fail-fast or --jobs. This lets the run-only check
    // wait until the mode word is known, wherever the option came.
    bool runOptionGiven = false;
};

// The invocation, or nullopt after printing why it is wrong.
std::optional<Invocation> parseArguments(int argc, char** argv) {
    // An alias of invocation.run.device, so device options reach both runScripts and the Device
    // main boots.
    Invocation invocation;
    sim::DeviceOptions& device = invocation.run.device;
    // Prints the reason, then the whole usage, on stderr. Its nullopt becomes exit status 2 in
    // main.
    auto fail = [](const std::string& why) -> std::optional<Invocation> {
        std::cerr << "termsim: " << why << "\n" << kUsage;
        return std::nullopt;
    };
    // Options may come anywhere; the first other word is what to run, the rest its files.
    std::vector<std::string> words;
    // --help and --version exit at once, even when later arguments are wrong. Valueless flags are
    // handled before a value is taken.
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (option == "--version") {
            std::cout << "termsim " << TERMSIM_VERSION << "\n";
            std::exit(0);
        }
        // Every word without a leading "--" counts as a word, including single-dash ones other
        // than -h. So "-x" becomes the mode or a script name.
        if (!option.starts_with("--")) {
            words.push_back(option);
            continue;
        }
        if (option == "--echo-log") {
            device.echoLog = true;
            continue;
        }
        if (option == "--fail-fast") {
            invocation.run.failFast = invocation.runOptionGiven = true;
            continue;
        }
        // Each remaining option takes the next argument as its value, even one that starts with
        // "--". For example, "--root --echo-log" makes the root "--echo-log".
        if (i + 1 >= argc) return fail(option + " needs a value");
        std::string value = argv[++i];
        if (option == "--root") {
            device.root = value;
        } else if (option == "--image") {
            device.image = value;
        } else if (option == "--reg") {
            // --reg repeats, and the files keep their command-line order.
            device.regFiles.push_back(value);
        } else if (option == "--rate") {
            auto rate = sim::parsePositive(value);
            // A value that does not parse as positive and one above Terminal::kMaxClockRate get
            // the same message.
            if (!rate || *rate > sim::Terminal::kMaxClockRate) return fail("--rate needs a number above 0");
            device.clockRate = *rate;
        } else if (option == "--port") {
            auto port = sim::parseUnsigned(value);
            // The result is checked before narrowing to uint16_t, so "70000" is rejected rather
            // than wrapped to another port.
            if (!port || *port > 65535) return fail("--port needs a port number (0 for any free port)");
            invocation.viewPort = static_cast<uint16_t>(*port);
        } else if (option == "--out") {
            invocation.demoOutput = value;
        } else if (option == "--junit") {
            invocation.run.junit = value;
            invocation.runOptionGiven = true;
        } else if (option == "--json") {
            invocation.run.json = value;
            invocation.runOptionGiven = true;
        } else if (option == "--artifacts") {
            invocation.run.artifacts = value;
            invocation.runOptionGiven = true;
        } else if (option == "--jobs") {
            auto jobs = sim::parseUnsigned(value, 256);
            // Zero is rejected here; the limit 256 is handed to parseUnsigned.
            if (!jobs || *jobs == 0) return fail("--jobs needs a number from 1 to 256");
            invocation.run.jobs = static_cast<unsigned>(*jobs);
            invocation.runOptionGiven = true;
        } else {
            return fail("unknown option " + option);
        }
    }
    // The first word is the mode and the rest become run.scripts whatever the mode. The checks
    // below decide which modes may keep files.
    if (words.empty()) return fail("say what to run");
    invocation.mode = words[0];
    invocation.run.scripts.assign(words.begin() + 1, words.end());
    if (invocation.mode != "run" && invocation.mode != "demo" && invocation.mode != "console" &&
        invocation.mode != "view") {
        return fail("unknown command " + invocation.mode);
    }
    if (invocation.mode == "run" && invocation.run.scripts.empty()) return fail("run needs at least one script");
    if (invocation.mode == "view" && invocation.run.scripts.size() > 1) return fail("view takes at most one script");
    // demo and console take no files, run needs at least one, and view takes at most one.
    if (invocation.mode != "run" && invocation.mode != "view" && !invocation.run.scripts.empty())
        return fail(invocation.mode + " takes no files");
    // This comes after the mode checks, so an unknown mode or stray files are reported before a
    // misplaced run option.
    if (invocation.mode != "run" && invocation.runOptionGiven)
        return fail("--junit, --json, --artifacts, --fail-fast and --jobs belong to run");
    return invocation;
}

}  // namespace

// run is dispatched before any device exists, since runScripts boots a device per script. The
// other modes share the Device and Terminal booted below.
int main(int argc, char** argv) {
    auto invocation = parseArguments(argc, argv);
    if (!invocation) return 2;
    // This call is outside the try block, so main's handlers do not catch what escapes runScripts.
    if (invocation->mode == "run") return sim::runScripts(invocation->run, std::cout, std::cerr);

    try {
        // The Device is declared before the Terminal that wraps it, so the Terminal is destroyed
        // first.
        sim::Device device(invocation->run.device);
        sim::Terminal terminal(device);
        const sim::CommandTable commands = sim::standardCommands();
        sim::Recorder recorder;
        if (invocation->mode == "view") {
            std::optional<std::filesystem::path> script;
            // view gets the single script if one was given; otherwise the optional stays empty.
            if (!invocation->run.scripts.empty()) script = invocation->run.scripts[0];
            return sim::view::runView(terminal, commands, recorder, {.port = invocation->viewPort, .script = script});
        }
        if (invocation->mode == "demo") {
            sim::ScriptRunner runner(terminal, commands, std::cout);
            runDemo(runner, invocation->demoOutput);
            std::cout << runner.summary() << std::endl;
            // The demo's status comes from its runner alone: 1 when any outcome failed.
            return runner.allPassed() ? 0 : 1;
        }
        // The libedit console needs a terminal on both stdin and stdout. Piped input is instead
        // read from std::cin without echoing commands, still with the recorder so `record start`
        // works.
        if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
            return sim::runInteractiveConsole(terminal, commands, recorder, std::cout);
        sim::ScriptRunner runner(terminal, commands, std::cout, {.echoCommands = false, .recorder = &recorder});
        runner.runConsole(std::cin, false);
        std::cout << runner.summary() << std::endl;
        return runner.allPassed() ? 0 : 1;
    } catch (const sim::BootError& error) {
        std::cerr << "termsim: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        // Whatever else stops the run (a host failure) is reported, not a crash.
        std::cerr << "termsim: " << error.what() << "\n";
        return 2;
    }
}
