// The debug log: log, log clear and the log expectations.
#include <ostream>

#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// [TEXT] [from PROGRAM] [matching REGEX] [last N]: the keywords unquoted, in any order.
std::optional<LogQuery> logQuery(Args a, bool allowLast, Result& error) {
    // Fields whose keyword never appears keep LogQuery's defaults.
    LogQuery query;
    bool haveText = false;
    for (size_t i = 0; i < a.size(); ++i) {
        // A word counts as a keyword only when it is unquoted, so "from" in quotes becomes the
        // TEXT. last is a keyword only when allowLast is set, so log follow treats last as text.
        const bool keyword =
            !a[i].quoted && (a[i].text == "from" || a[i].text == "matching" || (allowLast && a[i].text == "last"));
        if (!keyword) {
            // A second plain word fails. For example, log a b refuses b.
            if (haveText) {
                error = Result::badArgument("\"" + a[i].text + "\": one TEXT only (quote a text with blanks)");
                return std::nullopt;
            }
            query.text = a[i].text;
            haveText = true;
            continue;
        }
        // A keyword given as the last word has no value after it and is refused.
        if (i + 1 >= a.size()) {
            error = Result::badArgument(a[i].text + " needs a value");
            return std::nullopt;
        }
        // ++i consumes the value so the loop skips it. From here on, a[i - 1] is the keyword.
        const std::string& value = a[++i].text;
        // A repeated keyword overwrites the earlier value, so from a from b keeps b. matching and
        // last behave the same way.
        if (a[i - 1].text == "from") {
            query.process = value;
        } else if (a[i - 1].text == "last") {
            auto count = parseUnsigned(value);
            // Zero is refused along with non-numbers, so last N always asks for at least one line.
            if (!count || *count == 0) {
                error = Result::badArgument("\"" + value + "\" is not a number of lines from 1");
                return std::nullopt;
            }
            query.last = static_cast<size_t>(*count);
        } else {
            try {
                // The pattern is compiled here, so a bad expression fails before the log is read.
                // std::regex reports the syntax error by throwing regex_error.
                query.pattern = std::regex(value, std::regex::ECMAScript);
            } catch (const std::regex_error& bad) {
                error = Result::badArgument("\"" + value + "\" is not a regular expression: " + bad.what());
                return std::nullopt;
            }
        }
    }
    return query;
}

}  // namespace

std::vector<Command> logCommands() {
    return {
        {.name = "log",
         .usage = "log [TEXT] [from PROGRAM] [matching REGEX] [last N]",
         .summary = "shows the debug log (the lines chosen): device time, process, text",
         .details = "TEXT: lines containing it (case counts). from PROGRAM: lines its processes wrote.\n"
                    "matching REGEX: lines an ECMAScript regular expression matches. last N: the\n"
                    "last N of the lines chosen. To show lines containing a keyword (clear, from,\n"
                    "follow), quote it: log \"clear\".",
         .maxArgs = 7,
         .run =
             [](CommandContext& c, Args a) {
                 Result error;
                 // maxArgs 7 allows one TEXT plus three keyword-value pairs.
                 auto query = logQuery(a, true, error);
                 return query ? c.terminal.log(*query) : error;
             }},
        {.name = "log follow",
         .usage = "log follow [TEXT] [from PROGRAM] [matching REGEX]",
         .summary = "in the console: shows the log's new lines as they come until a key is pressed",
         .details = "Chooses lines as log does. Ctrl-C ends it as well. Scripts cannot follow.",
         .maxArgs = 5,
         .run =
             [](CommandContext& c, Args a) {
                 // Without a keyPressed callback there is no interactive console, and following is
                 // refused there.
                 if (!c.keyPressed) return Result::badArgument("log follow needs the interactive console");
                 Result error;
                 // allowLast is false because follow shows lines as they arrive. maxArgs 5 allows
                 // one TEXT plus from and matching with their values.
                 auto query = logQuery(a, false, error);
                 if (!query) return error;
                 // c.out may be null, so the notice and each line are written only when an output
                 // stream is set.
                 if (c.out) *c.out << "following the log; press a key to stop" << std::endl;
                 // logFollow receives one callback that takes each chosen line and one that tells
                 // it when to stop. Both lambdas capture c by reference.
                 return c.terminal.logFollow(
                     *query,
                     [&](const std::string& line) {
                         if (c.out) *c.out << line << std::endl;
                     },
                     [&] { return c.keyPressed(); });
             }},
        {.name = "log clear",
         .usage = "log clear",
         .summary = "empties the debug log",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.logClear(); }},
        {.name = "expect log",
         .usage = "expect log TEXT",
         .summary = "some line of the debug log contains TEXT",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run = [](CommandContext& c, Args a) { return c.terminal.expectLog(a[0].text); }},
        {.name = "expect log-order",
         .usage = "expect log-order TEXT TEXT…",
         .summary = "lines containing the TEXTs appear in the debug log in that order",
         .minArgs = 2,
         .expectation = true,
         .run = [](CommandContext& c, Args a) { return c.terminal.expectLogOrder(textsOf(a)); }},
        {.name = "expect no-log",
         .usage = "expect no-log TEXT",
         .summary = "no line of the debug log contains TEXT",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run = [](CommandContext& c, Args a) { return c.terminal.expectNoLog(a[0].text); }},
    };
}

}  // namespace sim::commands
