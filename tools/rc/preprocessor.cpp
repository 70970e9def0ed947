#include "preprocessor.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "expression.h"
#include "token_stream.h"

namespace rc {

namespace fs = std::filesystem;

namespace {

// The script is depth 0 and each #include adds one, so includes may nest 32 deep before
// processFile throws.
constexpr int kMaxIncludeDepth = 32;
// Bounds on macro expansion, so that macros that grow at each level (or
// expand to nothing, ever more often) fail with an error instead of
// exhausting memory, the stack or time. A step is a token written or a macro
// expanded.
constexpr size_t kMaxExpansionDepth = 256;
// 2^18 is 262144 steps per expanded line.
constexpr size_t kMaxExpansionSteps = size_t{1} << 18;

struct LogicalLine {
    std::string text;
    int line;
};

// The extension is lower-cased first, so FOO.H also counts as a header.
bool isHeaderOnly(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".c" || ext == ".hpp";
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits a file into logical lines: continuation lines joined, comments removed
// (a comment may span lines), each line numbered by where it starts.
std::vector<LogicalLine> logicalLines(const std::string& content) {
    std::vector<std::string> physical;
    {
        std::string current;
        for (char c : content) {
            if (c == '\n') {
                // A CR before the LF is dropped, so CRLF files split like LF files.
                if (!current.empty() && current.back() == '\r') current.pop_back();
                physical.push_back(std::move(current));
                current.clear();
            } else {
                current += c;
            }
        }
        // A last line without a newline is kept; nothing is added for an empty tail after the
        // final newline.
        if (!current.empty()) physical.push_back(std::move(current));
    }

    std::vector<LogicalLine> lines;
    bool inBlockComment = false;
    for (size_t i = 0; i < physical.size(); ++i) {
        // Joined lines advance i, so each logical line takes the number of its first physical line
        // and the next one keeps its true number.
        int number = static_cast<int>(i) + 1;
        std::string raw = physical[i];
        // A trailing backslash joins the next physical line; on the last line it remains in the
        // text.
        while (!raw.empty() && raw.back() == '\\' && i + 1 < physical.size()) {
            raw.pop_back();
            raw += physical[++i];
        }
        std::string text;
        char quote = 0;
        for (size_t p = 0; p < raw.size(); ++p) {
            char c = raw[p];
            if (inBlockComment) {
                if (c == '*' && p + 1 < raw.size() && raw[p + 1] == '/') {
                    inBlockComment = false;
                    ++p;
                    text += ' ';
                }
                continue;
            }
            if (quote) {
                text += c;
                if (c == '\\' && p + 1 < raw.size()) text += raw[++p];
                else if (c == quote) quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                // An apostrophe inside a script's plain text is rare, but a C
                // header's character constants must not start a string.
                quote = c;
                text += c;
            } else if (c == '/' && p + 1 < raw.size() && raw[p + 1] == '/') {
                break;
            } else if (c == '/' && p + 1 < raw.size() && raw[p + 1] == '*') {
                inBlockComment = true;
                ++p;
            } else {
                text += c;
            }
        }
        lines.push_back({std::move(text), number});
    }
    return lines;
}

// ok reports whether the file could be opened.
std::string readFile(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

// RC_INVOKED is defined as 1 before anything else, so #ifdef RC_INVOKED holds in every script and
// header.
Preprocessor::Preprocessor(std::vector<fs::path> includeDirs) : includeDirs_(std::move(includeDirs)) {
    define("RC_INVOKED", "1");
}

// The value is tokenized with an empty location; defining the same name again replaces the earlier
// macro.
void Preprocessor::define(const std::string& name, const std::string& value) {
    Macro macro;
    SourceLocation where;
    macro.body = tokenizeLine(value, where);
    macros_[name] = std::move(macro);
}

TokenList Preprocessor::run(const fs::path& script) {
    output_.clear();
    // Only output_ is reset; macros, conditionals, the once-files and filesRead_ carry over
    // between calls.
    processFile(fs::absolute(script), SourceLocation{}, 0);
    return std::move(output_);
}

void Preprocessor::processFile(const fs::path& file, const SourceLocation& includedFrom, int depth) {
    // Depth is tested before opening, so files that include each other stop with an error at the
    // including line.
    if (depth > kMaxIncludeDepth) throw ScriptError(includedFrom, "files include each other too deeply");
    fs::path canonical = fs::weakly_canonical(file);
    if (onceFiles_.count(canonical)) return;
    bool ok = false;
    std::string content = readFile(file, ok);
    if (!ok) throw ScriptError(includedFrom, "cannot open '" + file.string() + "'");
    filesRead_.insert(canonical);

    auto name = std::make_shared<const std::string>(file.lexically_normal().string());
    SourceLocation fileStart{name, 1};
    // Either UTF-16 byte-order mark is refused, while a UTF-8 mark is stripped below.
    if (content.size() >= 2 &&
        ((content[0] == '\xFF' && content[1] == '\xFE') || (content[0] == '\xFE' && content[1] == '\xFF')))
        throw ScriptError(fileStart, "UTF-16 scripts are not read; save the file as UTF-8");
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);

    bool headerOnly = isHeaderOnly(file);
    // Any #if this file leaves open raises the stack above this mark and is reported after the
    // last line.
    size_t conditionalDepth = conditionals_.size();
    for (const LogicalLine& line : logicalLines(content)) {
        SourceLocation where{name, line.line};
        std::string text = trim(line.text);
        if (text.empty()) continue;
        if (text[0] == '#') {
            // Directives are seen even in inactive branches and in headers, since directive itself
            // keeps the conditional stack.
            directive(trim(text.substr(1)), where, headerOnly, file, depth);
            continue;
        }
        // Header text and lines in inactive branches are dropped; only their directives take
        // effect.
        if (headerOnly || !active()) continue;
        TokenList tokens = tokenizeLine(text, where);
        TokenList expanded = expand(tokens, where);
        output_.insert(output_.end(), expanded.begin(), expanded.end());
    }
    if (conditionals_.size() > conditionalDepth) throw ScriptError(conditionals_.back().where, "#if without #endif");
}

void Preprocessor::directive(const std::string& text, const SourceLocation& where, bool headerOnly,
                             const fs::path& file, int depth) {
    // The name is the run of leading letters, so "#include<x.h>" gives name include and rest
    // "<x.h>".
    size_t nameEnd = 0;
    while (nameEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[nameEnd]))) ++nameEnd;
    std::string name = text.substr(0, nameEnd);
    std::string rest = trim(text.substr(nameEnd));

    if (name == "ifdef" || name == "ifndef") {
        bool parent = active();
        // Only the first word after #ifdef is tested; anything after it is ignored.
        bool defined = macros_.count(trim(rest.substr(0, rest.find_first_of(" \t")))) > 0;
        bool value = name == "ifdef" ? defined : !defined;
        // taken records value even under an inactive parent; that is harmless because every later
        // branch also requires parentActive.
        conditionals_.push_back({parent, parent && value, value, false, where});
        return;
    }
    if (name == "if") {
        bool parent = active();
        // Inside an inactive region the condition is not evaluated, so its errors go unreported.
        bool value = parent && evaluateCondition(rest, where);
        conditionals_.push_back({parent, value, value, false, where});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals_.empty()) throw ScriptError(where, "#" + name + " without #if");
        Conditional& c = conditionals_.back();
        if (name == "endif") {
            conditionals_.pop_back();
            return;
        }
        if (c.sawElse) throw ScriptError(where, "#" + name + " after #else");
        if (name == "else") {
            c.sawElse = true;
            // Taking the group here keeps only the first true branch of an #if/#elif/#else group
            // active.
            c.active = c.parentActive && !c.taken;
            c.taken = true;
            return;
        }
        // Once a branch was taken or the parent is inactive, the #elif expression is not evaluated
        // at all.
        bool value = c.parentActive && !c.taken && evaluateCondition(rest, where);
        c.active = value;
        c.taken = c.taken || value;
        return;
    }
    // Every directive below acts only in an active branch.
    if (!active()) return;

    if (name == "define") {
        defineDirective(rest, where, headerOnly);
    } else if (name == "undef") {
        // The whole rest is taken as the name; erasing an unknown name does nothing.
        macros_.erase(rest);
    } else if (name == "include") {
        bool angle = !rest.empty() && rest[0] == '<';
        char close = angle ? '>' : '"';
        if (rest.empty() || (rest[0] != '<' && rest[0] != '"') || rest.find(close, 1) == std::string::npos)
            throw ScriptError(where, "#include expects \"file\" or <file>");
        std::string target = rest.substr(1, rest.find(close, 1) - 1);
        std::vector<fs::path> candidates;
        // A quoted include looks beside the including file first, then in includeDirs_ in order;
        // an angle include uses only includeDirs_.
        if (!angle) candidates.push_back(file.parent_path() / target);
        for (const auto& dir : includeDirs_) candidates.push_back(dir / target);
        for (const auto& candidate : candidates) {
            if (fs::is_regular_file(candidate)) {
                processFile(candidate, where, depth + 1);
                return;
            }
        }
        // A header's own <...> includes are the C library's: they carry
        // nothing a script uses.
        if (angle && headerOnly) return;
        throw ScriptError(where, "cannot find include file '" + target + "'");
    } else if (name == "pragma") {
        // Later includes of this file are skipped; its current processing goes on.
        if (trim(rest) == "once") onceFiles_.insert(fs::weakly_canonical(file));
    } else if (name == "error") {
        throw ScriptError(where, "#error " + rest);
    } else if (name == "line" || name.empty()) {
        // Line markers and a lone '#' change nothing here.
    } else if (!headerOnly) {
        // Unknown directives are errors only in scripts; headers may use ones this code does not
        // know.
        throw ScriptError(where, "unknown directive #" + name);
    }
}

// A function-like macro needs '(' right after the name: "#define F (x)" defines an object-like
// macro whose body is "(x)".
void Preprocessor::defineDirective(const std::string& rest, const SourceLocation& where, bool headerOnly) {
    size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_')) ++end;
    // end == 0 covers an empty rest or one that starts with punctuation; a leading digit is
    // refused too.
    if (end == 0 || std::isdigit(static_cast<unsigned char>(rest[0])))
        throw ScriptError(where, "#define without a name");
    std::string name = rest.substr(0, end);
    Macro macro;
    std::string body = rest.substr(end);
    if (!body.empty() && body[0] == '(') {
        macro.functionLike = true;
        size_t close = body.find(')');
        if (close == std::string::npos) throw ScriptError(where, "unterminated parameter list of macro " + name);
        std::string params = body.substr(1, close - 1);
        std::stringstream list(params);
        std::string param;
        // Parameters are split on commas and trimmed, empty ones dropped: "()" gives none and
        // "(a,,b)" gives two.
        while (std::getline(list, param, ',')) {
            param = trim(param);
            if (!param.empty()) macro.params.push_back(param);
        }
        body = body.substr(close + 1);
    }
    try {
        macro.body = tokenizeLine(trim(body), where);
    } catch (const ScriptError& error) {
        // A header may hold C that a script never needs; complain on use only.
        if (!headerOnly) throw;
        // The failure is kept and raised by expandInto only when the macro is used.
        macro.unusable = error.what();
    }
    macros_[name] = std::move(macro);
}

bool Preprocessor::evaluateCondition(const std::string& rest, const SourceLocation& where) const {
    TokenList raw = tokenizeLine(rest, where);
    // defined X and defined(X) are decided before any expansion.
    TokenList resolved;
    for (size_t i = 0; i < raw.size(); ++i) {
        // defined must be resolved before expansion, or its operand would be replaced by the
        // macro's body.
        if (raw[i].kind == TokenKind::Identifier && raw[i].text == "defined") {
            bool paren = i + 1 < raw.size() && raw[i + 1].isPunct("(");
            size_t nameAt = i + (paren ? 2 : 1);
            if (nameAt >= raw.size() || raw[nameAt].kind != TokenKind::Identifier)
                throw ScriptError(where, "'defined' needs a macro name");
            // The 'defined' token itself becomes the number 1 or 0, keeping its location.
            Token value = raw[i];
            value.kind = TokenKind::Number;
            value.value = macros_.count(raw[nameAt].text) ? 1 : 0;
            resolved.push_back(value);
            i = nameAt;
            if (paren) {
                if (i + 1 >= raw.size() || !raw[i + 1].isPunct(")")) throw ScriptError(where, "'defined(' without ')'");
                ++i;
            }
            continue;
        }
        resolved.push_back(raw[i]);
    }
    // Identifiers left after expansion stay identifiers, which Condition mode evaluates as 0.
    TokenStream stream(expand(resolved, where));
    if (stream.atEnd()) throw ScriptError(where, "#if without a condition");
    int64_t value = evaluateExpression(stream, ExpressionMode::Condition);
    // Tokens after a complete expression are an error, as in "#if 1 2".
    if (!stream.atEnd()) stream.fail("unexpected " + describe(stream.peek()) + " in a condition");
    return value != 0;
}

// expanding holds the macros being expanded around the current position, so a macro that names
// itself is copied out instead of recursing.
TokenList Preprocessor::expand(const TokenList& tokens, const SourceLocation& where) const {
    TokenList out;
    std::set<std::string> expanding;
    size_t pos = 0, steps = 0;
    expandInto(tokens, pos, out, expanding, steps, where);
    return out;
}

void Preprocessor::expandInto(const TokenList& tokens, size_t& pos, TokenList& out, std::set<std::string>& expanding,
                              size_t& steps, const SourceLocation& where) const {
    while (pos < tokens.size()) {
        // steps is shared through every recursive call for the line, so the limit bounds total
        // work rather than one macro.
        if (++steps > kMaxExpansionSteps)
            throw ScriptError(where,
                              "a line expands to more than " + std::to_string(kMaxExpansionSteps) +
                                  " tokens and macro uses");
        const Token& t = tokens[pos];
        auto found = t.kind == TokenKind::Identifier ? macros_.find(t.text) : macros_.end();
        if (found == macros_.end() || expanding.count(t.text)) {
            Token copy = t;
            // Output tokens take the location of the line being expanded, not of the macro's
            // definition.
            copy.where = where;
            out.push_back(std::move(copy));
            ++pos;
            continue;
        }
        const Macro& macro = found->second;
        if (expanding.size() >= kMaxExpansionDepth) throw ScriptError(where, "macros nest too deeply at " + t.text);
        if (!macro.unusable.empty())
            throw ScriptError(where, "macro " + t.text + " cannot be used here: " + macro.unusable);
        TokenList replacement;
        if (!macro.functionLike) {
            replacement = macro.body;
            ++pos;
        } else {
            // A function-like macro name not followed by '(' is output as a plain identifier.
            if (pos + 1 >= tokens.size() || !tokens[pos + 1].isPunct("(")) {  // the name alone
                Token copy = t;
                copy.where = where;
                out.push_back(std::move(copy));
                ++pos;
                continue;
            }
            pos += 2;
            std::vector<TokenList> args(1);
            int nesting = 0;
            // nesting counts inner parentheses so their commas stay in one argument: F((a,b),c)
            // gives the arguments "(a,b)" and "c".
            for (;; ++pos) {
                if (pos >= tokens.size()) throw ScriptError(where, "unterminated arguments of macro " + t.text);
                const Token& a = tokens[pos];
                if (a.isPunct("(")) ++nesting;
                if (a.isPunct(")") && nesting-- == 0) break;
                if (a.isPunct(",") && nesting == 0) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(a);
            }
            ++pos;
            // F() counts as no arguments only for a macro without parameters; with one parameter
            // it is a single empty argument.
            if (args.size() == 1 && args[0].empty() && macro.params.empty()) args.clear();
            if (args.size() != macro.params.size())
                throw ScriptError(where,
                                  "macro " + t.text + " takes " + std::to_string(macro.params.size()) +
                                      " arguments, given " + std::to_string(args.size()));
            // Parameters are replaced by the raw argument tokens; those are expanded afterwards,
            // as part of the replacement.
            for (const Token& b : macro.body) {
                size_t index = 0;
                while (index < macro.params.size() &&
                       !(b.kind == TokenKind::Identifier && b.text == macro.params[index]))
                    ++index;
                if (index < macro.params.size()) {
                    replacement.insert(replacement.end(), args[index].begin(), args[index].end());
                } else {
                    replacement.push_back(b);
                }
            }
        }
        // The name is blocked only while its replacement is rescanned, and that rescan sees only
        // the replacement, not the tokens after it.
        expanding.insert(t.text);
        size_t inner = 0;
        expandInto(replacement, inner, out, expanding, steps, where);
        expanding.erase(t.text);
    }
}

// Backslashes become slashes; a relative name is tried beside the file that named it, then in each
// include folder in order.
fs::path Preprocessor::findDataFile(const std::string& name, const SourceLocation& where) {
    std::string portable = name;
    for (char& c : portable)
        if (c == '\\') c = '/';
    std::vector<fs::path> candidates;
    if (fs::path(portable).is_absolute()) {
        candidates.push_back(portable);
    } else {
        if (where.file) candidates.push_back(fs::path(*where.file).parent_path() / portable);
        for (const auto& dir : includeDirs_) candidates.push_back(dir / portable);
    }
    for (const auto& candidate : candidates) {
        if (fs::is_regular_file(candidate)) {
            // The found file is recorded with the other files the script read.
            filesRead_.insert(fs::weakly_canonical(candidate));
            return candidate;
        }
    }
    throw ScriptError(where, "cannot find file '" + name + "'");
}

}  // namespace rc
