/*
 * Gives the parser a cursor over one script's tokens, ending in an End token so lookahead never
 * runs off the list. On top of peek and next sit helpers that accept or demand punctuation,
 * keywords and block delimiters, read numbers through the expression evaluator with range checks,
 * and join strings. Every failure throws ScriptError at a token's location.
 */
#include "token_stream.h"

#include "expression.h"

namespace rc {

std::string describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::End: return "the end of the script";
        case TokenKind::String: return "string " + token.text;
        case TokenKind::Number: return "number " + token.text;
        default: return "'" + token.text + "'";
    }
}

// The End token takes the last token's location, so errors at the end point at the script's last
// line rather than an empty location.
TokenStream::TokenStream(TokenList tokens) : tokens_(std::move(tokens)) {
    Token end;
    end.kind = TokenKind::End;
    if (!tokens_.empty()) end.where = tokens_.back().where;
    tokens_.push_back(end);
}

const Token& TokenStream::peek(size_t ahead) const {
    size_t at = pos_ + ahead;
    // Looking past the end yields the End sentinel.
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

const Token& TokenStream::next() {
    const Token& t = peek();
    // Never advances past the End sentinel, so repeated calls at the end keep returning it.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
}

bool TokenStream::acceptPunct(std::string_view punct) {
    if (!peek().isPunct(punct)) return false;
    next();
    return true;
}

void TokenStream::expectPunct(std::string_view punct, std::string_view what) {
    if (!acceptPunct(punct)) fail("expected " + std::string(what) + ", found " + describe(peek()));
}

bool TokenStream::acceptKeyword(std::string_view word) {
    if (!peek().isKeyword(word)) return false;
    next();
    return true;
}

// Blocks may open with '{' or BEGIN and close with '}' or END, mixed freely.
bool TokenStream::atBlockStart() const { return peek().isPunct("{") || peek().isKeyword("BEGIN"); }
bool TokenStream::atBlockEnd() const { return peek().isPunct("}") || peek().isKeyword("END"); }

void TokenStream::expectBlockStart(std::string_view what) {
    if (!atBlockStart()) fail("expected BEGIN or '{' to open " + std::string(what) + ", found " + describe(peek()));
    next();
}

void TokenStream::fail(const std::string& message) const { failAt(peek(), message); }

void TokenStream::failAt(const Token& token, const std::string& message) const {
    throw ScriptError(token.where, message);
}

uint32_t TokenStream::number(std::string_view what, bool* isLong) {
    const Token& first = peek();
    // Only a token that can begin an expression reaches the evaluator; an identifier here is
    // reported as an undefined symbol.
    if (first.kind != TokenKind::Number && !first.isPunct("(") && !first.isPunct("-") && !first.isPunct("~") &&
        !first.isPunct("+")) {
        if (first.kind == TokenKind::Identifier)
            failAt(first, "undefined symbol '" + first.text + "' as " + std::string(what));
        failAt(first, "expected " + std::string(what) + ", found " + describe(first));
    }
    return static_cast<uint32_t>(evaluateExpression(*this, ExpressionMode::Resource, isLong));
}

int16_t TokenStream::signedShort(std::string_view what) {
    // Taken before the expression is consumed, so a range error points at the expression's first
    // token.
    const Token& at = peek();
    int32_t value = static_cast<int32_t>(number(what));
    if (value < -32768 || value > 32767)
        failAt(at, std::string(what) + " " + std::to_string(value) + " does not fit in 16 bits");
    return static_cast<int16_t>(value);
}

uint16_t TokenStream::word(std::string_view what) {
    const Token& at = peek();
    int32_t value = static_cast<int32_t>(number(what));
    // Accepts -32768 through 65535 so signed and unsigned spellings both fit: -1 and 65535 each
    // become 0xFFFF.
    if (value < -32768 || value > 65535)
        failAt(at, std::string(what) + " " + std::to_string(value) + " does not fit in 16 bits");
    return static_cast<uint16_t>(value);
}

std::u16string TokenStream::string(std::string_view what) {
    if (peek().kind != TokenKind::String)
        fail("expected " + std::string(what) + " (a string), found " + describe(peek()));
    // Adjacent string tokens are joined into one, using their UTF-16 form.
    std::u16string text;
    while (peek().kind == TokenKind::String) text += next().wide;
    return text;
}

}  // namespace rc
