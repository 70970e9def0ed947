// The view's server through real sockets: a page's WebSocket gets frames and
// drives the device, the automation endpoint answers, and what is refused or
// malformed gets a clear answer without disturbing anyone else.
#include <gtest/gtest.h>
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
#include "simulator/view/screen_frame.h"
#include "simulator/view/view_controller.h"

namespace sim::view {
namespace {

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

void readTimeout(tcp::socket& socket, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

tcp::socket connectTo(asio::io_context& context, uint16_t port) {
    tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    readTimeout(socket, 10);
    return socket;
}

// Sends raw bytes and reads the whole answer until the server closes.
std::string rawExchange(uint16_t port, const std::string& bytes) {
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

http::response<http::string_body> request(uint16_t port, http::verb verb, const std::string& target,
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

class ViewProtocolTest : public ::testing::Test {
protected:
    RunningView view;
};

TEST_F(ViewProtocolTest, PageGetsTheScreenAndATapChangesIt) {
    Page page(view);
    auto first = page.nextFrame();
    FrameHeader header;
    ASSERT_TRUE(decodeFrameHeader(first.bytes, header));
    EXPECT_EQ(header.width, 240);
    EXPECT_EQ(header.height, 320);

    // The taskbar's Start button opens the Start menu on the press.
    page.send({{"type", "press"}, {"x", 10}, {"y", 10}});
    page.send({{"type", "release"}, {"x", 10}, {"y", 10}});
    auto changed = page.until([&](const Page::Message& m) { return m.frame && m.bytes.substr(16) != first.bytes.substr(16); });
    EXPECT_TRUE(decodeFrameHeader(changed.bytes, header));
}

TEST_F(ViewProtocolTest, CommandsAnswerWithTheirOutputAndFailures) {
    Page page(view);
    page.send({{"type", "command"}, {"line", "ps"}, {"id", 7}});
    auto result = page.nextOfType("result");
    EXPECT_EQ(result["id"], 7);
    EXPECT_TRUE(result["ok"]);
    EXPECT_NE(result["lines"].dump().find("Shell.exe"), std::string::npos) << result.dump();

    // Each bad input gets its own clear answer; the page goes on working.
    struct Case {
        json message;
        std::string type;
        std::string says;
    } cases[] = {
        {{{"type", "command"}, {"line", "frobnicate"}}, "result", "unknown command"},
        {{{"type", "command"}, {"line", "tap 5000 5"}}, "result", "outside"},
        {{{"type", "press"}, {"x", -3}, {"y", 4}}, "result", "outside the screen"},
        {{{"type", "key"}, {"key", "NOSUCHKEY"}, {"down", true}}, "error", "not a key"},
        {{{"type", "key"}, {"key", 0}, {"down", true}}, "error", "not a key"},
        {{{"type", "press"}, {"x", "ten"}}, "error", "needs x and y"},
        {{{"type", "teleport"}}, "error", "unknown message type"},
        {{{"type", "text"}, {"text", "a;"}}, "error", "cannot type"},
    };
    for (const auto& c : cases) {
        page.send(c.message);
        auto answer = page.nextOfType(c.type);
        EXPECT_NE(answer.dump().find(c.says), std::string::npos) << c.message.dump() << " -> " << answer.dump();
        if (c.type == "result") {
            EXPECT_FALSE(answer["ok"]) << answer.dump();
        }
    }
    page.socket().write(asio::buffer(std::string("not json")));
    EXPECT_NE(page.nextOfType("error").dump().find("not a message"), std::string::npos);

    page.send({{"type", "command"}, {"line", "echo still here"}, {"id", 8}});
    auto after = page.nextOfType("result");
    EXPECT_TRUE(after["ok"]);
}

TEST_F(ViewProtocolTest, AutomationEndpointRunsCommandsAndServesTheScreen) {
    const std::string token = "?token=" + view.token();
    auto ok = request(view.port(), http::verb::post, "/command" + token, view.host(), "battery 3500");
    ASSERT_EQ(ok.result(), http::status::ok);
    EXPECT_EQ(json::parse(ok.body())["ok"], true);
    auto status = request(view.port(), http::verb::post, "/command" + token, view.host(), "battery");
    EXPECT_NE(status.body().find("3500 mV"), std::string::npos) << status.body();
    auto failing = request(view.port(), http::verb::post, "/command" + token, view.host(), "expect log \"never\"");
    EXPECT_EQ(json::parse(failing.body())["ok"], false) << failing.body();

    auto png = request(view.port(), http::verb::get, "/screen.png" + token, view.host());
    ASSERT_EQ(png.result(), http::status::ok);
    EXPECT_EQ(png.body().substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(ViewProtocolTest, RefusesRequestsWithoutTheTokenOrFromElsewhere) {
    const std::string token = "?token=" + view.token();
    struct Case {
        const char* what;
        std::string target;
        std::string host;
        std::string origin;
    } cases[] = {
        {"no token", "/", view.host(), ""},
        {"a wrong token", "/?token=" + std::string(32, '0'), view.host(), ""},
        {"a foreign origin", "/" + token, view.host(), "http://example.com"},
        {"a foreign origin on this port", "/" + token, view.host(), "http://evil.test:" + std::to_string(view.port())},
        {"a foreign host", "/" + token, "attacker.example:" + std::to_string(view.port()), ""},
        {"the command endpoint without a token", "/command", view.host(), ""},
    };
    for (const auto& c : cases) {
        auto response = request(view.port(), http::verb::post, c.target, c.host, "start ProofApp", c.origin);
        EXPECT_EQ(response.result(), http::status::forbidden) << c.what;
    }
    auto page = request(view.port(), http::verb::get, "/" + token, view.host(), {}, "http://127.0.0.1:" + std::to_string(view.port()));
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_NE(page.body().find("<canvas id=\"screen\""), std::string::npos);

    // A WebSocket without the token is refused too.
    EXPECT_THROW(Page(view, "/ws"), boost::system::system_error);
}

TEST_F(ViewProtocolTest, MalformedAndHugeRequestsGetAClearError) {
    const std::string host = "Host: " + view.host() + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* status;
    } cases[] = {
        {"garbage", "NOT HTTP AT ALL\r\n\r\n", "400"},
        {"a huge header", "GET / HTTP/1.1\r\n" + host + "X-Big: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
        {"a huge body", "POST /command?token=" + view.token() + " HTTP/1.1\r\n" + host +
                            "Content-Length: 1000000\r\n\r\n" + std::string(70000, 'x'),
         "413"},
        {"two command lines", "POST /command?token=" + view.token() + " HTTP/1.1\r\n" + host +
                                  "Content-Length: 8\r\nConnection: close\r\n\r\nps\nps\nps",
         "400"},
    };
    for (const auto& c : cases) {
        const std::string answer = rawExchange(view.port(), c.bytes);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << answer.substr(0, 80);
    }
    // Cut off halfway: a request, and a WebSocket frame.
    {
        asio::io_context context;
        auto socket = connectTo(context, view.port());
        asio::write(socket, asio::buffer("GET /?token=" + view.token() + " HTTP/1.1\r\nHo"));
    }
    {
        Page page(view);
        page.nextFrame();
        const unsigned char halfFrame[] = {0x81, 0xFE, 0x01};  // a masked text frame, its length cut short
        asio::write(page.socket().next_layer(), asio::buffer(halfFrame));
    }
    // A WebSocket message above the limit closes only that page.
    Page bystander(view);
    bystander.nextFrame();
    {
        Page big(view);
        boost::system::error_code error;
        big.socket().write(asio::buffer(std::string(200000, ' ')), error);
        beast::flat_buffer buffer;
        while (!error) big.socket().read(buffer, error);
    }
    bystander.send({{"type", "command"}, {"line", "echo fine"}, {"id", 1}});
    EXPECT_TRUE(bystander.nextOfType("result")["ok"]);
}

TEST_F(ViewProtocolTest, APageThatNeverReadsSlowsNoOne) {
    Page stalled(view);  // never reads again
    Page watching(view);
    watching.nextFrame();
    // The screen changes as fast as a preview can make it change.
    std::atomic<bool> done{false};
    std::thread changes([&] {
        while (!done.load()) {
            view.controller().screenChanged();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        if (watching.next().frame) ++frames;
    }
    // The device answers while the stalled page's socket is full.
    auto answer = request(view.port(), http::verb::post, "/command?token=" + view.token(), view.host(), "ps");
    done.store(true);
    changes.join();
    EXPECT_GT(frames, 20);
    EXPECT_EQ(json::parse(answer.body())["ok"], true);
}

}  // namespace
}  // namespace sim::view
