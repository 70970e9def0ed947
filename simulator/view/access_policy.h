// Who may use the view: requests from this machine's own pages that carry the
// view's token. The token is random per run and comes in the printed URL; the
// page keeps it in a cookie too. A foreign Host (a DNS name rebound to this
// machine) or a foreign Origin (another site's page) is refused, so no other
// web page the developer visits can drive the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sim::view {

inline constexpr std::string_view kTokenCookie = "termsim_token";

class AccessPolicy {
public:
    AccessPolicy(std::string token, uint16_t port) : token_(std::move(token)), port_(port) {}

    // 32 hexadecimal digits from the system's random source.
    static std::string randomToken();

    const std::string& token() const { return token_; }
    uint16_t port() const { return port_; }

    // Why the request is refused, or nullopt when it may go on. target is the
    // request target with its query ("/screen.png?token=…"); absent headers are
    // empty.
    std::optional<std::string> refusal(std::string_view target, std::string_view host, std::string_view origin,
                                       std::string_view cookie) const;

private:
    bool localHost(std::string_view host) const;

    std::string token_;
    uint16_t port_;
};

// The value of a query parameter in a request target, percent-decoding not
// needed for the token's hexadecimal digits; nullopt when absent.
std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name);
// The value of a cookie in a Cookie header; nullopt when absent.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name);
// The target without its query.
std::string_view targetPath(std::string_view target);

}  // namespace sim::view
