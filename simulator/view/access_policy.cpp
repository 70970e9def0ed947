/*
 * Decides whether an HTTP request may reach the view. refusal checks the Host, then any Origin,
 * then the token, and returns the first reason that fails. The token is taken from the target's
 * query, or else from the cookie. The parsers return string_views into the caller's text, which
 * must outlive them.
 */
#include "simulator/view/access_policy.h"

#include <cstdio>
#include <random>

namespace sim::view {
namespace {

// Strips spaces only, not tabs.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Compares without stopping at the first difference, so the time a refusal
// takes says nothing about how much of the token was right.
bool sameSecret(std::string_view given, std::string_view secret) {
    // Unequal lengths return at once; only equal lengths run the full loop.
    if (given.size() != secret.size()) return false;
    unsigned char difference = 0;
    // Each byte pair's XOR is OR'ed in, so any differing bit anywhere leaves difference nonzero.
    for (size_t i = 0; i < secret.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

}  // namespace

// Four 32-bit draws, each zero-padded to 8 hex digits, give 32 digits; part holds 8 digits plus
// the terminator.
std::string AccessPolicy::randomToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

bool AccessPolicy::localHost(std::string_view host) const {
    const std::string port = ":" + std::to_string(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

std::optional<std::string> AccessPolicy::refusal(std::string_view target, std::string_view host,
                                                 std::string_view origin, std::string_view cookie) const {
    if (!localHost(host)) return "the Host must be 127.0.0.1:" + std::to_string(port_);
    if (!origin.empty()) {
        constexpr std::string_view kScheme = "http://";
        if (!origin.starts_with(kScheme) || !localHost(origin.substr(kScheme.size())))
            return "requests from other sites' pages are refused";
    }
    // The query wins over the cookie. A bare "?token" yields an empty value, which fails the
    // comparison instead of falling back.
    auto given = queryParameter(target, "token");
    if (!given) given = cookieValue(cookie, kTokenCookie);
    if (!given) return std::string("the view's token is missing (open the URL termsim printed)");
    if (!sameSecret(*given, token_)) return std::string("the view's token is wrong (open the URL termsim printed)");
    return std::nullopt;
}

// Pairs are split on '&' and the first name match wins: "/a?x=1&token=ab" gives "ab".
std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name) {
    const size_t question = target.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
        const size_t equals = pair.find('=');
        // A pair without '=' is compared whole as the name.
        if (pair.substr(0, equals) != name) continue;
        return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
    return std::nullopt;
}

std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const size_t end = header.find(';');
        std::string_view pair = trimmed(header.substr(0, end));
        header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
        const size_t equals = pair.find('=');
        // Pairs without '=' are skipped; "a=1; termsim_token = ff" gives "ff".
        if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == name)
            return trimmed(pair.substr(equals + 1));
    }
    return std::nullopt;
}

// Without '?', find returns npos and the whole target is kept.
std::string_view targetPath(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace sim::view
