// `cam`: one export of the camera library, called on the camera application's
// thread through its request message.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/text/utf.h"
#include "simulator/automation/terminal.h"
#include "simulator/camapp/camapp_request.h"

namespace sim {

// Holds the request whose address is posted to the camera application. The slot stays in
// camPending_ until its result is collected, so the application can still write its result and
// bDone through that address.
struct CamRequestSlot {
    CAMAPP_REQUEST request{};
    bool async = false;  // started with --async: the caller did not wait for it

    // The application sets bDone with an interlocked write on its own thread.
    bool done() const { return __atomic_load_n(&request.bDone, __ATOMIC_ACQUIRE) != 0; }
};

namespace {

using platform::text::toUtf16;

// Exports and how many argument words they take.
struct ExportArgs {
    const char* name;
    size_t minArgs;
    size_t maxArgs;  // SIZE_MAX: any number (CamSetOption)
};

// callCam looks names up here by exact match and checks the word count before it looks for the
// application, so a wrong count never posts a request. Only CamRawData, CamFlashOnOff and
// CamZoomInOut take one word.
constexpr ExportArgs kExports[] = {
    {"CamInit", 0, 3},
    {"CamOpen", 0, 0},
    {"CamClose", 0, 0},
    {"CamPreViewStart", 0, 0},
    {"CamPreViewStop", 0, 0},
    {"CamPause", 0, 0},
    {"CamResume", 0, 0},
    {"CamCapture", 0, 0},
    {"CamGetRawDataSize", 0, 0},
    {"CamRawData", 1, 1},
    {"CamFlashOnOff", 1, 1},
    {"CamAutoFocus", 0, 0},
    {"CamSetOption", 0, SIZE_MAX},
    {"CamGetOption", 0, 0},
    {"CamZoomInOut", 1, 1},
};

// The ranges a number must fall in to be passed as given: an int field, or a
// DWORD argument (which may be written as a negative int, as -1).
constexpr int64_t kIntMin = INT32_MIN, kIntMax = INT32_MAX, kDwordMax = UINT32_MAX;

// Base 0 lets strtoll read decimal, 0x-prefixed hex and leading-zero octal. Empty text, trailing
// characters, overflow and values outside min..max all give nullopt. For example, "12abc" fails
// because end stops at 'a'. "-1" with max kDwordMax passes as -1, and callers then cast it to the
// DWORD 0xFFFFFFFF.
std::optional<int64_t> parseSigned(std::string_view text, int64_t min, int64_t max) {
    // strtoll needs a terminated string, which a string_view does not promise.
    std::string s(text);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(s.c_str(), &end, 0);
    if (*end != 0 || errno == ERANGE || value < min || value > max) return std::nullopt;
    return value;
}

// The lower bound is always kIntMin, because negative words are accepted for DWORD arguments too.
std::string notANumber(std::string_view text, int64_t max) {
    return "not a number from " + std::to_string(kIntMin) + " to " + std::to_string(max) + ": \"" + std::string(text) +
        "\"";
}

// Fails without touching field when the UTF-16 text plus its terminator exceeds MAX_PATH. The
// limit counts UTF-16 units, so a character outside the BMP uses two of the 259.
bool copyPath(WCHAR (&field)[MAX_PATH], std::string_view text) {
    std::u16string wide = toUtf16(std::string(text));
    if (wide.size() >= MAX_PATH) return false;
    std::copy(wide.begin(), wide.end(), field);
    field[wide.size()] = 0;
    return true;
}

// CamSetOption's KEY=VALUE words over CamInit's defaults.
std::optional<std::string> fillOptions(CAMAPP_REQUEST& req, const std::vector<std::string>& args) {
    CAM_OPTION& opt = req.stOption;
    // Each call starts from these defaults and the album path. A key that is not given keeps its
    // default, and a key given twice keeps its last value.
    opt = CAM_OPTION{3, 1, 60, 800, 600, 0, 0, 0, 0};
    copyPath(req.szPath, "\\Nand\\Album");
    for (const auto& word : args) {
        auto eq = word.find('=');
        if (eq == std::string::npos) return "expected KEY=VALUE, found \"" + word + "\"";
        std::string key = word.substr(0, eq);
        // Only the first '=' splits the word, so "path=a=b" sets the path "a=b".
        std::string_view text = std::string_view(word).substr(eq + 1);
        if (key == "path") {
            if (!copyPath(req.szPath, text)) return "path is longer than 259 characters";
            continue;
        }
        // The number is parsed before the key is checked. An unknown key with a bad value
        // therefore reports the value, not the key.
        const bool dword = key == "dwUserData" || key == "dwReserved";
        auto value = parseSigned(text, kIntMin, dword ? kDwordMax : kIntMax);
        if (!value) return key + ": " + notANumber(text, dword ? kDwordMax : kIntMax);
        // n is used only for the int keys, whose range check already kept the value within int.
        // The DWORD keys take *value directly, so dwUserData=-1 becomes 0xFFFFFFFF.
        int n = static_cast<int>(*value);
        if (key == "nResolution") opt.nResolution = n;
        else if (key == "nSaveFormat") opt.nSaveFormat = n;
        else if (key == "nQuality") opt.nQuality = n;
        else if (key == "nWidth") opt.nWidth = n;
        else if (key == "nHeight") opt.nHeight = n;
        else if (key == "nNameMode") opt.nNameMode = n;
        else if (key == "dwUserData") opt.dwUserData = static_cast<DWORD>(*value);
        else if (key == "dwReserved") opt.dwReserved = static_cast<DWORD>(*value);
        else if (key == "bDrawPreview") opt.bDrawPreview = n;
        else return "no option field named " + key;
    }
    return std::nullopt;
}

// Returns an error text or nullopt, writing into a request that starts zero-filled. Any field an
// export does not set stays zero.
std::optional<std::string> fillRequest(CAMAPP_REQUEST& req, std::string_view name,
                                       const std::vector<std::string>& args) {
    if (name == "CamSetOption") return fillOptions(req, args);
    if (name == "CamGetOption") {
        // CamGetOption gets the same option defaults that CamSetOption starts from, but no path.
        req.stOption = CAM_OPTION{3, 1, 60, 800, 600, 0, 0, 0, 0};
        return std::nullopt;
    }
    if (name == "CamInit") {
        // The first two words fill adwArg[0] and adwArg[1]. A third word is a path, and bHasPath
        // marks that it was given.
        for (size_t i = 0; i < args.size() && i < 2; ++i) {
            auto value = parseSigned(args[i], kIntMin, kDwordMax);
            if (!value) return notANumber(args[i], kDwordMax);
            req.adwArg[i == 0 ? 0 : 1] = static_cast<DWORD>(*value);
        }
        if (args.size() == 3) {
            if (!copyPath(req.szPath, args[2])) return "path is longer than 259 characters";
            req.bHasPath = TRUE;
        }
        return std::nullopt;
    }
    // The remaining exports take at most one word, because the count was checked against kExports
    // before this is called.
    if (!args.empty()) {
        auto value = parseSigned(args[0], kIntMin, kDwordMax);
        if (!value) return notANumber(args[0], kDwordMax);
        if (name == "CamFlashOnOff" && *value != 0 && *value != 1) return "CamFlashOnOff takes 0 or 1";
        // Negative words are rejected here, unlike CamZoomInOut, where -1 is passed on as
        // 0xFFFFFFFF.
        if (name == "CamRawData" && (*value < 0 || *value > CAMAPP_RAW_BUFFER_BYTES))
            return "CamRawData takes a count of 0 to " + std::to_string(CAMAPP_RAW_BUFFER_BYTES);
        req.adwArg[0] = static_cast<DWORD>(*value);
    }
    return std::nullopt;
}

}  // namespace

// Waits for the export to return and stores its result through value when value is not null.
Result Terminal::cam(std::string_view exportName, const std::vector<std::string>& args, long* value) {
    return callCam(exportName, args, CamCall{}, value);
}

Result Terminal::camAsync(std::string_view exportName, const std::vector<std::string>& args) {
    CamCall how;
    how.async = true;
    return callCam(exportName, args, how, nullptr);
}

// The count goes through the same decimal parsing and CamRawData range check as a typed word.
Result Terminal::camRawData(DWORD count, const std::filesystem::path& file, long* value) {
    CamCall how;
    how.rawFile = file;
    return callCam("CamRawData", {std::to_string(count)}, how, value);
}

// Settles until every pending call is done or the timeout runs out; without a timeout it uses
// patienceMs(). After collecting, the front slot is the oldest call still running, which is the
// one the failure names.
Result Terminal::waitCam(std::optional<uint64_t> deviceTimeoutMs) {
    settle();
    Result result = Result::success();
    // Nothing pending is reported as success with a message, not as a failure.
    if (camPending_.empty()) {
        result.message = "no export is running";
        return result;
    }
    auto allDone = [&] {
        for (const auto& slot : camPending_)
            if (!slot->done()) return false;
        return true;
    };
    const bool done = settleUntil(allDone, deviceTimeoutMs ? *deviceTimeoutMs : patienceMs());
    // Finished calls are taken off the list and set lastCamResult_ even when the wait timed out.
    collectCamResults(result);
    if (!done) {
        return Result::failure("cam: " + platform::text::toUtf8(camPending_.front()->request.szExport) +
                               " has not returned (is a message box waiting for an answer?)");
    }
    return result;
}

// Pops only from the front and only while the front is done, so results appear in start order. A
// finished call behind an unfinished one stays pending. lastCamResult_ ends with the last result
// collected.
void Terminal::collectCamResults(Result& result) {
    while (!camPending_.empty() && camPending_.front()->done()) {
        const CAMAPP_REQUEST& req = camPending_.front()->request;
        lastCamResult_ = req.lResult;
        result.output.push_back(platform::text::toUtf8(req.szExport) + " = " + std::to_string(req.lResult) +
                                (camPending_.front()->async ? " (--async)" : ""));
        camPending_.pop_front();
    }
}

Result Terminal::callCam(std::string_view exportName, const std::vector<std::string>& args, const CamCall& how,
                         long* value) {
    const ExportArgs* entry = nullptr;
    // Export names are unique in kExports, so at most one entry matches.
    for (const auto& e : kExports)
        if (exportName == e.name) entry = &e;
    if (!entry) return Result::failure("cam: no export named " + std::string(exportName));
    // maxArgs of SIZE_MAX lets CamSetOption take any number of words.
    if (args.size() < entry->minArgs || args.size() > entry->maxArgs)
        return Result::failure("cam: wrong number of arguments for " + std::string(exportName));

    settle();
    HWND hWnd = FindWindowW(CAMAPP_CLASS, nullptr);
    if (!hWnd) {
        camPending_.clear();  // whatever was pending ended with its application
        return Result::failure("cam: no camera application runs (start CamApp first)");
    }
    // A call that has not returned (a message box waits) holds the application;
    // one started with --async lets the next call in, as the application's own
    // window would while the first one waits.
    for (const auto& pending : camPending_) {
        if (!pending->done() && !pending->async)
            return Result::failure("cam: the camera application has not returned from " +
                                   platform::text::toUtf8(pending->request.szExport) + " yet");
    }

    // The slot is shared because camPending_ and this call both hold it, and the posted pointer
    // refers to its request.
    auto slot = std::make_shared<CamRequestSlot>();
    slot->async = how.async;
    CAMAPP_REQUEST& req = slot->request;
    // Words are checked only after the application is found. With no application running, the
    // missing application is reported even when an argument is bad.
    if (auto error = fillRequest(req, exportName, args)) return Result::failure("cam: " + *error);
    std::u16string wideName = toUtf16(std::string(exportName));
    // No terminator is copied; the request's zero fill ends the name.
    std::copy(wideName.begin(), wideName.end(), req.szExport);

    // Only the address is posted. The application fills lResult and bDone in this request later,
    // on its own thread.
    if (!PostMessageW(hWnd, WM_CAMAPP_REQUEST, 0, reinterpret_cast<LPARAM>(&req)))
        return Result::failure("cam: the camera application's window took no request");
    // Only a request the window accepted becomes pending.
    camPending_.push_back(slot);
    Result result = Result::success();
    // An async result is reported later, by waitCam or by the next call that waits.
    if (how.async) {
        result.message = "started " + std::string(exportName);
        return result;
    }
    // A waiting call that is still not done stays pending as non-async. It then blocks every later
    // call until waitCam sees it finish.
    settle();
    if (!slot->done())
        return Result::failure("cam: " + std::string(exportName) +
                               " has not returned (is a message box waiting for an answer?)");
    // Async calls that returned meanwhile are reported first, in the order they were started.
    std::erase(camPending_, slot);
    collectCamResults(result);
    lastCamResult_ = req.lResult;
    if (value) *value = req.lResult;
    result.output.push_back(std::string(exportName) + " = " + std::to_string(req.lResult));
    if (how.rawFile) {
        if (!req.pbRaw) return Result::failure("cam: CamRawData copied nothing, so nothing was written");
        std::error_code ignored;
        // Directory creation errors are ignored; a failed open or write is caught by the stream
        // check below.
        if (how.rawFile->has_parent_path()) std::filesystem::create_directories(how.rawFile->parent_path(), ignored);
        std::ofstream out(*how.rawFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(req.pbRaw), req.cbRaw);
        out.close();
        // The state is checked after close, so a failed open, write or flush is reported here.
        if (!out) return Result::failure("cam: cannot write " + how.rawFile->string());
        result.output.push_back("wrote " + how.rawFile->string() + " (" + std::to_string(req.cbRaw) + " bytes)");
    }
    return result;
}

}  // namespace sim
