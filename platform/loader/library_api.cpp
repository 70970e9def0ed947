// LoadLibraryW, FreeLibrary, GetProcAddressW, GetModuleHandleW, GetModuleFileNameW.
#include <windows.h>

#include <algorithm>

#include "module_search.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/thread.h"
#include "process_modules.h"

namespace platform::loader {

using namespace platform::kernel;

namespace {

// A library's entry point, as its image names it: the start-up code, which
// passes the call on to the library's DllMain.
using DllEntryProc = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

// Case-insensitive, so "\\Windows\\Foo.dll" and "\\windows\\FOO.DLL" name the same module.
bool sameName(const std::u16string& a, const std::u16string& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Copies the process's modules under the kernel lock, so callers can walk the list without holding
// it; objects that are not Modules are skipped.
std::vector<std::shared_ptr<Module>> modulesOf(const Process& process) {
    std::vector<std::shared_ptr<Module>> result;
    KernelLock lock(kernelLock());
    for (auto& object : process.modules())
        if (auto module = std::dynamic_pointer_cast<Module>(object)) result.push_back(module);
    return result;
}

void logLoaderLine(const std::u16string& text) { OutputDebugStringW((u"Loader: " + text + u"\r\n").c_str()); }

}  // namespace

// Null when the handle is not in the table or names an object of another kind.
std::shared_ptr<Module> moduleByHandle(HMODULE handle) {
    return handleTable().lookupAs<Module>(reinterpret_cast<HANDLE>(handle));
}

std::shared_ptr<Module> mainModuleOf(const Process& process) {
    KernelLock lock(kernelLock());
    return std::dynamic_pointer_cast<Module>(process.mainModule());
}

// Searches the folder of the process's own program (skipped for the host process) and then
// "\\Windows", which is added only once. For a program at "\\Apps\\app.exe" the folders are
// "\\Apps" then "\\Windows". A module whose device path is already loaded only gains a count;
// otherwise it is mapped, given a handle, added to the process and, for a library, called with
// DLL_PROCESS_ATTACH.
std::shared_ptr<Module> loadIntoCurrentProcess(std::u16string_view name, bool isLibrary) {
    auto process = currentProcessPtr();
    std::vector<std::u16string> folders;
    if (process.get() != &hostProcess()) folders.push_back(folderOf(process->imagePath()));
    if (std::find(folders.begin(), folders.end(), u"\\Windows") == folders.end()) folders.push_back(u"\\Windows");

    DWORD error = ERROR_SUCCESS;
    auto image = findImage(name, folders, isLibrary ? u".dll" : u".exe", error);
    if (!image) {
        // A library that cannot be found reports ERROR_MOD_NOT_FOUND; a program keeps the file
        // error.
        setLastError(isLibrary && error == ERROR_FILE_NOT_FOUND ? ERROR_MOD_NOT_FOUND : error);
        return nullptr;
    }
    for (auto& loaded : modulesOf(*process)) {
        if (sameName(loaded->devicePath(), image->devicePath)) {
            KernelLock lock(kernelLock());
            ++loaded->loadCount;
            return loaded;
        }
    }
    std::string detail;
    auto module = Module::load(image->devicePath, image->bytes, error, detail);
    if (!module) {
        logLoaderLine(u"cannot load " + image->devicePath + u": " + std::u16string(detail.begin(), detail.end()));
        setLastError(error);
        return nullptr;
    }
    // The module is in the handle table and the process's list before its entry point runs, so
    // lookups by handle or by name made from DllMain find it.
    module->isLibrary = isLibrary;
    module->loadCount = 1;
    module->handle = reinterpret_cast<HMODULE>(handleTable().insert(module));
    {
        KernelLock lock(kernelLock());
        process->addModule(module);
    }
    if (isLibrary) {
        if (auto entry = reinterpret_cast<DllEntryProc>(module->entryPoint())) {
            // If the entry point refuses the attach, the handle and the process's list entry are
            // removed again and the call fails with ERROR_DLL_INIT_FAILED.
            if (!entry(reinterpret_cast<HINSTANCE>(module->handle), DLL_PROCESS_ATTACH, nullptr)) {
                handleTable().remove(reinterpret_cast<HANDLE>(module->handle));
                KernelLock lock(kernelLock());
                process->removeModule(module.get());
                setLastError(ERROR_DLL_INIT_FAILED);
                return nullptr;
            }
            // Set only when an entry point exists and accepted the attach; FreeLibrary sends
            // DLL_PROCESS_DETACH only in that case.
            module->attached = true;
        }
    }
    return module;
}

}  // namespace platform::loader

using namespace platform::loader;
using namespace platform::kernel;

extern "C" {

// Every successful call, including one that finds the library already loaded, adds one to its load
// count, which FreeLibrary must balance.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto module = loadIntoCurrentProcess(lpLibFileName, true);
    return module ? module->handle : nullptr;
}

// Only libraries can be freed; the program's own module is refused as an invalid handle. A library
// loaded twice goes from 2 to 1 on the first call, which returns TRUE at once, and is detached and
// removed on the second.
BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    auto module = moduleByHandle(hLibModule);
    auto process = currentProcessPtr();
    if (!module || !module->isLibrary) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        KernelLock lock(kernelLock());
        if (--module->loadCount > 0) return TRUE;
    }
    // Detach runs while the handle is still valid and before the module leaves the process's list.
    if (module->attached) {
        if (auto entry = reinterpret_cast<DllEntryProc>(module->entryPoint()))
            entry(reinterpret_cast<HINSTANCE>(module->handle), DLL_PROCESS_DETACH, nullptr);
        module->attached = false;
    }
    handleTable().remove(reinterpret_cast<HANDLE>(module->handle));
    KernelLock lock(kernelLock());
    process->removeModule(module.get());
    return TRUE;
}

// Values below 0x10000 are treated as ordinals and refused. The name is narrowed to ASCII, so any
// character above 0x7F fails, and ownSymbol ignores exports of the libraries the module links
// against.
FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    auto module = moduleByHandle(hModule);
    if (!module) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Exports are found by name only; a small value would be an ordinal.
    if (reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
        setLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string name;
    for (const WCHAR* p = lpProcName; *p; ++p) {
        if (*p > 0x7F) {
            setLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        name += static_cast<char>(*p);
    }
    void* symbol = module->ownSymbol(name.c_str());
    if (!symbol) {
        setLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// A null name gives the program's own module. Otherwise a module matches by file name, file name
// without its extension, or full device path, in any case: "\\Windows\\Foo.dll" answers "foo.dll",
// "FOO" or its full path. The load count is not changed.
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    auto process = currentProcessPtr();
    if (!lpModuleName) {
        auto main = mainModuleOf(*process);
        return main ? main->handle : nullptr;
    }
    std::u16string wanted(lpModuleName);
    for (auto& module : modulesOf(*process)) {
        std::u16string file = module->fileName();
        // A name with no dot gives npos, and substr keeps the whole name.
        std::u16string stem = file.substr(0, file.find_last_of(u'.'));
        if (sameName(file, wanted) || sameName(stem, wanted) || sameName(module->devicePath(), wanted))
            return module->handle;
    }
    setLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// A null handle names the program's own module. At most nSize - 1 characters are copied, followed
// by a terminator: a path of 20 characters with nSize 10 copies 9, returns 9 and sets
// ERROR_INSUFFICIENT_BUFFER. A path that fits returns its length and leaves the last error
// unchanged.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::shared_ptr<Module> module = hModule ? moduleByHandle(hModule) : mainModuleOf(*currentProcessPtr());
    if (!module) {
        setLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        setLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string& path = module->devicePath();
    DWORD copied = static_cast<DWORD>(std::min<size_t>(path.size(), nSize - 1));
    std::copy_n(path.begin(), copied, lpFilename);
    lpFilename[copied] = 0;
    if (copied < path.size()) setLastError(ERROR_INSUFFICIENT_BUFFER);
    return copied;
}

}  // extern "C"
