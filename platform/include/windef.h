// Base types of the platform's API. Sizes are those of the 32-bit device:
// DWORD and LONG are 32 bits on every host; pointer-sized types follow the host.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV
// CONST and VOID expand to the plain keywords, so declarations written in the platform's spelling
// compile as ordinary C or C++.
#define CONST const
#define VOID void
#define IN
#define OUT
#define OPTIONAL

// Functions implemented by the platform library.
#define WINBASEAPI __attribute__((visibility("default")))
// The user, graphics and registry markers all expand to the same default-visibility attribute, so
// a function declared with any of them is exported from the platform library in the same way.
#define WINUSERAPI WINBASEAPI
#define WINGDIAPI WINBASEAPI
#define WINREGAPI WINBASEAPI

#ifdef __cplusplus
// In C++ the START and END pair opens and closes an extern "C" block, which keeps the C symbol
// names the library exports; in C both expand to nothing and EXTERN_C becomes plain extern.
#define EXTERN_C extern "C"
#define EXTERN_C_START extern "C" {
#define EXTERN_C_END }
#else
#define EXTERN_C extern
#define EXTERN_C_START
#define EXTERN_C_END
#endif

// BOOL is a full int, four bytes as the SECURITY_ATTRIBUTES check below relies on, while BOOLEAN
// is a single byte; an int can hold any nonzero value, so a comparison with TRUE misses true
// values other than 1.
typedef int BOOL;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef unsigned char UCHAR;
typedef unsigned char BOOLEAN;
typedef char CHAR;
typedef short SHORT;
typedef unsigned short USHORT;
typedef unsigned short WORD;
typedef WORD* PWORD;
typedef WORD* LPWORD;
// DWORD, LONG and ULONG use fixed-width types instead of long, which is 64 bits on common 64-bit
// hosts, so the device's 32-bit record layouts hold everywhere; the static_assert further down
// enforces these sizes.
typedef uint32_t DWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef int32_t LONG;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef uint32_t ULONG;
typedef ULONG* PULONG;
typedef int INT;
typedef unsigned int UINT;
typedef UINT* PUINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef float FLOAT;

// The _PTR types, and WPARAM, LPARAM, LRESULT and SIZE_T built on them, take the host's pointer
// width so they can carry a pointer: 4 bytes on the device, 8 on a 64-bit host.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;

// Text is UTF-16 on the API.
typedef char16_t WCHAR;
// The T string types are fixed to the 16-bit WCHAR with no narrow alternative, so LPCTSTR and
// LPCWSTR are one type.
typedef WCHAR TCHAR;
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef WCHAR* LPTSTR;
typedef const WCHAR* LPCTSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;

// Each of the four macros pastes a u prefix and so makes a char16_t literal that matches WCHAR:
// TEXT("Ok") has type const char16_t[3], two characters and the terminator.
#define TEXT(quote) u##quote
#define _T(quote) u##quote
#define _TEXT(quote) u##quote
#define L_(quote) u##quote

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#ifdef __cplusplus
// NULL is defined here only when nothing included earlier defined it; in C++ it becomes nullptr,
// which converts to any pointer type but not to an integer.
#define NULL nullptr
#else
#define NULL ((void*)0)
#endif
#endif

#define MAX_PATH 260

// Each handle kind becomes a pointer to its own struct, so passing an HDC where an HWND is
// expected fails to compile; the int member only gives the struct a body.
#define DECLARE_HANDLE(name) \
    struct name##__ {        \
        int unused;          \
    };                       \
    typedef struct name##__* name

// HANDLE, HLOCAL, HGLOBAL and HGDIOBJ stay plain void pointers, so the compiler cannot tell them
// apart from one another or from any other object pointer.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef HANDLE HLOCAL;
typedef HANDLE HGLOBAL;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
// HMODULE is the same type as HINSTANCE, as HCURSOR is the same as HICON, so either name may be
// passed where the other is declared.
typedef HINSTANCE HMODULE;
DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
DECLARE_HANDLE(HDC);
typedef void* HGDIOBJ;
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HRSRC);

typedef DWORD COLORREF;
typedef LONG HRESULT;

// MAKEWORD(0x34, 0x12) masks each argument to a byte and gives 0x1234, with the first argument in
// the low byte; MAKELONG packs two 16-bit halves into a LONG in the same order.
#define MAKEWORD(a, b) \
    ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
#define MAKELONG(a, b) \
    ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
// HIWORD shifts the whole pointer-wide value and then truncates it to 16 bits, so it yields bits
// 16 to 31 only: on a 64-bit host HIWORD(0x123456789) is 0x2345.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))

#define MAXDWORD 0xffffffffu
#define MAXLONG 0x7fffffff

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

// Language identifiers: a primary language in the low 10 bits, a sublanguage
// above it.
typedef WORD LANGID;
// MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN) is (1 << 10) | 0x12 = 0x0412; PRIMARYLANGID(0x0412)
// gives back 0x12 and SUBLANGID(0x0412) gives 1.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_KOREAN 0x12
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_KOREAN 0x01

// The 64-bit value is split into two DWORDs so the record needs only 4-byte alignment and stays 8
// bytes; rebuild it as ((ULONGLONG)dwHighDateTime << 32) | dwLowDateTime.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// The record holds a pointer, so its 12-byte size is checked only where pointers are 4 bytes, by
// the PLATFORM_ASSERT_LAYOUT at the end of this file.
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Records whose layout the platform fixes are checked where pointers are 4 bytes.
#if UINTPTR_MAX == 0xffffffffu
#define PLATFORM_32BIT_TARGET 1
#define PLATFORM_ASSERT_LAYOUT(cond, what) static_assert(cond, what)
#else
#define PLATFORM_32BIT_TARGET 0
// The always-true assertion keeps each use a valid declaration ending in a semicolon while
// checking nothing, because records with a pointer or pointer-sized field grow on wider hosts.
#define PLATFORM_ASSERT_LAYOUT(cond, what) static_assert(true, what)
#endif

// Records without pointers have the device's layout on every host.
#ifdef __cplusplus
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WORD) == 2, "device integer sizes");
static_assert(sizeof(WCHAR) == 2, "text is UTF-16");
// These checks pin offsets as well as sizes, so inserting or reordering a field in these shared
// records stops the build instead of silently changing the binary layout.
static_assert(sizeof(POINT) == 8 && offsetof(POINT, y) == 4, "POINT layout");
static_assert(sizeof(SIZE) == 8 && offsetof(SIZE, cy) == 4, "SIZE layout");
static_assert(sizeof(RECT) == 16 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
                  offsetof(RECT, bottom) == 12,
              "RECT layout");
static_assert(sizeof(FILETIME) == 8 && offsetof(FILETIME, dwHighDateTime) == 4, "FILETIME layout");
static_assert(sizeof(SYSTEMTIME) == 16 && offsetof(SYSTEMTIME, wMonth) == 2 &&
                  offsetof(SYSTEMTIME, wDayOfWeek) == 4 && offsetof(SYSTEMTIME, wDay) == 6 &&
                  offsetof(SYSTEMTIME, wHour) == 8 && offsetof(SYSTEMTIME, wMinute) == 10 &&
                  offsetof(SYSTEMTIME, wSecond) == 12 && offsetof(SYSTEMTIME, wMilliseconds) == 14,
              "SYSTEMTIME layout");
#endif
PLATFORM_ASSERT_LAYOUT(sizeof(SECURITY_ATTRIBUTES) == 12 &&
                           offsetof(SECURITY_ATTRIBUTES, lpSecurityDescriptor) == 4 &&
                           offsetof(SECURITY_ATTRIBUTES, bInheritHandle) == 8,
                       "SECURITY_ATTRIBUTES is 12 bytes");
