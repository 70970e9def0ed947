// The view's HTTP and WebSocket server on 127.0.0.1: serves the page, the
// automation endpoint (POST /command, GET /screen.png) and the page's
// WebSocket (/ws), and refuses what the access policy refuses with 403.
//
// One thread of its own does all the network work; the handler's calls come
// on it and must not wait for the device. Sending is safe from any thread and
// never waits for a client: each client gets the newest frame when its last
// one has gone out (older ones are dropped), and a client whose queue of text
// messages passes a limit is closed as not reading.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/view/access_policy.h"

namespace sim::view {

using ClientId = uint64_t;

// Calls come on the server's thread.
class ServerHandler {
public:
    virtual ~ServerHandler() = default;

    struct PageFile {
        std::string_view body;
        std::string_view contentType;
    };
    // A file of the page by its path ("/", "/script.js"), or nullopt.
    virtual std::optional<PageFile> pageFile(std::string_view path) = 0;
    // POST /command: the handler answers through reply, from any thread, with
    // the JSON body.
    virtual void command(std::string line, std::function<void(std::string json)> reply) = 0;
    // GET /screen.png: the screen now.
    virtual std::vector<uint8_t> screenPng() = 0;
    // A page's WebSocket opened, sent a text message, closed.
    virtual void clientJoined(ClientId client) = 0;
    virtual void clientMessage(ClientId client, std::string text) = 0;
    virtual void clientLeft(ClientId client) = 0;
    // Ctrl-C (SIGINT) or SIGTERM reached the process.
    virtual void interrupted() = 0;
};

struct ServerLimits {
    size_t headerBytes = 8 * 1024;
    size_t bodyBytes = 64 * 1024;
    size_t messageBytes = 64 * 1024;
    // Text messages waiting for one client; past this it is closed.
    size_t queuedTextBytes = 8 * 1024 * 1024;
    // A request must arrive whole within this (a client that stops halfway is dropped).
    std::chrono::seconds requestTimeout{30};
};

class ViewServer {
public:
    // Listens on 127.0.0.1:port (0: any free port) with a fresh random token;
    // throws std::system_error when it cannot. Serves once start() was called.
    ViewServer(ServerHandler& handler, uint16_t port, ServerLimits limits = {});
    ~ViewServer();  // stops
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;

    const AccessPolicy& access() const;
    uint16_t port() const { return access().port(); }
    // "http://127.0.0.1:PORT/?token=TOKEN"
    std::string url() const;

    void start();
    // Closes every connection and joins the server's thread; safe to repeat.
    void stop();

    // Thread: any.
    void sendText(ClientId client, std::string text);
    void broadcastText(std::string text);
    // A screen picture (a binary message) for every client.
    void broadcastFrame(std::shared_ptr<const std::string> frame);
    void sendFrame(ClientId client, std::shared_ptr<const std::string> frame);
    // Runs work on the server's thread.
    void post(std::function<void()> work);
    size_t clientCount() const;

    class Impl;  // the Beast side, in view_server.cpp

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim::view
