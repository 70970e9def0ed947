// A device with the view in front of it, and clients that talk to it through
// real sockets: shared by the protocol tests and the view's benchmark.
#pragma once

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "simulator/view/log_stream.h"
#include "simulator/view/screen_feed.h"
#include "simulator/view/screen_frame.h"
#include "simulator/view/view_controller.h"

namespace sim::view::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// A device with the view in front of it, on a thread of its own (the thread
// that owns the Terminal runs the view's queue).
class RunningView {
public:
    RunningView() {
        std::promise<std::pair<uint16_t, std::string>> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] {
            Device device;
            Terminal terminal(device);
            const CommandTable commands = standardCommands();
            Recorder recorder;
            ViewController controller(terminal, commands, recorder, queue_);
            ViewServer server(controller, 0);
            controller.attach(server);
            LogStream logs(server);
            ScreenFeed feed(controller, terminal.watchScreen());
            server.start();
            controller_ = &controller;
            ready.set_value({server.port(), server.access().token()});
            queue_.run();
            controller_ = nullptr;
            server.stop();
        });
        std::tie(port_, token_) = started.get();
    }
    ~RunningView() {
        queue_.close();
        thread_.join();
    }

    uint16_t port() const { return port_; }
    const std::string& token() const { return token_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    ViewController& controller() { return *controller_; }

private:
    DeviceQueue queue_;
    ViewController* controller_ = nullptr;
    std::thread thread_;
    uint16_t port_ = 0;
    std::string token_;
};

inline void readTimeout(tcp::socket& socket, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

inline tcp::socket connectTo(asio::io_context& context, uint16_t port) {
    tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    readTimeout(socket, 10);
    return socket;
}

// Sends raw bytes and reads the whole answer until the server closes.
inline std::string rawExchange(uint16_t port, const std::string& bytes) {
    asio::io_context context;
    auto socket = connectTo(context, port);
    boost::system::error_code error;
    // The server may answer and close before it has read everything.
    asio::write(socket, asio::buffer(bytes), error);
    error.clear();
    std::string answer;
    char buffer[4096];
    for (;;) {
        const size_t got = socket.read_some(asio::buffer(buffer), error);
        if (error) break;
        answer.append(buffer, got);
    }
    return answer;
}

inline http::response<http::string_body> request(uint16_t port, http::verb verb, const std::string& target,
                                                 const std::string& host, const std::string& body = {},
                                                 const std::string& origin = {}) {
    asio::io_context context;
    auto socket = connectTo(context, port);
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, host);
    if (!origin.empty()) req.set(http::field::origin, origin);
    req.body() = body;
    req.prepare_payload();
    http::write(socket, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response;
}

class Page {
public:
    Page(const RunningView& view, const std::string& target = {}) : socket_(context_) {
        auto raw = connectTo(context_, view.port());
        socket_.next_layer() = std::move(raw);
        socket_.handshake(view.host(), target.empty() ? "/ws?token=" + view.token() : target);
    }
    void send(const json& message) { socket_.write(asio::buffer(message.dump())); }
    // The next message: a frame (binary) or JSON text.
    struct Message {
        bool frame = false;
        std::string bytes;
        json text;
    };
    Message next() {
        beast::flat_buffer buffer;
        socket_.read(buffer);
        Message message;
        message.frame = !socket_.got_text();
        message.bytes = beast::buffers_to_string(buffer.data());
        if (!message.frame) message.text = json::parse(message.bytes);
        return message;
    }
    // Reads until a message satisfies the test; the frames and texts passed by are dropped.
    template <typename Test>
    Message until(Test test) {
        for (;;) {
            Message message = next();
            if (test(message)) return message;
        }
    }
    Message nextFrame() {
        return until([](const Message& m) { return m.frame; });
    }
    json nextOfType(const std::string& type) {
        return until([&](const Message& m) { return !m.frame && m.text["type"] == type; }).text;
    }
    websocket::stream<tcp::socket>& socket() { return socket_; }

private:
    asio::io_context context_;
    websocket::stream<tcp::socket> socket_;
};

}  // namespace sim::view::testing
