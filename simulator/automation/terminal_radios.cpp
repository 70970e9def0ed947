// The radios behind Radiokit and the library itself: states, fault switches,
// the call record and which build of the library is installed.
#include <windows.h>

#include <sstream>

#include "simulator/automation/terminal.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

// The device path that both install and remove work on; it stays the same whichever build is
// installed.
constexpr const char* kInstalledPath = "\\Windows\\Radiokit.dll";

// What the image holds of each build (see simulator/radiokit).
std::filesystem::path buildFile(const std::filesystem::path& image, Terminal::RadiokitBuild build) {
    // Full comes from the image's Windows folder, and any other build comes from Variants.
    return build == Terminal::RadiokitBuild::Full ? image / "Windows" / "Radiokit.dll"
                                                  : image / "Variants" / "Radiokit-partial.dll";
}

// Words joined by single blanks, cut at commas, each piece trimmed.
std::vector<std::string> callTexts(const std::vector<std::string>& words) {
    std::string joined;
    // Words {"on", "wifi,", "off", "bt"} join to "on wifi, off bt" and split into "on wifi" and
    // "off bt". Only blanks are trimmed, and a piece of blanks alone becomes an empty text.
    for (const auto& word : words) joined += (joined.empty() ? "" : " ") + word;
    std::vector<std::string> calls;
    std::istringstream pieces(joined);
    for (std::string piece; std::getline(pieces, piece, ',');) {
        const size_t first = piece.find_first_not_of(' ');
        const size_t last = piece.find_last_not_of(' ');
        calls.push_back(first == std::string::npos ? "" : piece.substr(first, last - first + 1));
    }
    return calls;
}

std::string listed(const std::vector<std::string>& calls) {
    // An empty list reads "none", the same word that expectRadioCalls takes as expecting no calls.
    if (calls.empty()) return "none";
    std::string text;
    for (const auto& call : calls) text += (text.empty() ? "" : ", ") + call;
    return text;
}

}  // namespace

Result Terminal::radioPower(Radio radio, RadioPower power) {
    settle();
    // Each setter here changes the simulated radio through the device's peripherals and reports
    // success without checking anything.
    device_.peripherals().radios().setPower(radio, power);
    return Result::success();
}

Result Terminal::radioSwitchFails(Radio radio, bool fails) {
    settle();
    device_.peripherals().radios().setSwitchFails(radio, fails);
    return Result::success();
}

Result Terminal::radioQueryResult(Radio radio, std::optional<LONG> result) {
    settle();
    device_.peripherals().radios().setQueryResult(radio, result);
    return Result::success();
}

Result Terminal::radioDelay(Radio radio, DWORD deviceMs) {
    settle();
    device_.peripherals().radios().setSwitchDelay(radio, deviceMs);
    return Result::success();
}

Result Terminal::radioCalls() {
    settle();
    Result result = Result::success();
    // One line per recorded call, in the record's order, as the same describe() text that
    // expectRadioCalls compares against.
    for (const auto& call : device_.peripherals().radios().calls()) result.output.push_back(call.describe());
    return result;
}

Result Terminal::radioClear() {
    settle();
    device_.peripherals().radios().clearCalls();
    return Result::success();
}

Result Terminal::radiokitInstall(RadiokitBuild build) {
    const auto file = buildFile(device_.options().image, build);
    // The build file is checked on the host first, so a missing build gets its own message;
    // copying it and its errors are left to filePut.
    if (!std::filesystem::is_regular_file(file)) return Result::failure("the image has no " + file.string());
    Result put = filePut(file, kInstalledPath);
    if (!put) return put;
    return Result::success(std::string("installed ") + (build == RadiokitBuild::Full ? "the full" : "the partial") +
                           " Radiokit as " + kInstalledPath);
}

Result Terminal::radiokitRemove() {
    settle();
    const std::u16string path = platform::text::toUtf16(kInstalledPath);
    // Any failure to read the file's attributes counts as not installed and is reported as
    // success, so removing twice does not fail.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Result::success(std::string(kInstalledPath) + " was not installed");
    }
    return fileRm(kInstalledPath);
}

Result Terminal::expectRadio(Radio radio, RadioPower power) {
    settle();
    const RadioPower actual = device_.peripherals().radios().power(radio);
    if (actual == power) return Result::success();
    const std::string name(radioName(radio));
    return Result::mismatch(name + " " + std::string(powerName(power)), name + " " + std::string(powerName(actual)));
}

Result Terminal::expectRadioCalls(const std::vector<std::string>& words) {
    settle();
    std::vector<std::string> wanted = callTexts(words);
    // A single word "none" means no calls are expected. The comparison is exact and ordered, so an
    // extra, missing or reordered call fails.
    if (wanted.size() == 1 && wanted[0] == "none") wanted.clear();
    std::vector<std::string> actual;
    for (const auto& call : device_.peripherals().radios().calls()) actual.push_back(call.describe());
    if (actual == wanted) return Result::success();
    return Result::mismatch("Radiokit calls " + listed(wanted), listed(actual));
}

}  // namespace sim
