// Kernel, files, modules, memory, time and debug output of the platform's core library.
#pragma once

#include <windef.h>
#include <winerror.h>

// Declares the C interface of the core library: handles and errors, synchronisation, threads,
// processes and modules, local memory, time, files, resources, battery status and debug output.
// Everything between here and the closing marker has C linkage, so C and C++ callers bind to the
// same exported names. Records passed across the call boundary carry layout assertions whose
// offsets assume 4-byte pointers and handles, so a changed field type stops the build instead of
// corrupting a call. The wide-character functions are the real exports; GetProcAddress and
// FindResource are macros onto them.
EXTERN_C_START

// ---- handles, errors ---------------------------------------------------------
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);
// Calls that fail with FALSE, NULL or INVALID_HANDLE_VALUE leave their reason here; read it
// straight after the failing call, before another call can overwrite it.
WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);

// ---- synchronisation ---------------------------------------------------------
#define INFINITE 0xFFFFFFFF
// WaitForMultipleObjects reports the signalled handle as WAIT_OBJECT_0 plus its index, so the
// third handle in the array gives 2.
#define WAIT_OBJECT_0 0x00000000L
// Equal to WAIT_ABANDONED_0: an abandoned mutex at index i gives 0x80 plus i, which keeps both
// ranges apart while nCount stays within MAXIMUM_WAIT_OBJECTS.
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_FAILED 0xFFFFFFFF
#define MAXIMUM_WAIT_OBJECTS 64

// Access masks are bit sets: EVENT_ALL_ACCESS works out to 0x001F0003 and MUTEX_ALL_ACCESS to
// 0x001F0001.
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1)

// A name lets other processes reach the same mutex; bInitialOwner makes the calling thread its
// owner from the start.
WINBASEAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                                      LPCWSTR lpName);
WINBASEAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex);
// With bManualReset TRUE the event stays signalled until ResetEvent; with FALSE a successful wait
// resets it.
WINBASEAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                      BOOL bInitialState, LPCWSTR lpName);
// Opens an event that some process already created under lpName; dwDesiredAccess is a mask such as
// EVENT_MODIFY_STATE.
WINBASEAPI HANDLE WINAPI OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
WINBASEAPI BOOL WINAPI SetEvent(HANDLE hEvent);
WINBASEAPI BOOL WINAPI ResetEvent(HANDLE hEvent);
WINBASEAPI BOOL WINAPI PulseEvent(HANDLE hEvent);
// INFINITE as the timeout waits with no limit.
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// On this platform fWaitAll must be FALSE.
WINBASEAPI DWORD WINAPI WaitForMultipleObjects(DWORD nCount, CONST HANDLE* lpHandles, BOOL fWaitAll,
                                               DWORD dwMilliseconds);

// Five 4-byte fields make the 20 bytes the assertion below checks.
typedef struct _CRITICAL_SECTION {
    DWORD LockCount;
    HANDLE OwnerThread;
    void* hCrit;  // the host lock, made by InitializeCriticalSection
    DWORD needtrap;
    DWORD dwContentions;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;
// Opaque to programs, but they allocate it: its size is the device's.
PLATFORM_ASSERT_LAYOUT(sizeof(CRITICAL_SECTION) == 20, "CRITICAL_SECTION is 20 bytes");

// Initialise before the first Enter and delete only after the last Leave; each Enter needs its own
// Leave.
WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Returns FALSE at once, without waiting, when another thread holds the section.
WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Increment and Decrement return the new value, Exchange and ExchangeAdd the value before the
// change.
WINBASEAPI LONG WINAPI InterlockedIncrement(LONG volatile* lpAddend);
WINBASEAPI LONG WINAPI InterlockedDecrement(LONG volatile* lpAddend);
WINBASEAPI LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value);
// Stores Exchange only when *Destination equals Comperand and returns the prior value: with 5
// stored, Comperand 5 and Exchange 7 it stores 7 and returns 5.
WINBASEAPI LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange,
                                                  LONG Comperand);
WINBASEAPI LONG WINAPI InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
WINBASEAPI PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
WINBASEAPI PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* Destination,
                                                          PVOID Exchange, PVOID Comperand);

// ---- threads -----------------------------------------------------------------
typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// The new thread stays stopped until ResumeThread.
#define CREATE_SUSPENDED 0x00000004
// Exit-code calls report 0x103 while the thread or process still runs, so an exit code of 259
// cannot be told apart from running.
#define STILL_ACTIVE 0x00000103L

// This platform numbers priorities from 0 (highest) to 7 (idle).
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
// A smaller number means a higher priority, so raising a thread means lowering its value.
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
// GetThreadPriority returns this on failure; it lies outside the range 0 to 7.
#define THREAD_PRIORITY_ERROR_RETURN (MAXLONG)

// The returned handle is the caller's to close; closing it does not stop the thread.
WINBASEAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, DWORD dwStackSize,
                                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                      DWORD dwCreationFlags, LPDWORD lpThreadId);
// Returns the previous suspend count; the thread runs again once the count reaches zero.
WINBASEAPI DWORD WINAPI ResumeThread(HANDLE hThread);
WINBASEAPI DWORD WINAPI SuspendThread(HANDLE hThread);
WINBASEAPI BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
WINBASEAPI int WINAPI GetThreadPriority(HANDLE hThread);
WINBASEAPI void WINAPI ExitThread(DWORD dwExitCode) __attribute__((noreturn));
WINBASEAPI BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
WINBASEAPI BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
WINBASEAPI DWORD WINAPI GetCurrentThreadId(void);
WINBASEAPI HANDLE WINAPI GetCurrentThread(void);

// ---- processes and modules ---------------------------------------------------
typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;
// hThread at offset 4 is what pins handles to 4 bytes here.
PLATFORM_ASSERT_LAYOUT(sizeof(PROCESS_INFORMATION) == 16 &&
                           offsetof(PROCESS_INFORMATION, hThread) == 4 &&
                           offsetof(PROCESS_INFORMATION, dwProcessId) == 8 &&
                           offsetof(PROCESS_INFORMATION, dwThreadId) == 12,
                       "PROCESS_INFORMATION is 16 bytes");

// The two WORDs at offsets 48 and 50 fill one 4-byte slot, so lpReserved2 lands at 52 with no
// padding.
typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
PLATFORM_ASSERT_LAYOUT(
    sizeof(STARTUPINFOW) == 68 && offsetof(STARTUPINFOW, lpReserved) == 4 &&
        offsetof(STARTUPINFOW, lpTitle) == 12 && offsetof(STARTUPINFOW, dwX) == 16 &&
        offsetof(STARTUPINFOW, dwFlags) == 44 && offsetof(STARTUPINFOW, wShowWindow) == 48 &&
        offsetof(STARTUPINFOW, cbReserved2) == 50 && offsetof(STARTUPINFOW, lpReserved2) == 52 &&
        offsetof(STARTUPINFOW, hStdInput) == 56 && offsetof(STARTUPINFOW, hStdError) == 64,
    "STARTUPINFOW is 68 bytes");

// A generic function pointer; callers cast it to the export's real type. It is
// declared as taking and returning nothing, the one type that the host compiler
// lets programs cast to any function type without a warning.
typedef void(WINAPI* FARPROC)(void);

WINBASEAPI BOOL WINAPI CreateProcessW(LPCWSTR pszImageName, LPCWSTR pszCmdLine,
                                      LPSECURITY_ATTRIBUTES psaProcess,
                                      LPSECURITY_ATTRIBUTES psaThread, BOOL fInheritHandles,
                                      DWORD fdwCreate, LPVOID pvEnvironment, LPWSTR pszCurDir,
                                      LPSTARTUPINFOW psiStartInfo, LPPROCESS_INFORMATION pProcInfo);
WINBASEAPI BOOL WINAPI TerminateProcess(HANDLE hProcess, DWORD uExitCode);
WINBASEAPI void WINAPI ExitProcess(UINT uExitCode) __attribute__((noreturn));
WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
WINBASEAPI DWORD WINAPI GetCurrentProcessId(void);
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);

// Each successful load needs a matching FreeLibrary.
WINBASEAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Takes the export name as a wide string; cast the FARPROC to the export's real type before
// calling.
WINBASEAPI FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
WINBASEAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
#define GetProcAddress GetProcAddressW

// Reasons for a library's DllMain.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Every program module defines its entry.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
    __attribute__((visibility("default")));

// ---- memory ------------------------------------------------------------------
#define LMEM_FIXED 0x0000
// LPTR comes to 0x0040, fixed and zeroed; LHND to 0x0042, moveable and zeroed.
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

// Returns NULL when the memory cannot be had.
WINBASEAPI HLOCAL WINAPI LocalAlloc(UINT uFlags, UINT uBytes);
// On failure returns NULL and leaves the original block allocated, so keep the old handle until
// the call succeeds.
WINBASEAPI HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags);
WINBASEAPI UINT WINAPI LocalSize(HLOCAL hMem);
// Returns NULL on success and the handle itself on failure.
WINBASEAPI HLOCAL WINAPI LocalFree(HLOCAL hMem);

// ---- time --------------------------------------------------------------------
WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds);
// Milliseconds in a DWORD, so the count wraps after 2^32 ms; measure with unsigned subtraction:
// start 0xFFFFFF00 and now 0x100 give 0x200, 512 ms.
WINBASEAPI DWORD WINAPI GetTickCount(void);
// Local time applies the time-zone setting; system time does not.
WINBASEAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
WINBASEAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
WINBASEAPI BOOL WINAPI SetLocalTime(CONST SYSTEMTIME* lpSystemTime);
WINBASEAPI BOOL WINAPI SetSystemTime(CONST SYSTEMTIME* lpSystemTime);
// Convert to FILETIME to compare or subtract times; SYSTEMTIME fields do not add up directly.
WINBASEAPI BOOL WINAPI SystemTimeToFileTime(CONST SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
WINBASEAPI BOOL WINAPI FileTimeToSystemTime(CONST FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);

// ---- files and stream devices ------------------------------------------------
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L

// A share mode of 0 keeps every other opener out while the handle is open.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002

#define CREATE_NEW 1
// CREATE_ALWAYS truncates an existing file; OPEN_ALWAYS creates a missing one; TRUNCATE_EXISTING
// fails when the file is missing.
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Attributes are bits: test a directory with attributes & FILE_ATTRIBUTE_DIRECTORY, not with
// equality.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// 0xFFFFFFFF is also a legal low word of a large size, so when lpFileSizeHigh is passed check
// GetLastError before treating it as failure.
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
// GetFileAttributesW returns this when the path cannot be found or read.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    // The position is OffsetHigh times 2^32 plus Offset.
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
PLATFORM_ASSERT_LAYOUT(sizeof(OVERLAPPED) == 20 && offsetof(OVERLAPPED, InternalHigh) == 4 &&
                           offsetof(OVERLAPPED, Offset) == 8 &&
                           offsetof(OVERLAPPED, OffsetHigh) == 12 &&
                           offsetof(OVERLAPPED, hEvent) == 16,
                       "OVERLAPPED is 20 bytes");

// cFileName spans 560 minus 40, that is 520 bytes, so MAX_PATH must be 260 wide characters for the
// assertion to hold.
typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
// The device's find record: an object id in place of the desktop's reserved
// words and short name. It holds no pointer, so its layout is the same everywhere.
#ifdef __cplusplus
static_assert(sizeof(WIN32_FIND_DATAW) == 560 && offsetof(WIN32_FIND_DATAW, ftCreationTime) == 4 &&
                  offsetof(WIN32_FIND_DATAW, ftLastAccessTime) == 12 &&
                  offsetof(WIN32_FIND_DATAW, ftLastWriteTime) == 20 &&
                  offsetof(WIN32_FIND_DATAW, nFileSizeHigh) == 28 &&
                  offsetof(WIN32_FIND_DATAW, nFileSizeLow) == 32 &&
                  offsetof(WIN32_FIND_DATAW, dwOID) == 36 &&
                  offsetof(WIN32_FIND_DATAW, cFileName) == 40,
              "WIN32_FIND_DATAW is 560 bytes");
#endif

// Failure returns INVALID_HANDLE_VALUE, not NULL.
WINBASEAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile);
WINBASEAPI BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
WINBASEAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// Returns the low 32 bits of the new position; lpDistanceToMoveHigh, when given, carries the high
// part in and out.
WINBASEAPI DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove,
                                       PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
WINBASEAPI DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
WINBASEAPI BOOL WINAPI SetEndOfFile(HANDLE hFile);
WINBASEAPI BOOL WINAPI FlushFileBuffers(HANDLE hFile);
WINBASEAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
WINBASEAPI BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
WINBASEAPI BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                                 BOOL bFailIfExists);
WINBASEAPI BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes);
WINBASEAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName);
WINBASEAPI DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
// The search handle closes with FindClose, not CloseHandle; failure gives INVALID_HANDLE_VALUE.
WINBASEAPI HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
WINBASEAPI BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
WINBASEAPI BOOL WINAPI FindClose(HANDLE hFindFile);
WINBASEAPI BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                       DWORD nInBufferSize, LPVOID lpOutBuffer,
                                       DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                                       LPOVERLAPPED lpOverlapped);

// ---- resources ---------------------------------------------------------------
// A module's resources, found by its instance handle (NULL: the program of the
// calling process). Types and names are MAKEINTRESOURCE numbers, "#number"
// texts or names. The data stays valid while the module is loaded; there is
// nothing to unlock or free.
WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
// The size in bytes of the data that LockResource points to.
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
#define FindResource FindResourceW

// ---- power status --------------------------------------------------------------
#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF

// The flags are bits that combine, as high and charging together.
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
// 0xFF sets every bit, so 0xFF & BATTERY_FLAG_CHARGING is nonzero; test for unknown before testing
// single bits.
#define BATTERY_FLAG_UNKNOWN 0xFF

// Sentinels for fields the driver cannot report.
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF

#define BATTERY_CHEMISTRY_ALKALINE 0x01
#define BATTERY_CHEMISTRY_NICD 0x02
#define BATTERY_CHEMISTRY_NIMH 0x03
#define BATTERY_CHEMISTRY_LION 0x04
#define BATTERY_CHEMISTRY_LIPOLY 0x05
#define BATTERY_CHEMISTRY_ZINCAIR 0x06
#define BATTERY_CHEMISTRY_UNKNOWN 0xFF

// The battery driver's report. Voltages in millivolts, currents in milliamperes,
// the temperature in tenths of a degree Celsius, times in seconds.
typedef struct _SYSTEM_POWER_STATUS_EX2 {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    // Reserved1 brings the four leading bytes to 4, so BatteryLifeTime sits on a DWORD boundary.
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
    DWORD BatteryVoltage;
    DWORD BatteryCurrent;
    DWORD BatteryAverageCurrent;
    DWORD BatteryAverageInterval;
    DWORD BatterymAHourConsumed;
    DWORD BatteryTemperature;
    DWORD BackupBatteryVoltage;
    // After the last byte at 52 the record pads to 56.
    BYTE BatteryChemistry;
} SYSTEM_POWER_STATUS_EX2, *PSYSTEM_POWER_STATUS_EX2, *LPSYSTEM_POWER_STATUS_EX2;
PLATFORM_ASSERT_LAYOUT(sizeof(SYSTEM_POWER_STATUS_EX2) == 56 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, BatteryLifeTime) == 4 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, Reserved2) == 12 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, BackupBatteryLifeTime) == 16 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, BatteryVoltage) == 24 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, BackupBatteryVoltage) == 48 &&
                           offsetof(SYSTEM_POWER_STATUS_EX2, BatteryChemistry) == 52,
                       "SYSTEM_POWER_STATUS_EX2 is 56 bytes");

// Fills the record (dwLen at least its size) from the battery driver; fUpdate
// asks for fresh values rather than cached ones. Returns the count of bytes
// filled, 0 on failure.
WINBASEAPI DWORD WINAPI GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2,
                                                DWORD dwLen, BOOL fUpdate);

// ---- debug output ------------------------------------------------------------
WINBASEAPI void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);

// Closes the C linkage opened at the start of the declarations.
EXTERN_C_END
