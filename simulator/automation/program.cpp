/*
 * Resolves how scripts name programs. findProgramImage turns a name or device path into an
 * existing image file, trying the name as given and then with .exe appended. runsProgram compares
 * a running process against the same naming. Names without a backslash are looked for in \Windows
 * and matched against the module name; names with one are paths. Comparisons fold only ASCII
 * letters.
 */
#include "simulator/automation/program.h"

#include <windows.h>

#include "simulator/automation/error_text.h"
#include "simulator/automation/parse.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

bool endsWithExe(std::string_view name) {
    if (name.size() < 4) return false;
    return equalsIgnoringCase(name.substr(name.size() - 4), ".exe");
}

bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Whether a file (not a folder) is at the path; otherwise *error says why not.
bool isFile(const std::u16string& path, DWORD* error) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *error = GetLastError();
        return false;
    }
    *error = ERROR_FILE_NOT_FOUND;
    // The error is set even on success. When the path is a folder, it makes the caller report file
    // not found.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::string withExe(std::string_view program) {
    return endsWithExe(program) ? std::string(program) : std::string(program) + ".exe";
}

std::optional<std::u16string> findProgramImage(std::string_view program, std::string* reason) {
    if (program.empty()) {
        *reason = "no program named";
        return std::nullopt;
    }
    // Any backslash makes the text a path, so "App" becomes \Windows\App while "Sub\App" is used
    // as given.
    std::string path =
        program.find('\\') != std::string_view::npos ? std::string(program) : "\\Windows\\" + std::string(program);
    DWORD error = 0;
    std::u16string wide = platform::text::toUtf16(path);
    if (isFile(wide, &error)) return wide;
    if (!endsWithExe(path)) {
        std::u16string exe = platform::text::toUtf16(withExe(path));
        if (isFile(exe, &error)) return exe;
        // The report names the .exe form and the error from the second check, so "ProofApp" fails
        // as no program \Windows\ProofApp.exe.
        path = withExe(path);
    }
    *reason = "no program " + path + " on the device: " + errorText(error);
    return std::nullopt;
}

bool runsProgram(const platform::kernel::ProcessInfo& process, std::string_view program) {
    bool byPath = program.find('\\') != std::string_view::npos;
    const std::u16string& actual = byPath ? process.imagePath : process.name;
    // Both spellings are tried, so "ProofApp" matches a process named ProofApp.exe.
    return sameName(actual, platform::text::toUtf16(program)) ||
        sameName(actual, platform::text::toUtf16(withExe(program)));
}

std::string commandLineOf(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& arg : args) {
        if (!line.empty()) line += ' ';
        // Only empty arguments and those holding a blank or tab are quoted, so {"-x", "a b"} gives
        // -x "a b".
        bool needsQuotes = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        line += needsQuotes ? "\"" + arg + "\"" : arg;
    }
    return line;
}

}  // namespace sim
