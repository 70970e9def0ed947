// The registry: import, export, set, get, delete and the registry expectations.
#include <windows.h>
#include <winreg.h>

#include <fstream>

#include "platform/registry/registry_io.h"
#include "platform/registry/registry_names.h"
#include "simulator/automation/error_text.h"
#include "simulator/automation/key_path.h"
#include "simulator/automation/terminal.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

// An open registry key, closed when it goes (a root stays open: it is no handle).
class OpenKey {
public:
    OpenKey() = default;
    // owned is false for a predefined root key, which is never closed.
    explicit OpenKey(HKEY key, bool owned) : key_(key), owned_(owned) {}
    ~OpenKey() {
        if (owned_) RegCloseKey(key_);
    }
    // The new object takes over closing. The moved-from one keeps the handle value but no longer
    // closes it, and with copying and assignment deleted the handle is closed at most once.
    OpenKey(OpenKey&& other) noexcept : key_(other.key_), owned_(other.owned_) { other.owned_ = false; }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    OpenKey& operator=(OpenKey&&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
    bool owned_ = false;
};

// A key as a caller named it: its path, and the key itself once opened.
struct NamedKey {
    KeyPath path;
    std::optional<OpenKey> key;
    LONG error = ERROR_SUCCESS;  // why the key could not be opened (or created)

    // Builds the failure from the stored error and the path's text as the caller wrote it.
    Result cannot(const char* doing) const {
        return Result::failure(std::string("cannot ") + doing + " " + path.text + ": " + errorText(error));
    }
};

// Parses the key's text and opens the key (with create, creates it and its
// parents). nullopt, with *failure, for text that names no key; otherwise the
// path and either the key or the platform's error.
std::optional<NamedKey> openNamedKey(std::string_view text, bool create, Result& failure) {
    std::string reason;
    auto path = parseKeyPath(text, &reason);
    if (!path) {
        failure = Result::failure(reason);
        return std::nullopt;
    }
    // Starts with no key and no error. A path that names only a root gets the root itself,
    // unowned, with nothing opened.
    NamedKey named{std::move(*path), std::nullopt, ERROR_SUCCESS};
    if (named.path.subkey.empty()) {
        named.key.emplace(named.path.root, false);
        return named;
    }
    HKEY handle = nullptr;
    const WCHAR* subkey = named.path.subkey.c_str();
    // Both calls pass an access mask of 0. A failure leaves key empty and keeps the error, so an
    // absent key is not yet a failure here; each caller decides.
    named.error = create ? RegCreateKeyExW(named.path.root, subkey, 0, nullptr, 0, 0, nullptr, &handle, nullptr)
                         : RegOpenKeyExW(named.path.root, subkey, 0, 0, &handle);
    if (named.error == ERROR_SUCCESS) named.key.emplace(handle, true);
    return named;
}

// The unnamed default value shows as @, as in .reg files; any other name is quoted.
std::string valueLabel(std::string_view name) {
    return name.empty() ? std::string("@") : "\"" + std::string(name) + "\"";
}

// Either code counts as absent, whether the key or the value is missing.
bool isMissing(LONG error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Reads a value: ERROR_SUCCESS with it, or the platform's error.
LONG queryValue(HKEY key, std::string_view name, RegValue& value) {
    std::u16string wideName = platform::text::toUtf16(name);
    // The value may grow between the size query and the read; try again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        LONG error = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size);
        if (error != ERROR_SUCCESS) return error;
        std::vector<BYTE> data(size);
        error = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, data.data(), &size);
        if (error == ERROR_MORE_DATA) continue;
        if (error != ERROR_SUCCESS) return error;
        // The second read writes the actual byte length back into size, and the buffer is trimmed
        // to it.
        data.resize(size);
        value = RegValue{type, std::move(data)};
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

}  // namespace

Result Terminal::regImport(const std::filesystem::path& file) {
    settle();
    // Reading and applying the .reg file is left to the platform, and its error text is passed on
    // as is.
    auto result = platform::registry::importRegFile(file);
    if (!result.ok) return Result::failure(result.error);
    return Result::success();
}

Result Terminal::regExport(std::string_view key, const std::filesystem::path& file, RegFileEncoding encoding) {
    settle();
    Result failure;
    // The key is opened first, so a bad or missing key gets this command's own message before any
    // file is touched.
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    if (named->error != ERROR_SUCCESS) return named->cannot("export");
    std::error_code ignored;  // a folder that cannot be made shows as the export's own error
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    const std::u16string rooted = platform::text::toUtf16(named->path.text);
    // UTF-16 output is written by the platform directly; UTF-8 takes the exported text and
    // converts it here.
    if (encoding == RegFileEncoding::Utf16) {
        auto result = platform::registry::exportRegFile(rooted, file);
        if (!result.ok) return Result::failure(result.error);
        return Result::success();
    }
    std::u16string text;
    auto result = platform::registry::exportRegText(rooted, text);
    if (!result.ok) return Result::failure(result.error);
    // Names and data that no UTF-8 can hold (an unpaired surrogate) are refused, not altered.
    auto bytes = platform::text::toUtf8Exact(text);
    if (!bytes)
        return Result::failure("cannot export " + named->path.text + " as UTF-8: it holds an unpaired surrogate");
    // Binary mode writes the converted bytes without translating line endings, and trunc replaces
    // any older file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << *bytes;
    // The stream is closed before it is checked, so a failed flush also shows in its state.
    out.close();
    if (!out) return Result::failure("cannot write " + file.string());
    return Result::success();
}

namespace {

// The subkey names and values of an open key, in the registry's order.
LONG listKey(HKEY key, std::vector<std::u16string>& subkeys, std::vector<std::pair<std::u16string, RegValue>>& values) {
    // Subkeys are listed first, then values. Any error other than the end of a list stops the
    // listing and is returned.
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        DWORD length = 256;
        LONG error = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS) break;
        if (error != ERROR_SUCCESS) return error;
        // length comes back without the terminating null, so the name is built from exactly that
        // many characters.
        subkeys.emplace_back(name, length);
    }
    for (DWORD index = 0;; ++index) {
        WCHAR name[16384];
        DWORD length = 16384;
        LONG error = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS) break;
        if (error != ERROR_SUCCESS) return error;
        RegValue value;
        const std::u16string valueName(name, length);
        // Each value is then read by name through queryValue, which takes the name as UTF-8.
        error = queryValue(key, platform::text::toUtf8(valueName), value);
        if (error != ERROR_SUCCESS) return error;
        values.emplace_back(valueName, std::move(value));
    }
    return ERROR_SUCCESS;
}

// Writes the key's path, then each value indented by two blanks. Without recursive, the subkeys
// follow as names ending in a backslash; with it, each subkey is listed in full after its parent,
// depth first.
void listInto(HKEY key, const std::string& path, bool recursive, Result& result) {
    std::vector<std::u16string> subkeys;
    std::vector<std::pair<std::u16string, RegValue>> values;
    result.output.push_back(path);
    // A key that cannot be listed keeps its heading and gets one error line; anything already
    // collected for it is not shown.
    if (LONG error = listKey(key, subkeys, values); error != ERROR_SUCCESS) {
        result.output.push_back("  cannot list it: " + errorText(error));
        return;
    }
    for (const auto& [name, value] : values)
        result.output.push_back("  " + valueLabel(platform::text::toUtf8(name)) + " = " + value.describe());
    if (!recursive) {
        for (const auto& subkey : subkeys) result.output.push_back("  " + platform::text::toUtf8(subkey) + "\\");
        return;
    }
    for (const auto& subkey : subkeys) {
        const std::string subPath = path + "\\" + platform::text::toUtf8(subkey);
        HKEY opened = nullptr;
        // A subkey that cannot be opened is reported under its own path, and the other subkeys are
        // still listed.
        if (LONG error = RegOpenKeyExW(key, subkey.c_str(), 0, 0, &opened); error != ERROR_SUCCESS) {
            result.output.push_back(subPath);
            result.output.push_back("  cannot open it: " + errorText(error));
            continue;
        }
        // closer keeps the handle open through the recursive call and closes it when this loop
        // pass ends.
        OpenKey closer(opened, true);
        listInto(opened, subPath, true, result);
    }
}

}  // namespace

Result Terminal::regList(std::string_view key, bool recursive) {
    settle();
    Result failure;
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    if (named->error != ERROR_SUCCESS) return named->cannot("list");
    Result result = Result::success();
    // named->key is present here, because openNamedKey sets it whenever error is ERROR_SUCCESS.
    listInto(named->key->get(), named->path.text, recursive, result);
    return result;
}

Result Terminal::regSet(std::string_view key, std::string_view name, const RegValue& value) {
    settle();
    Result failure;
    // With create set, the key and any missing parents are made before the value is set.
    auto named = openNamedKey(key, true, failure);
    if (!named) return failure;
    if (named->error != ERROR_SUCCESS) return named->cannot("create");
    // Data over the platform's limit is refused before RegSetValueExW is called, and the message
    // gives both sizes.
    if (value.data.size() > platform::registry::kMaxValueDataSize)
        return Result::failure("cannot set " + named->path.text + " " + valueLabel(name) + ": its data is " +
                               std::to_string(value.data.size()) + " bytes, and a value holds at most " +
                               std::to_string(platform::registry::kMaxValueDataSize));
    std::u16string wideName = platform::text::toUtf16(name);
    LONG error = RegSetValueExW(named->key->get(), wideName.c_str(), 0, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size()));
    if (error != ERROR_SUCCESS) {
        return Result::failure("cannot set " + named->path.text + " " + valueLabel(name) + ": " + errorText(error));
    }
    return Result::success();
}

// Unlike regGet, this gives no reason: every failure, a bad path included, comes back as nullopt.
std::optional<RegValue> Terminal::regValue(std::string_view key, std::string_view name) {
    settle();
    Result failure;
    auto named = openNamedKey(key, false, failure);
    RegValue value;
    if (!named || named->error != ERROR_SUCCESS) return std::nullopt;
    if (queryValue(named->key->get(), name, value) != ERROR_SUCCESS) return std::nullopt;
    return value;
}

Result Terminal::regGet(std::string_view key, std::string_view name) {
    settle();
    Result failure;
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    if (named->error != ERROR_SUCCESS) return named->cannot("open");
    RegValue value;
    if (LONG error = queryValue(named->key->get(), name, value); error != ERROR_SUCCESS) {
        return Result::failure("cannot read " + named->path.text + " " + valueLabel(name) + ": " + errorText(error));
    }
    Result result = Result::success();
    result.output.push_back(value.describe());
    return result;
}

Result Terminal::regDelete(std::string_view key, std::optional<std::string_view> name) {
    settle();
    std::string reason;
    auto path = parseKeyPath(key, &reason);
    if (!path) return Result::failure(reason);
    // Without a name the key itself is deleted directly from its root, so no handle to it is
    // opened; with a name the key is opened and only that value is deleted.
    if (!name) {
        if (path->subkey.empty()) return Result::failure("cannot delete the root key " + path->text);
        // On this platform RegDeleteKeyW removes the subkeys too.
        LONG error = RegDeleteKeyW(path->root, path->subkey.c_str());
        if (error != ERROR_SUCCESS) return Result::failure("cannot delete " + path->text + ": " + errorText(error));
        return Result::success();
    }
    Result failure;
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    if (named->error != ERROR_SUCCESS) return named->cannot("open");
    std::u16string wideName = platform::text::toUtf16(*name);
    if (LONG error = RegDeleteValueW(named->key->get(), wideName.c_str()); error != ERROR_SUCCESS) {
        return Result::failure("cannot delete " + path->text + " " + valueLabel(*name) + ": " + errorText(error));
    }
    return Result::success();
}

Result Terminal::expectReg(std::string_view key, std::string_view name, const std::vector<std::string>& words) {
    settle();
    Result failure;
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    // The expected text is built before any check, so every mismatch below shows the same wanted
    // value; for example, words {"5"} give the key's path, "Count" = 5.
    std::string expected = named->path.text + " " + valueLabel(name) + " =";
    for (const auto& word : words) expected += " " + word;

    if (named->error != ERROR_SUCCESS) {
        // A missing key is reported as "no such key"; other errors use the platform's text.
        return Result::mismatch(expected, isMissing(named->error) ? "no such key" : errorText(named->error));
    }
    RegValue value;
    if (LONG error = queryValue(named->key->get(), name, value); error != ERROR_SUCCESS) {
        return Result::mismatch(expected, isMissing(error) ? "no such value" : errorText(error));
    }
    // A text value must be compared with exactly one word. Several words are refused as a bad
    // argument, not reported as a mismatch, and the message shows them joined and quoted.
    const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ;
    if (text && words.size() != 1) {
        std::string joined;
        for (const auto& word : words) joined += (joined.empty() ? "" : " ") + word;
        return Result::badArgument(named->path.text + " " + valueLabel(name) + " holds a text: give it as one word, " +
                                   "quoted when it has blanks (\"" + joined + "\"), not " +
                                   std::to_string(words.size()) + " words");
    }
    if (!value.matches(words)) return Result::mismatch(expected, value.describe());
    return Result::success();
}

Result Terminal::expectReg(std::string_view key, std::string_view name, DWORD value) {
    // The number becomes its decimal text, one word, like a number given by a script.
    return expectReg(key, name, std::vector<std::string>{std::to_string(value)});
}

Result Terminal::expectReg(std::string_view key, std::string_view name, std::string_view text) {
    // The text is passed as one word, so blanks in it never cause the several-words refusal for
    // text values.
    return expectReg(key, name, std::vector<std::string>{std::string(text)});
}

Result Terminal::expectNoReg(std::string_view key, std::optional<std::string_view> name) {
    settle();
    Result failure;
    auto named = openNamedKey(key, false, failure);
    if (!named) return failure;
    // A missing key satisfies both forms: there is no key, and so no value in it.
    if (isMissing(named->error)) return Result::success();  // no key, so no value either
    if (named->error != ERROR_SUCCESS) return named->cannot("open");
    const std::string expected = "no " + (name ? "value " + valueLabel(*name) + " in " : "key ") + named->path.text;
    // Without a name the check is about the key itself, which opened and therefore exists.
    if (!name) return Result::mismatch(expected, "the key exists");

    RegValue value;
    LONG error = queryValue(named->key->get(), *name, value);
    // Only an absent value passes. A read error is a failure, not a mismatch, and a value that is
    // present is shown as found.
    if (isMissing(error)) return Result::success();
    if (error != ERROR_SUCCESS) return Result::failure("cannot read " + valueLabel(*name) + ": " + errorText(error));
    return Result::mismatch(expected, value.describe());
}

}  // namespace sim
