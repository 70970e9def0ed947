#include "simulator/view/view_server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <deque>
#include <map>
#include <system_error>
#include <thread>

namespace sim::view {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// A missing header gives an empty view, which the access check receives as it is.
std::string_view headerOf(const Request& request, http::field field) {
    auto found = request.find(field);
    if (found == request.end()) return {};
    return {found->value().data(), found->value().size()};
}

// Every answer takes the request's HTTP version and keep-alive, is marked not to be stored, and
// gets its Content-Length from prepare_payload.
Response textResponse(const Request& request, http::status status, std::string body,
                      std::string_view contentType = "text/plain; charset=utf-8") {
    Response response{status, request.version()};
    response.set(http::field::server, "termsim");
    response.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

}  // namespace

class WebSocketSession;

class ViewServer::Impl {
public:
    // Member order matters here. listen runs in access_'s initializer and uses acceptor_, which is
    // declared, and so built, before access_. The AccessPolicy thus gets the port actually bound.
    Impl(ServerHandler& handler, uint16_t port, ServerLimits limits)
        : handler_(handler),
          limits_(limits),
          acceptor_(context_),
          signals_(context_, SIGINT, SIGTERM),
          access_(AccessPolicy::randomToken(), listen(port)) {}

    ServerHandler& handler() { return handler_; }
    const ServerLimits& limits() const { return limits_; }
    const AccessPolicy& access() const { return access_; }
    asio::io_context& context() { return context_; }

    void start() {
        accept();
        // SIGINT or SIGTERM becomes handler_.interrupted(); a cancelled wait, which arrives with
        // an error, does nothing.
        signals_.async_wait([this](const boost::system::error_code& error, int) {
            if (!error) handler_.interrupted();
        });
        // Every handler of the server runs on this one thread.
        thread_ = std::thread([this] { context_.run(); });
    }

    void stop() {
        // A server never started, or already stopped, has no thread to join, so the destructor's
        // call after an explicit stop returns here.
        if (!thread_.joinable()) return;
        // Closing the acceptor, the signals and every page happens on the server's thread, where
        // the sessions are used.
        asio::post(context_, [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            signals_.cancel(ignored);
            closeAll();
        });
        // Connections still writing get a moment to close; then everything ends.
        stopTimer_ = std::thread([this] {
            std::unique_lock lock(stopMutex_);
            stopped_.wait_for(lock, std::chrono::seconds(2), [this] { return !running_; });
            context_.stop();
        });
        // run() returns once no work is left, or when the timer stops the context.
        thread_.join();
        {
            std::lock_guard lock(stopMutex_);
            // Clearing running_ under the mutex and notifying lets the timer thread end at once
            // instead of waiting out its 2 seconds.
            running_ = false;
        }
        stopped_.notify_all();
        stopTimer_.join();
    }

    // Thread: the server's.
    ClientId join(const std::shared_ptr<WebSocketSession>& session) {
        // Ids start at 1 and only count up, so a message meant for a page that left cannot reach a
        // newer one.
        const ClientId id = nextClient_++;
        sessions_[id] = session;
        // clients_ mirrors the map's size atomically, because clientCount is called from other
        // threads.
        clients_.fetch_add(1);
        return id;
    }
    void leave(ClientId id) {
        // Only an id still in the map is counted down, so leaving twice does not lower the count
        // twice.
        if (sessions_.erase(id)) clients_.fetch_sub(1);
    }
    template <typename Work>
    void forClient(ClientId id, Work work);
    template <typename Work>
    void forEveryClient(Work work);
    void closeAll();

    size_t clientCount() const { return clients_.load(); }

private:
    uint16_t listen(uint16_t port) {
        // Only the loopback address is bound. Given port 0, the system picks a free port, and the
        // bound port is returned either way.
        const tcp::endpoint endpoint{asio::ip::make_address("127.0.0.1"), port};
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        return acceptor_.local_endpoint().port();
    }

    void accept();

    ServerHandler& handler_;
    ServerLimits limits_;
    // The concurrency hint of 1 matches the single thread that runs the context.
    asio::io_context context_{1};
    tcp::acceptor acceptor_;
    asio::signal_set signals_;
    AccessPolicy access_;
    std::thread thread_;
    std::thread stopTimer_;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool running_ = true;
    // Sessions are held weakly: each one lives through its own pending operations, and lock()
    // skips one whose last handler has ended.
    std::map<ClientId, std::weak_ptr<WebSocketSession>> sessions_;
    ClientId nextClient_ = 1;
    std::atomic<size_t> clients_{0};
};

// One page's WebSocket. Writes go out one at a time: queued text messages
// first, then the newest frame; a frame that a newer one replaced before it
// went out is dropped.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
public:
    WebSocketSession(ViewServer::Impl& server, tcp::socket socket) : server_(server), socket_(std::move(socket)) {}

    void accept(Request request) {
        // read_message_max caps each incoming message. A larger one fails this session's read,
        // which ends only this page.
        socket_.read_message_max(server_.limits().messageBytes);
        socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // The client joins only after the handshake succeeds, so a failed upgrade is never counted
        // or passed to the handler.
        socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error) return;
            self->id_ = self->server_.join(self);
            self->joined_ = true;
            // clientJoined runs before the first read, so the new page's first frame is queued
            // before any of its messages are handled.
            self->server_.handler().clientJoined(self->id_);
            self->read();
        });
    }

    void queueText(std::string text) {
        if (closing_) return;
        // queuedBytes_ counts text not yet handed to a write. Once it passes queuedTextBytes, the
        // page is closed instead of queuing more.
        queuedBytes_ += text.size();
        if (queuedBytes_ > server_.limits().queuedTextBytes) {
            // It does not read: keeping its messages would grow without end.
            close(websocket::close_code::policy_error, "the page does not read its messages");
            return;
        }
        texts_.push_back(std::make_shared<const std::string>(std::move(text)));
        write();
    }

    void queueFrame(std::shared_ptr<const std::string> frame) {
        if (closing_) return;
        // Frames are not queued: only the newest waits, so a slow page skips frames instead of
        // falling behind, and each session holds at most one waiting frame.
        frame_ = std::move(frame);
        write();
    }

    void close(websocket::close_code code, const char* reason) {
        if (closing_) return;
        closing_ = true;
        texts_.clear();
        frame_.reset();
        if (writing_) {
            // The pending write cannot be followed by a close frame; cutting
            // the connection ends it.
            beast::error_code ignored;
            // Closing the TCP socket aborts the pending write, whose handler then sees an error.
            beast::get_lowest_layer(socket_).socket().close(ignored);
            return;
        }
        // The handler's captured pointer keeps the session alive until the close handshake ends.
        socket_.async_close(websocket::close_reason(code, reason), [self = shared_from_this()](beast::error_code) {});
    }

private:
    void read() {
        socket_.async_read(buffer_,
                           [self = shared_from_this()](beast::error_code error, size_t) { self->onRead(error); });
    }

    void onRead(beast::error_code error) {
        // Any read error, such as the page closing, a timeout or an oversized message, removes the
        // client.
        if (error) {
            finish();
            return;
        }
        std::string text = beast::buffers_to_string(buffer_.data());
        // The buffer is emptied so the next message starts from nothing.
        buffer_.consume(buffer_.size());
        // A binary message gets an error answer and is otherwise ignored.
        if (!socket_.got_text()) {
            queueText(R"({"type":"error","message":"the view reads text messages only"})");
        } else {
            server_.handler().clientMessage(id_, std::move(text));
        }
        // The next read starts only after the handler returns, so each page's messages are handled
        // in the order they came.
        read();
    }

    void write() {
        // Beast's stream allows one outstanding async_write at a time, so later messages wait in
        // texts_ or frame_ until the current write ends.
        if (writing_ || closing_) return;
        std::shared_ptr<const std::string> next;
        bool text = true;
        // Text goes first, so results and status are not held behind frames; a frame waits until
        // the text queue is empty.
        if (!texts_.empty()) {
            next = std::move(texts_.front());
            texts_.pop_front();
            queuedBytes_ -= next->size();
        } else if (frame_) {
            next = std::move(frame_);
            text = false;
        } else {
            return;
        }
        writing_ = true;
        socket_.text(text);
        // next is captured so its buffer lives through the write after texts_ or frame_ has let go
        // of it.
        socket_.async_write(asio::buffer(*next), [self = shared_from_this(), next](beast::error_code error, size_t) {
            self->writing_ = false;
            if (error) {
                // After a write error the session stops writing, and queueText and queueFrame drop
                // what they are given.
                self->closing_ = true;
                return;
            }
            self->write();
        });
    }

    void finish() {
        // joined_ makes finish act once, and not at all for a session whose handshake failed.
        if (!joined_) return;
        joined_ = false;
        server_.leave(id_);
        server_.handler().clientLeft(id_);
    }

    ViewServer::Impl& server_;
    websocket::stream<beast::tcp_stream> socket_;
    beast::flat_buffer buffer_;
    ClientId id_ = 0;
    bool joined_ = false;
    bool writing_ = false;
    bool closing_ = false;
    std::deque<std::shared_ptr<const std::string>> texts_;
    size_t queuedBytes_ = 0;
    std::shared_ptr<const std::string> frame_;
};

template <typename Work>
void ViewServer::Impl::forClient(ClientId id, Work work) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    if (auto session = found->second.lock()) work(*session);
}

template <typename Work>
void ViewServer::Impl::forEveryClient(Work work) {
    for (auto& [id, weak] : sessions_)
        if (auto session = weak.lock()) work(*session);
}

void ViewServer::Impl::closeAll() {
    // going_away tells each page that the view is ending.
    forEveryClient([](WebSocketSession& session) { session.close(websocket::close_code::going_away, "termsim ends"); });
}

// One HTTP connection: requests one after another, until it upgrades to a
// WebSocket or closes.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(ViewServer::Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

    void read() {
        // A request_parser serves one message, so each request gets a fresh parser with the header
        // and body limits set again.
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(server_.limits().headerBytes));
        parser_->body_limit(server_.limits().bodyBytes);
        // Each request must be read within requestTimeout; one cut off halfway ends in a timeout
        // and is closed without an answer.
        stream_.expires_after(server_.limits().requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, size_t) { self->onRead(error); });
    }

private:
    void onRead(beast::error_code error) {
        // These errors mean the peer left or the wait ran out, so the connection closes without an
        // answer.
        if (error == http::error::end_of_stream || error == beast::error::timeout ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted) {
            close();
            return;
        }
        if (error) {
            // Answer what can be answered; the connection is not reused.
            http::status status = http::status::bad_request;
            // Other parse failures get an answer: a body over bodyBytes gets 413, a header over
            // headerBytes gets 431, and anything else gets 400, as "NOT HTTP AT ALL" does.
            if (error == http::error::body_limit) status = http::status::payload_too_large;
            if (error == http::error::header_limit) status = http::status::request_header_fields_too_large;
            // No request was parsed, so an empty one gives the answer HTTP/1.1 and keep_alive
            // false, and the connection closes after the write.
            Request request;
            request.version(11);
            request.keep_alive(false);
            send(textResponse(request, status, "bad request: " + error.message() + "\n"));
            return;
        }
        // release hands over the parsed request; the next read installs a new parser.
        handle(parser_->release());
    }

    void handle(Request request) {
        const std::string_view target(request.target().data(), request.target().size());
        // Every request, upgrades included, passes the access check on target, Host, Origin and
        // cookie first. A refusal is answered 403 with its reason, and the connection closes.
        if (auto refusal = server_.access().refusal(target, headerOf(request, http::field::host),
                                                    headerOf(request, http::field::origin),
                                                    headerOf(request, http::field::cookie))) {
            request.keep_alive(false);
            send(textResponse(request, http::status::forbidden, "forbidden: " + *refusal + "\n"));
            return;
        }
        const std::string_view path = targetPath(target);
        // An upgrade is accepted only at /ws. The HTTP session gives its socket away and ends once
        // nothing refers to it.
        if (websocket::is_upgrade(request)) {
            if (path != "/ws") {
                send(textResponse(request, http::status::not_found, "no WebSocket at " + std::string(path) + "\n"));
                return;
            }
            // The HTTP timeout is turned off because the WebSocket stream sets its own.
            stream_.expires_never();
            auto session = std::make_shared<WebSocketSession>(server_, stream_.release_socket());
            session->accept(std::move(request));
            return;
        }
        if (path == "/command") {
            // /command takes only POST, with the command line as the body; every other path takes
            // only GET.
            if (request.method() != http::verb::post) {
                send(textResponse(request, http::status::method_not_allowed, "POST a command line to /command\n"));
                return;
            }
            runCommand(std::move(request));
            return;
        }
        if (request.method() != http::verb::get) {
            send(textResponse(request, http::status::method_not_allowed, "only GET here\n"));
            return;
        }
        if (path == "/screen.png") {
            auto png = server_.handler().screenPng();
            // The PNG bytes go out as a string body with type image/png.
            send(textResponse(request, http::status::ok, std::string(png.begin(), png.end()), "image/png"));
            return;
        }
        if (auto file = server_.handler().pageFile(path)) {
            Response response = textResponse(request, http::status::ok, std::string(file->body), file->contentType);
            // The page's own requests then carry the token without repeating it.
            response.set(http::field::set_cookie,
                         std::string(kTokenCookie) + "=" + server_.access().token() +
                             "; Path=/; HttpOnly; SameSite=Strict");
            response.set("Content-Security-Policy",
                         "default-src 'self'; img-src 'self' blob: data:; connect-src 'self' ws://127.0.0.1:" +
                             std::to_string(server_.access().port()) +
                             " ws://localhost:" + std::to_string(server_.access().port()));
            send(std::move(response));
            return;
        }
        send(textResponse(request, http::status::not_found, "not found: " + std::string(path) + "\n"));
    }

    void runCommand(Request request) {
        // Trailing CR and LF are stripped, so "ps\r\n" runs "ps". A newline still inside, as in
        // "ps\nps\nps", is refused with 400.
        std::string line = request.body();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.find('\n') != std::string::npos) {
            send(textResponse(request, http::status::bad_request, "one command line only\n"));
            return;
        }
        auto self = shared_from_this();
        // The request is kept because the later answer needs its version and keep-alive.
        auto pending = std::make_shared<Request>(std::move(request));
        // The reply arrives on whatever thread ran the command, so it is posted back onto this
        // stream's executor before the response is written. self keeps the session alive while it
        // waits.
        server_.handler().command(std::move(line), [self, pending](std::string json) {
            asio::post(self->stream_.get_executor(), [self, pending, json = std::move(json)]() mutable {
                self->send(textResponse(*pending, http::status::ok, std::move(json), "application/json"));
            });
        });
    }

    void send(Response response) {
        // The response is shared into the handler so that it outlives async_write.
        auto shared = std::make_shared<Response>(std::move(response));
        // The write also has requestTimeout to finish.
        stream_.expires_after(server_.limits().requestTimeout);
        http::async_write(stream_, *shared, [self = shared_from_this(), shared](beast::error_code error, size_t) {
            // A failed write, or an answer without keep-alive, closes the connection; otherwise
            // the next request is read.
            if (error || !shared->keep_alive()) {
                self->close();
                return;
            }
            self->read();
        });
    }

    void close() {
        beast::error_code ignored;
        // Shutting down the sending side first lets the peer see the end of the answer before the
        // socket closes.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    ViewServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

void ViewServer::Impl::accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        // Accepting stops once stop has closed the acceptor. Any other accept error is skipped and
        // the next accept starts.
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
        // The HttpSession keeps itself alive through its pending read.
        if (!error) std::make_shared<HttpSession>(*this, std::move(socket))->read();
        accept();
    });
}

ViewServer::ViewServer(ServerHandler& handler, uint16_t port, ServerLimits limits)
    : impl_(std::make_unique<Impl>(handler, port, limits)) {}

ViewServer::~ViewServer() { stop(); }

const AccessPolicy& ViewServer::access() const { return impl_->access(); }

std::string ViewServer::url() const {
    // The URL carries the token, so opening it passes the access check, and the page's answer sets
    // the token cookie.
    return "http://127.0.0.1:" + std::to_string(port()) + "/?token=" + access().token();
}

void ViewServer::start() { impl_->start(); }
void ViewServer::stop() { impl_->stop(); }

void ViewServer::sendText(ClientId client, std::string text) {
    // Each public send posts onto the server's thread, so these may be called from any thread; a
    // client that has left is skipped.
    asio::post(impl_->context(), [impl = impl_.get(), client, text = std::move(text)]() mutable {
        impl->forClient(client, [&](WebSocketSession& session) { session.queueText(std::move(text)); });
    });
}

void ViewServer::broadcastText(std::string text) {
    asio::post(impl_->context(), [impl = impl_.get(), text = std::move(text)] {
        // The text is copied into each page's queue.
        impl->forEveryClient([&](WebSocketSession& session) { session.queueText(text); });
    });
}

void ViewServer::broadcastFrame(std::shared_ptr<const std::string> frame) {
    // All pages share the one frame buffer instead of copying it.
    asio::post(impl_->context(), [impl = impl_.get(), frame = std::move(frame)] {
        impl->forEveryClient([&](WebSocketSession& session) { session.queueFrame(frame); });
    });
}

void ViewServer::sendFrame(ClientId client, std::shared_ptr<const std::string> frame) {
    asio::post(impl_->context(), [impl = impl_.get(), client, frame = std::move(frame)] {
        impl->forClient(client, [&](WebSocketSession& session) { session.queueFrame(frame); });
    });
}

// Runs work on the server's thread, as screenChanged does for pushFrame.
void ViewServer::post(std::function<void()> work) { asio::post(impl_->context(), std::move(work)); }

// The count is read from an atomic, so any thread may call this.
size_t ViewServer::clientCount() const { return impl_->clientCount(); }

}  // namespace sim::view
