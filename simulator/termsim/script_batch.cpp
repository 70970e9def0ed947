#include "simulator/termsim/script_batch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "simulator/automation/terminal.h"
#include "simulator/termsim/run_report.h"
#include "simulator/termsim/script_runner.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

struct Job {
    fs::path script;
    std::string artifactName;  // what the script's artifacts are named after
    DeviceOptions device;
};

// Scripts of the same name in one run get their number as well, so that
// their artifacts and storage roots stay apart.
std::vector<Job> jobsOf(const BatchOptions& options) {
    std::map<std::string, int> uses;
    for (const auto& script : options.scripts) ++uses[script.stem().string()];
    std::vector<Job> jobs;
    for (size_t i = 0; i < options.scripts.size(); ++i) {
        const auto& script = options.scripts[i];
        std::string name = script.stem().string();
        if (uses[name] > 1) name += "-" + std::to_string(i + 1);
        Job job{script, name, options.device};
        if (options.device.root && options.scripts.size() > 1) job.device.root = *options.device.root / name;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool writeText(const fs::path& file, const std::string& text) {
    std::error_code ignored;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string joinedLines(const std::vector<std::string>& lines, size_t keepLast = SIZE_MAX) {
    std::string text;
    const size_t first = lines.size() > keepLast ? lines.size() - keepLast : 0;
    for (size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

// What a failed expectation leaves to look at: NAME-LINE.png, NAME-LINE.windows.txt
// and NAME-LINE.log.txt. A part that cannot be written is said on err.
void writeArtifacts(Terminal& terminal, const fs::path& folder, const std::string& name, size_t line,
                    std::ostream& err) {
    const std::string base = name + "-" + std::to_string(line);
    Result screenshot = terminal.screenshot(folder / (base + ".png"));
    if (!screenshot) err << "termsim: artifact: " << screenshot.message << "\n";
    Result windows = terminal.windows();
    Result log = terminal.log();
    if (!writeText(folder / (base + ".windows.txt"), joinedLines(windows.output)) ||
        !writeText(folder / (base + ".log.txt"), joinedLines(log.output, kArtifactLogLines)))
        err << "termsim: artifact: cannot write into " << folder.string() << "\n";
}

// Boots a device, runs the script on it and shuts it down.
ScriptReport runJob(const Job& job, const BatchOptions& options, std::ostream& out, std::ostream& err) {
    ScriptReport report{.script = job.script.string()};
    const auto started = std::chrono::steady_clock::now();
    try {
        Device device(job.device);
        Terminal terminal(device);
        const CommandTable commands = standardCommands();
        Recorder recorder;  // a script may record what it does, as the console can
        ScriptRunner::Options runnerOptions{.echoCommands = true,
                                            .recorder = &recorder,
                                            .stopAtFirstFailure = options.failFast};
        if (options.artifacts) {
            runnerOptions.onFailedExpectation = [&](const std::string&, size_t line) {
                writeArtifacts(terminal, *options.artifacts, job.artifactName, line, err);
            };
        }
        ScriptRunner runner(terminal, commands, out, runnerOptions);
        runner.runFile(job.script);
        report.outcomes = runner.outcomes();
    } catch (const std::exception& error) {
        // The device could not boot (or the host failed it): the script could not run.
        err << "termsim: " << error.what() << "\n";
        report.outcomes.push_back({.kind = Outcome::Kind::ScriptError, .message = error.what()});
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// A job in a process of its own: its output and its report go to files that
// the parent reads when it has ended.
struct Worker {
    pid_t pid = -1;
    fs::path output, errors, report;
    bool done = false;
    ScriptReport result;
};

void runInChild(const Job& job, const BatchOptions& options, const Worker& worker) {
    std::ofstream out(worker.output, std::ios::binary);
    // Everything the child says on stderr (warnings, --echo-log) is kept for
    // its turn too, rather than mixed into another script's output.
    if (!std::freopen(worker.errors.c_str(), "w", stderr)) std::cerr << "termsim: cannot keep the errors apart\n";
    ScriptReport report = runJob(job, options, out, std::cerr);
    out.flush();
    std::cerr.flush();
    std::fflush(stderr);
    writeText(worker.report, toJson({report}));
}

// The report of a worker that ended; a crash is a failure of its script.
ScriptReport collect(const Job& job, const Worker& worker, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        auto reports = reportsFromJson(readText(worker.report));
        if (reports && reports->size() == 1) return reports->front();
    }
    ScriptReport report{.script = job.script.string()};
    std::string why = WIFSIGNALED(status)
        ? "termsim ended by signal " + std::to_string(WTERMSIG(status))
        : "termsim left no report (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    report.outcomes.push_back({.kind = Outcome::Kind::Command, .message = why});
    return report;
}

std::vector<ScriptReport> runInParallel(const std::vector<Job>& jobs, const BatchOptions& options, std::ostream& out,
                                        std::ostream& err) {
    // The parent boots no device: it has no threads when it forks.
    StorageRoot scratch(std::nullopt);
    std::vector<Worker> workers(jobs.size());
    std::map<pid_t, size_t> running;
    size_t next = 0, printed = 0;
    out << std::flush;
    err << std::flush;
    auto print = [&] {
        for (; printed < workers.size() && workers[printed].done; ++printed) {
            out << "== " << jobs[printed].script.string() << "\n" << readText(workers[printed].output) << std::flush;
            err << readText(workers[printed].errors) << std::flush;
        }
    };
    while (printed < workers.size()) {
        while (next < jobs.size() && running.size() < options.jobs) {
            Worker& worker = workers[next];
            const std::string stem = std::to_string(next);
            worker.output = scratch.path() / (stem + ".out");
            worker.errors = scratch.path() / (stem + ".err");
            worker.report = scratch.path() / (stem + ".json");
            worker.pid = fork();
            if (worker.pid == 0) {
                runInChild(jobs[next], options, worker);
                _exit(0);
            }
            if (worker.pid < 0) {
                worker.done = true;
                worker.result = {.script = jobs[next].script.string()};
                worker.result.outcomes.push_back({.kind = Outcome::Kind::Command, .message = "cannot start a process"});
            } else {
                running[worker.pid] = next;
            }
            ++next;
        }
        print();
        if (running.empty()) continue;
        int status = 0;
        pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto found = running.find(ended);
        if (found == running.end()) continue;
        const size_t index = found->second;
        running.erase(found);
        workers[index].result = collect(jobs[index], workers[index], status);
        workers[index].done = true;
    }
    print();
    std::vector<ScriptReport> reports;
    for (auto& worker : workers) reports.push_back(std::move(worker.result));
    return reports;
}

}  // namespace

int runScripts(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<Job> jobs = jobsOf(options);
    std::vector<ScriptReport> reports;
    if (options.jobs > 1 && jobs.size() > 1) {
        reports = runInParallel(jobs, options, out, err);
    } else {
        for (const auto& job : jobs) {
            if (jobs.size() > 1) out << "== " << job.script.string() << "\n";
            reports.push_back(runJob(job, options, out, err));
        }
    }
    int status = runStatus(reports);
    out << runSummary(reports) << std::endl;
    auto write = [&](const std::optional<fs::path>& file, const std::string& text) {
        if (file && !writeText(*file, text)) {
            err << "termsim: cannot write " << file->string() << "\n";
            status = 2;
        }
    };
    write(options.json, toJson(reports));
    write(options.junit, toJunit(reports));
    return status;
}

}  // namespace sim
