/*
 * Runs the view on the Terminal's thread. The server is built first, so a port that cannot be
 * bound returns 2 before any feed or thread starts. The script, each console line and the pages'
 * actions then all run through one DeviceQueue, whose run() is the serving loop.
 */
#include "simulator/view/run_view.h"

#include <unistd.h>

#include <iostream>
#include <system_error>

#include "simulator/termsim/script_runner.h"
#include "simulator/view/console_input.h"
#include "simulator/view/device_queue.h"
#include "simulator/view/log_stream.h"
#include "simulator/view/screen_feed.h"
#include "simulator/view/view_controller.h"

namespace sim::view {

int runView(Terminal& terminal, const CommandTable& commands, Recorder& recorder, const ViewOptions& options) {
    DeviceQueue queue;
    ViewController controller(terminal, commands, recorder, queue);
    std::optional<ViewServer> server;
    try {
        server.emplace(controller, options.port);
    } catch (const std::system_error& error) {
        std::cerr << "termsim: the view cannot listen on 127.0.0.1:" << options.port << ": " << error.what() << "\n";
        return 2;
    }
    controller.attach(*server);
    LogStream logs(*server);
    ScreenFeed feed(controller, terminal.watchScreen());
    server->start();
    std::cout << "view: " << server->url() << std::endl;

    bool scriptPassed = true;
    if (options.script) {
        // Queued before the console exists, so the script runs ahead of any typed line;
        // scriptPassed is read only after queue.run() returns.
        queue.push([&] {
            ScriptRunner runner(terminal, commands, std::cout, {.recorder = &recorder});
            runner.runFile(*options.script);
            std::cout << runner.summary() << std::endl;
            scriptPassed = runner.allPassed();
            if (runner.stopped()) controller.requestQuit();
        });
    }
    {
        ConsoleInput console(
            STDIN_FILENO,
            [&](std::string line) {
                // The line is moved into the closure, so the queued command owns its text.
                queue.push([&controller, line = std::move(line)] {
                    auto outcome = controller.runCommand(line);
                    for (const auto& printed : outcome.lines) std::cout << printed << "\n";
                    std::cout << std::flush;
                });
            },
            [&] { controller.requestQuit(); });
        // Leaving this block destroys the console, stopping its reader, before the server stops.
        queue.run();
    }
    server->stop();
    if (recorder.recording()) std::cout << recorder.stop().message << std::endl;
    return scriptPassed ? 0 : 1;
}

}  // namespace sim::view
