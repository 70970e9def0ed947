// CreateProcessW: a new process whose main thread maps a private copy of the
// program and runs its WinMain.
#include <windows.h>

#include <elf.h>
#include <link.h>

#include <cstring>

#include "module_search.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "process_modules.h"

namespace platform::loader {
namespace {

using namespace platform::kernel;
using WinMainProc = int(WINAPI*)(HINSTANCE, HINSTANCE, LPWSTR, int);
constexpr int kShowWindowDefault = 5;  // SW_SHOW

// The host's own machine, which a loadable program is built for.
#if defined(__x86_64__)
constexpr int kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kHostMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kHostMachine = EM_ARM;
#elif defined(__i386__)
constexpr int kHostMachine = EM_386;
#else
constexpr int kHostMachine = EM_NONE;  // not checked
#endif

// Whether the image's header is that of a program this host can load: an ELF
// shared object of the host's word size, byte order and machine. Anything
// else (an object file, another machine's program) would only fail in the new
// process, after the call had reported it started.
bool loadableHeader(const std::vector<char>& bytes) {
    ElfW(Ehdr) header;
    if (bytes.size() < sizeof header) return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return false;
    const int wordSize = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (header.e_ident[EI_CLASS] != wordSize || header.e_ident[EI_DATA] != ELFDATA2LSB) return false;
    if (header.e_type != ET_DYN) return false;
    return kHostMachine == EM_NONE || header.e_machine == kHostMachine;
}

// The process's main thread: load the program, run WinMain, return its result.
DWORD runProgram(const std::u16string& imagePath, const std::u16string& commandLine) {
    auto module = loadIntoCurrentProcess(imagePath, false);
    if (!module) {
        DWORD error = lastError();
        OutputDebugStringW((u"Loader: cannot start " + imagePath + u"\r\n").c_str());
        return error;
    }
    auto entry = reinterpret_cast<WinMainProc>(module->ownSymbol("WinMain"));
    if (!entry) {
        OutputDebugStringW((u"Loader: " + imagePath + u" has no WinMain\r\n").c_str());
        return ERROR_BAD_EXE_FORMAT;
    }
    std::u16string arguments = commandLine;  // WinMain may write into its command line
    return static_cast<DWORD>(
        entry(reinterpret_cast<HINSTANCE>(module->handle), nullptr, arguments.data(), kShowWindowDefault));
}

}  // namespace
}  // namespace platform::loader

using namespace platform::kernel;
using namespace platform::loader;

extern "C" BOOL WINAPI CreateProcessW(LPCWSTR pszImageName, LPCWSTR pszCmdLine, LPSECURITY_ATTRIBUTES,
                                      LPSECURITY_ATTRIBUTES, BOOL, DWORD fdwCreate, LPVOID, LPWSTR, LPSTARTUPINFOW,
                                      LPPROCESS_INFORMATION pProcInfo) {
    if (!pszImageName || !*pszImageName) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Find the program now, so that a missing or broken one fails the call.
    DWORD error = ERROR_SUCCESS;
    auto image = findImage(pszImageName, {u"\\Windows", u"\\"}, u".exe", error);
    if (!image) {
        setLastError(error);
        return FALSE;
    }
    if (!loadableHeader(image->bytes)) {
        setLastError(ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    std::u16string commandLine = pszCmdLine ? pszCmdLine : u"";
    auto process = createProcessObject(image->devicePath, commandLine);
    auto thread = createThreadObject(process);
    if (fdwCreate & CREATE_SUSPENDED) {
        KernelLock lock(kernelLock());
        thread->suspend();
    }
    if (pProcInfo) {
        pProcInfo->hProcess = handleTable().insert(process);
        pProcInfo->hThread = handleTable().insert(thread);
        pProcInfo->dwProcessId = process->id();
        pProcInfo->dwThreadId = thread->id();
    }
    std::u16string imagePath = image->devicePath;
    startThread(thread, [imagePath, commandLine] { return runProgram(imagePath, commandLine); });
    setLastError(ERROR_SUCCESS);
    return TRUE;
}
