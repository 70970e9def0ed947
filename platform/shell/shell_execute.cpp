// ShellExecuteEx: a program by path or by name, or a document through the
// association of its type under HKEY_CLASSES_ROOT:
//   ".ext" (default value) -> class, class "shell\<verb>\command" (default
//   value) -> the command line, "%1" standing for the document (appended
//   when the command does not name it).
#include <shellapi.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "launches.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/process_control.h"

using namespace platform::shell;
using platform::kernel::setLastError;

namespace {

// How long SEE_MASK_FLAG_DDEWAIT waits for a program to start, in host time.
constexpr std::chrono::milliseconds kStartPatience{10000};

// program goes to CreateProcessW as the image, and arguments as its command line. document is the
// device path opened, or empty for a plain program.
struct Command {
    std::u16string program;
    std::u16string arguments;
    std::u16string document;
};

// error becomes the last error, and seCode goes into hInstApp.
struct Failure {
    DWORD error;
    int seCode;
};

// The extension includes the dot, and a dot only counts after the last slash. Example: "notes.TXT"
// gives ".TXT", while "\a.b\readme" gives nothing.
std::u16string extensionOf(std::u16string_view name) {
    const size_t slash = name.find_last_of(u"\\/");
    const size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
    return std::u16string(name.substr(dot));
}

bool sameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    // Compares character by character through towlower.
    for (size_t i = 0; i < a.size(); ++i)
        if (towlower(a[i]) != towlower(b[i])) return false;
    return true;
}

// Strips only one pair of quotes that enclose the whole text.
std::u16string unquoted(std::u16string_view text) {
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return std::u16string(text.substr(1, text.size() - 2));
    return std::u16string(text);
}

bool isFile(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A document's device path: as given with a folder, else in \Windows or the root.
std::optional<std::u16string> findDocument(const std::u16string& name) {
    if (name.find_first_of(u"\\/") != std::u16string::npos) {
        if (isFile(name)) return name;
        return std::nullopt;
    }
    // \Windows is tried before the root. Example: "a.txt" gives "\Windows\a.txt" when that file
    // exists.
    for (const std::u16string folder : {u"\\Windows\\", u"\\"})
        if (isFile(folder + name)) return folder + name;
    return std::nullopt;
}

// The default value of a key under HKEY_CLASSES_ROOT, as text.
std::optional<std::u16string> classesText(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    WCHAR text[MAX_PATH * 2] = {};
    // Leaves room for one terminator, so a zeroed buffer still ends in one even when the stored
    // value has none.
    DWORD size = sizeof text - sizeof(WCHAR);
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    // An empty value, or a value that is not a string, counts as missing.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !text[0]) return std::nullopt;
    return std::u16string(text);
}

// Splits a command line into its program (quoted or up to the first blank)
// and the rest.
std::pair<std::u16string, std::u16string> splitCommand(std::u16string_view line) {
    while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
    size_t end;
    std::u16string program;
    // A quoted program runs to the closing quote, and an unclosed quote takes the rest of the
    // line. Example: `"\Windows\pword.exe" -opendoc %1` splits into `\Windows\pword.exe` and
    // `-opendoc %1`.
    if (!line.empty() && line.front() == u'"') {
        end = line.find(u'"', 1);
        program =
            std::u16string(line.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1));
        end = end == std::u16string_view::npos ? line.size() : end + 1;
    } else {
        end = line.find(u' ');
        if (end == std::u16string_view::npos) end = line.size();
        program = std::u16string(line.substr(0, end));
    }
    std::u16string_view rest = line.substr(end);
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    return {program, std::u16string(rest)};
}

// Only the first "%1" is replaced, and the document goes in there as it is. When there is no "%1",
// the document is appended, quoted if it contains a space.
std::u16string withDocument(std::u16string arguments, const std::u16string& document) {
    const size_t at = arguments.find(u"%1");
    if (at != std::u16string::npos) return arguments.replace(at, 2, document);
    const std::u16string quoted = document.find(u' ') != std::u16string::npos ? u"\"" + document + u"\"" : document;
    return arguments.empty() ? quoted : arguments + u" " + quoted;
}

std::u16string joined(std::u16string first, const std::u16string& second) {
    if (second.empty()) return first;
    return first.empty() ? second : first + u" " + second;
}

// What to start for lpFile, or why nothing can be.
std::variant<Command, Failure> resolve(const SHELLEXECUTEINFO& info) {
    const std::u16string file = unquoted(info.lpFile);
    const std::u16string parameters = info.lpParameters ? info.lpParameters : u"";
    const std::u16string extension = extensionOf(file);
    // With no extension or ".exe", lpFile runs as the program itself with the parameters, and no
    // document or association is looked up.
    if (extension.empty() || sameTextIgnoringCase(extension, u".exe")) return Command{file, parameters, {}};

    auto document = findDocument(file);
    if (!document) return Failure{ERROR_FILE_NOT_FOUND, SE_ERR_FNF};
    // A null or empty verb means "open".
    const std::u16string verb = info.lpVerb && *info.lpVerb ? info.lpVerb : u"open";
    auto type = classesText(extension);
    // Two lookups: the extension's default value names the class, and the class's verb key holds
    // the command line.
    auto line = type ? classesText(*type + u"\\shell\\" + verb + u"\\command") : std::nullopt;
    if (!line) return Failure{ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC};
    auto [program, arguments] = splitCommand(*line);
    if (program.empty()) return Failure{ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC};
    // The caller's parameters follow the association's arguments. Example: `-opendoc %1` with
    // \a.txt and "-x" gives `-opendoc \a.txt -x`.
    return Command{program, joined(withDocument(arguments, *document), parameters), *document};
}

BOOL fail(SHELLEXECUTEINFO& info, DWORD error, int seCode) {
    // hInstApp carries the shell error code on failure.
    info.hInstApp = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(seCode));
    setLastError(error);
    return FALSE;
}

}  // namespace

extern "C" BOOL WINAPI ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo) {
    if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHELLEXECUTEINFO& info = *lpExecInfo;
    // Cleared first, so every failure leaves hProcess null.
    info.hProcess = nullptr;
    if (!info.lpFile || !*info.lpFile) return fail(info, ERROR_FILE_NOT_FOUND, SE_ERR_FNF);

    auto resolved = resolve(info);
    if (auto* failure = std::get_if<Failure>(&resolved)) return fail(info, failure->error, failure->seCode);
    const Command& command = std::get<Command>(resolved);

    PROCESS_INFORMATION process{};
    if (!CreateProcessW(command.program.c_str(), command.arguments.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, nullptr, &process)) {
        const DWORD error = GetLastError();
        return fail(info, error,
                    error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SE_ERR_FNF : SE_ERR_ACCESSDENIED);
    }
    auto started = platform::kernel::findProcess(process.dwProcessId);
    // Records the started process's own image path when it can be found, and otherwise the
    // resolved program.
    recordLaunch(Launch{started ? started->imagePath : command.program, command.arguments, command.document,
                        process.dwProcessId});
    // Waits up to kStartPatience for the new process to go idle, and the result is not checked.
    if (info.fMask & SEE_MASK_FLAG_DDEWAIT) platform::kernel::waitForInputIdle(process.dwProcessId, kStartPatience);

    CloseHandle(process.hThread);
    // With SEE_MASK_NOCLOSEPROCESS the caller owns the process handle, and otherwise it is closed
    // here.
    if (info.fMask & SEE_MASK_NOCLOSEPROCESS) info.hProcess = process.hProcess;
    else CloseHandle(process.hProcess);
    // Following the ShellExecute convention, an hInstApp value above 32 means success.
    info.hInstApp = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(33));
    setLastError(ERROR_SUCCESS);
    return TRUE;
}
