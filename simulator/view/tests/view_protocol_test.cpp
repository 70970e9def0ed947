// The view's server through real sockets: a page's WebSocket gets frames and
// drives the device, the automation endpoint answers, and what is refused or
// malformed gets a clear answer without disturbing anyone else.
#include <gtest/gtest.h>

#include "simulator/view/tests/view_client.h"

namespace sim::view {
namespace {

using namespace sim::view::testing;  // asio, beast, http, websocket, tcp, json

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
    auto changed =
        page.until([&](const Page::Message& m) { return m.frame && m.bytes.substr(16) != first.bytes.substr(16); });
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
    auto page = request(view.port(), http::verb::get, "/" + token, view.host(), {},
                        "http://127.0.0.1:" + std::to_string(view.port()));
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
        {"a huge body",
         "POST /command?token=" + view.token() + " HTTP/1.1\r\n" + host + "Content-Length: 1000000\r\n\r\n" +
             std::string(70000, 'x'),
         "413"},
        {"two command lines",
         "POST /command?token=" + view.token() + " HTTP/1.1\r\n" + host +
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

TEST_F(ViewProtocolTest, APageThatNeverReadsWhileThePreviewRunsSlowsNoOne) {
    const std::string command = "/command?token=" + view.token();
    ASSERT_EQ(json::parse(request(view.port(), http::verb::post, command, view.host(), "start CamApp").body())["ok"],
              true);
    Page stalled(view);  // never reads again; a small window fills at once
    const int window = 4096;
    setsockopt(stalled.socket().next_layer().native_handle(), SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    Page watching(view);
    watching.nextFrame();
    // The preview (15 frames a second) reaches the page that reads, and the
    // device answers, while the stalled page's socket is full. A sanitized
    // build on a busy host is slow to start the preview (the camera makes its
    // scene at open), so the wait is generous; frames stop coming only if the
    // stalled page holds the device up.
#ifdef __SANITIZE_THREAD__
    const int wanted = 3;  // ThreadSanitizer slows every synchronised step of the preview many times over
#else
    const int wanted = 15;
#endif
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (frames < wanted && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        if (watching.next().frame) ++frames;
    }
    EXPECT_GE(frames, wanted);
    auto answer = request(view.port(), http::verb::post, command, view.host(), "expect running CamApp");
    EXPECT_EQ(json::parse(answer.body())["ok"], true) << answer.body();
    // Closed as a person closes it, so the camera is closed and its objects freed.
    for (const char* line : {"post Camera WM_CLOSE 0 0", "wait exit CamApp"}) {
        answer = request(view.port(), http::verb::post, command, view.host(), line);
        EXPECT_EQ(json::parse(answer.body())["ok"], true) << line << ": " << answer.body();
    }
}

}  // namespace
}  // namespace sim::view
