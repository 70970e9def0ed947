/*
 * Evaluates one integer expression from a TokenStream by precedence climbing and returns its
 * 64-bit value. evaluateExpression builds an Evaluator: conditional() handles the ?: level,
 * binary() folds kBinary operators at or above a minimum precedence, and unary() reads prefix
 * operators, parentheses, numbers and names. The ExpressionMode decides what is accepted:
 * comparisons, logical operators, ! and ?: only in Condition mode, and | never in StyleTerm mode.
 * Errors go through the stream's fail and failAt, and a Nesting guard counts recursion against
 * kMaxNesting.
 */
#include "expression.h"

#include <limits>
#include <string>

#include "token_stream.h"

namespace rc {

namespace {

struct BinaryOperator {
    const char* text;
    int precedence;  // higher binds tighter
    // When true, binaryAt ignores the operator outside Condition mode, so a token such as '=='
    // ends the expression there instead of being applied.
    bool conditionOnly;
};

// Operators sharing a precedence associate to the left because binary parses the right operand at
// precedence + 1: 8 - 3 - 2 becomes (8 - 3) - 2 = 3.
const BinaryOperator kBinary[] = {
    {"||", 1, true},  {"&&", 2, true}, {"|", 3, false}, {"^", 4, false},  {"&", 5, false},  {"==", 6, true},
    {"!=", 6, true},  {"<", 7, true},  {">", 7, true},  {"<=", 7, true},  {">=", 7, true},  {"<<", 8, false},
    {">>", 8, false}, {"+", 9, false}, {"-", 9, false}, {"*", 10, false}, {"/", 10, false}, {"%", 10, false},
};

// Deeper nesting than any script needs is refused before it exhausts the stack.
constexpr int kMaxNesting = 512;

class Evaluator {
public:
    Evaluator(TokenStream& in, ExpressionMode mode) : in_(in), mode_(mode) {}

    // Both branches of ?: are parsed and evaluated before the condition picks one, so an error
    // such as division by zero in the untaken branch still fails.
    int64_t conditional() {
        Nesting nesting(*this);
        int64_t value = binary(1);
        if (mode_ == ExpressionMode::Condition && in_.acceptPunct("?")) {
            int64_t whenTrue = conditional();
            in_.expectPunct(":", "':' of a conditional expression");
            int64_t whenFalse = conditional();
            return value ? whenTrue : whenFalse;
        }
        return value;
    }

    bool sawLong = false;

private:
    // Counts the evaluator's recursion; the script's parentheses and unary
    // operators drive it.
    class Nesting {
    public:
        explicit Nesting(Evaluator& e) : e_(e) {
            if (++e_.depth_ > kMaxNesting) e_.in_.fail("expression nested too deeply");
        }
        ~Nesting() { --e_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Evaluator& e_;
    };

    // The result of + - * / % and unary -, or an error where it does not fit
    // in 64 bits.
    int64_t checked(const Token& op, bool overflowed, int64_t value) {
        if (overflowed) in_.failAt(op, "arithmetic overflow in '" + op.text + "'");
        return value;
    }

    const BinaryOperator* binaryAt() const {
        const Token& t = in_.peek();
        if (t.kind != TokenKind::Punct) return nullptr;
        // Returning null here leaves '|' in the stream for the caller instead of treating it as
        // bitwise or.
        if (mode_ == ExpressionMode::StyleTerm && t.text == "|") return nullptr;
        for (const auto& op : kBinary)
            if (t.text == op.text && (!op.conditionOnly || mode_ == ExpressionMode::Condition)) return &op;
        return nullptr;
    }

    int64_t binary(int minPrecedence) {
        int64_t left = unary();
        for (;;) {
            const BinaryOperator* op = binaryAt();
            if (!op || op->precedence < minPrecedence) return left;
            // The operator is kept by value so that apply can still report an error at it after
            // the right operand has been read.
            Token opToken = in_.next();
            int64_t right = binary(op->precedence + 1);
            left = apply(opToken, left, right);
        }
    }

    int64_t apply(const Token& op, int64_t a, int64_t b) {
        const std::string& o = op.text;
        // This zero test comes before any operator is matched, so it covers both / and %.
        if ((o == "/" || o == "%") && b == 0) in_.failAt(op, "division by zero");
        // Both operands are already evaluated, so || and && do not short-circuit; each yields 0 or
        // 1.
        if (o == "||") return a || b;
        if (o == "&&") return a && b;
        if (o == "|") return a | b;
        if (o == "^") return a ^ b;
        if (o == "&") return a & b;
        if (o == "==") return a == b;
        if (o == "!=") return a != b;
        if (o == "<") return a < b;
        if (o == ">") return a > b;
        if (o == "<=") return a <= b;
        if (o == ">=") return a >= b;
        // A shift count outside 0..62 yields 0: 1 << 63 gives 0, while 1 << 3 gives 8.
        if (o == "<<") return b >= 0 && b < 63 ? a << b : 0;
        if (o == ">>") return b >= 0 && b < 63 ? a >> b : 0;
        int64_t result = 0;
        bool overflowed = false;
        // These compiler builtins store the wrapped result and return whether the exact value fell
        // outside int64_t; checked turns that into an error.
        if (o == "+") overflowed = __builtin_add_overflow(a, b, &result);
        else if (o == "-") overflowed = __builtin_sub_overflow(a, b, &result);
        else if (o == "*") overflowed = __builtin_mul_overflow(a, b, &result);
        else if (a == std::numeric_limits<int64_t>::min() && b == -1) overflowed = true;  // / and %
        else result = o == "/" ? a / b : a % b;
        return checked(op, overflowed, result);
    }

    int64_t unary() {
        Nesting nesting(*this);
        const Token& t = in_.peek();
        if (t.isPunct("-") || t.isPunct("+") || t.isPunct("~") ||
            (t.isPunct("!") && mode_ == ExpressionMode::Condition)) {
            Token opToken = in_.next();
            const std::string& op = opToken.text;
            int64_t operand = unary();
            if (op == "-") {
                // The minimum int64_t has no positive counterpart, so negating it is reported as
                // overflow and not computed.
                const bool overflowed = operand == std::numeric_limits<int64_t>::min();
                return checked(opToken, overflowed, overflowed ? 0 : -operand);
            }
            // Only the low 32 bits are complemented: ~0 gives 0xFFFFFFFF (4294967295), not -1.
            if (op == "~") return ~operand & 0xFFFFFFFFll;
            if (op == "!") return !operand;
            return operand;
        }
        if (t.isPunct("(")) {
            in_.next();
            int64_t value = conditional();
            in_.expectPunct(")", "')'");
            return value;
        }
        if (t.kind == TokenKind::Number) {
            sawLong = sawLong || t.isLong;
            return in_.next().value;
        }
        if (t.kind == TokenKind::Identifier) {
            // In a condition a name that is no macro counts as 0, as in C.
            if (mode_ == ExpressionMode::Condition) {
                in_.next();
                return 0;
            }
            in_.failAt(t, "undefined symbol '" + t.text + "'");
        }
        in_.failAt(t, "expected a number, found " + describe(t));
    }

    TokenStream& in_;
    ExpressionMode mode_;
    int depth_ = 0;
};

}  // namespace

// Reads one expression from the stream's current position; tokens after it stay for the caller to
// check. sawLong, if non-null, reports whether any number was marked long.
int64_t evaluateExpression(TokenStream& in, ExpressionMode mode, bool* sawLong) {
    Evaluator evaluator(in, mode);
    int64_t value = evaluator.conditional();
    if (sawLong) *sawLong = evaluator.sawLong;
    return value;
}

}  // namespace rc
