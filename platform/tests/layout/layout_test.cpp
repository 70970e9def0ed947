// Records whose layout the platform fixes, read the way a driver or another
// module sees them: bytes placed at a field's documented offset, in the
// device's little-endian order, come back through that field; and each record
// has its documented size. Records that hold pointers have the device's layout
// only where pointers are 4 bytes; elsewhere they are skipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <aygshell.h>
#include <imaging.h>
#include <camdrv.h>

#include "camera/api/CamApi.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A field's value as one number: handles and pointers by address, a FILETIME
// as the 64-bit count it encodes (low word first).
template <typename T>
uint64_t asNumber(const T& value) {
    // A pointer or handle field is read back as its address, so where pointers are 4 bytes it
    // compares like a 4-byte integer.
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(value);
    } else if constexpr (std::is_same_v<T, FILETIME>) {
        // An 8-byte field filled with 11 through 88 gives low 0x44332211 and high 0x88776655, so
        // 0x8877665544332211. That is the same number the little-endian expectation builds.
        return (uint64_t{value.dwHighDateTime} << 32) | value.dwLowDateTime;
    } else {
        // Any other field type, such as a nested RECT or a double, fails to compile. That is why
        // nested records are listed by their integer members.
        static_assert(std::is_integral_v<T>);
        // Signed fields widen with sign extension. The pattern's top byte is at most 0x44 for
        // widths up to 4, so a 2-byte LONG-free field such as x in DLGTEMPLATE reads 11 22 as
        // 0x2211, never a negative number.
        return static_cast<uint64_t>(value);
    }
}

// This is one field to probe. readFrom is a capture-free lambda made by FIELD: it copies the bytes
// into a fresh record and returns the member through asNumber, so the compiler's own layout
// decides which bytes are read.
struct FieldCase {
    const char* name;
    size_t offset;  // documented
    size_t width;   // documented
    // Copies a record's bytes into the record and reads the field back.
    uint64_t (*readFrom)(const unsigned char* bytes);
};

// Each row holds a record's documented size next to its sizeof on this build, whether it holds
// pointers (which decides the skip), and the fields to probe, possibly none.
struct RecordCase {
    const char* name;
    size_t documentedSize;
    size_t builtSize;
    bool holdsPointers;
    std::vector<FieldCase> fields;
};

// clang-format off
#define FIELD(Record, member, offset, width)                          \
    FieldCase{#member, offset, width, [](const unsigned char* bytes) { \
        Record record;                                                 \
        std::memcpy(&record, bytes, sizeof record);                    \
        return asNumber(record.member);                                \
    }}

// builtSize is sizeof on the build that runs the test. The field list may be empty, as for
// CRITICAL_SECTION, which leaves only the size check.
#define RECORD(Record, size, holdsPointers, ...) \
    RecordCase{#Record, size, sizeof(Record), holdsPointers, {__VA_ARGS__}}
// clang-format on

const RecordCase kRecords[] = {
    RECORD(POINT, 8, false, FIELD(POINT, x, 0, 4), FIELD(POINT, y, 4, 4)),
    RECORD(SIZE, 8, false, FIELD(SIZE, cx, 0, 4), FIELD(SIZE, cy, 4, 4)),
    RECORD(RECT, 16, false, FIELD(RECT, left, 0, 4), FIELD(RECT, top, 4, 4), FIELD(RECT, right, 8, 4),
           FIELD(RECT, bottom, 12, 4)),
    RECORD(FILETIME, 8, false, FIELD(FILETIME, dwLowDateTime, 0, 4), FIELD(FILETIME, dwHighDateTime, 4, 4)),
    RECORD(SYSTEMTIME, 16, false, FIELD(SYSTEMTIME, wYear, 0, 2), FIELD(SYSTEMTIME, wMonth, 2, 2),
           FIELD(SYSTEMTIME, wDayOfWeek, 4, 2), FIELD(SYSTEMTIME, wDay, 6, 2), FIELD(SYSTEMTIME, wHour, 8, 2),
           FIELD(SYSTEMTIME, wMinute, 10, 2), FIELD(SYSTEMTIME, wSecond, 12, 2),
           FIELD(SYSTEMTIME, wMilliseconds, 14, 2)),
    RECORD(WIN32_FIND_DATAW, 560, false, FIELD(WIN32_FIND_DATAW, dwFileAttributes, 0, 4),
           FIELD(WIN32_FIND_DATAW, ftCreationTime, 4, 8), FIELD(WIN32_FIND_DATAW, ftLastAccessTime, 12, 8),
           FIELD(WIN32_FIND_DATAW, ftLastWriteTime, 20, 8), FIELD(WIN32_FIND_DATAW, nFileSizeHigh, 28, 4),
           FIELD(WIN32_FIND_DATAW, nFileSizeLow, 32, 4), FIELD(WIN32_FIND_DATAW, dwOID, 36, 4),
           FIELD(WIN32_FIND_DATAW, cFileName[0], 40, 2), FIELD(WIN32_FIND_DATAW, cFileName[MAX_PATH - 1], 558, 2)),
    RECORD(SECURITY_ATTRIBUTES, 12, true, FIELD(SECURITY_ATTRIBUTES, nLength, 0, 4),
           FIELD(SECURITY_ATTRIBUTES, lpSecurityDescriptor, 4, 4), FIELD(SECURITY_ATTRIBUTES, bInheritHandle, 8, 4)),
    // Opaque to programs, which only allocate it.
    RECORD(CRITICAL_SECTION, 20, true),
    RECORD(PROCESS_INFORMATION, 16, true, FIELD(PROCESS_INFORMATION, hProcess, 0, 4),
           FIELD(PROCESS_INFORMATION, hThread, 4, 4), FIELD(PROCESS_INFORMATION, dwProcessId, 8, 4),
           FIELD(PROCESS_INFORMATION, dwThreadId, 12, 4)),
    RECORD(STARTUPINFOW, 68, true, FIELD(STARTUPINFOW, cb, 0, 4), FIELD(STARTUPINFOW, lpReserved, 4, 4),
           FIELD(STARTUPINFOW, lpDesktop, 8, 4), FIELD(STARTUPINFOW, lpTitle, 12, 4), FIELD(STARTUPINFOW, dwX, 16, 4),
           FIELD(STARTUPINFOW, dwY, 20, 4), FIELD(STARTUPINFOW, dwXSize, 24, 4), FIELD(STARTUPINFOW, dwYSize, 28, 4),
           FIELD(STARTUPINFOW, dwXCountChars, 32, 4), FIELD(STARTUPINFOW, dwYCountChars, 36, 4),
           FIELD(STARTUPINFOW, dwFillAttribute, 40, 4), FIELD(STARTUPINFOW, dwFlags, 44, 4),
           FIELD(STARTUPINFOW, wShowWindow, 48, 2), FIELD(STARTUPINFOW, cbReserved2, 50, 2),
           FIELD(STARTUPINFOW, lpReserved2, 52, 4), FIELD(STARTUPINFOW, hStdInput, 56, 4),
           FIELD(STARTUPINFOW, hStdOutput, 60, 4), FIELD(STARTUPINFOW, hStdError, 64, 4)),
    RECORD(OVERLAPPED, 20, true, FIELD(OVERLAPPED, Internal, 0, 4), FIELD(OVERLAPPED, InternalHigh, 4, 4),
           FIELD(OVERLAPPED, Offset, 8, 4), FIELD(OVERLAPPED, OffsetHigh, 12, 4), FIELD(OVERLAPPED, hEvent, 16, 4)),
    RECORD(SHACTIVATEINFO, 12, true, FIELD(SHACTIVATEINFO, cbSize, 0, 4), FIELD(SHACTIVATEINFO, hwndLastFocus, 4, 4)),
    RECORD(SHMENUBARINFO, 36, true, FIELD(SHMENUBARINFO, cbSize, 0, 4), FIELD(SHMENUBARINFO, hwndParent, 4, 4),
           FIELD(SHMENUBARINFO, dwFlags, 8, 4), FIELD(SHMENUBARINFO, nToolBarId, 12, 4),
           FIELD(SHMENUBARINFO, hInstRes, 16, 4), FIELD(SHMENUBARINFO, nBmpId, 20, 4),
           FIELD(SHMENUBARINFO, cBmpImages, 24, 4), FIELD(SHMENUBARINFO, hwndMB, 28, 4),
           FIELD(SHMENUBARINFO, clrBk, 32, 4)),
    RECORD(SHINITDLGINFO, 12, true, FIELD(SHINITDLGINFO, dwMask, 0, 4), FIELD(SHINITDLGINFO, hDlg, 4, 4),
           FIELD(SHINITDLGINFO, dwFlags, 8, 4)),
    RECORD(SIPINFO, 48, true, FIELD(SIPINFO, cbSize, 0, 4), FIELD(SIPINFO, fdwFlags, 4, 4),
           FIELD(SIPINFO, rcVisibleDesktop.left, 8, 4), FIELD(SIPINFO, rcVisibleDesktop.bottom, 20, 4),
           FIELD(SIPINFO, rcSipRect.left, 24, 4), FIELD(SIPINFO, rcSipRect.bottom, 36, 4),
           FIELD(SIPINFO, dwImDataSize, 40, 4), FIELD(SIPINFO, pvImData, 44, 4)),
    RECORD(SHELLEXECUTEINFO, 60, true, FIELD(SHELLEXECUTEINFO, cbSize, 0, 4), FIELD(SHELLEXECUTEINFO, fMask, 4, 4),
           FIELD(SHELLEXECUTEINFO, hwnd, 8, 4), FIELD(SHELLEXECUTEINFO, lpVerb, 12, 4),
           FIELD(SHELLEXECUTEINFO, lpFile, 16, 4), FIELD(SHELLEXECUTEINFO, lpParameters, 20, 4),
           FIELD(SHELLEXECUTEINFO, lpDirectory, 24, 4), FIELD(SHELLEXECUTEINFO, nShow, 28, 4),
           FIELD(SHELLEXECUTEINFO, hInstApp, 32, 4), FIELD(SHELLEXECUTEINFO, lpIDList, 36, 4),
           FIELD(SHELLEXECUTEINFO, lpClass, 40, 4), FIELD(SHELLEXECUTEINFO, hkeyClass, 44, 4),
           FIELD(SHELLEXECUTEINFO, dwHotKey, 48, 4), FIELD(SHELLEXECUTEINFO, hIcon, 52, 4),
           FIELD(SHELLEXECUTEINFO, hProcess, 56, 4)),
    RECORD(CAM_FORMAT, 48, false, FIELD(CAM_FORMAT, dwColorSpace, 0, 4), FIELD(CAM_FORMAT, dwFormat, 4, 4),
           FIELD(CAM_FORMAT, dwWidth, 8, 4), FIELD(CAM_FORMAT, dwHeight, 12, 4), FIELD(CAM_FORMAT, rcDest.left, 16, 4),
           FIELD(CAM_FORMAT, rcDest.bottom, 28, 4), FIELD(CAM_FORMAT, rcSource.left, 32, 4),
           FIELD(CAM_FORMAT, rcSource.top, 36, 4), FIELD(CAM_FORMAT, rcSource.right, 40, 4),
           FIELD(CAM_FORMAT, rcSource.bottom, 44, 4)),
    RECORD(CAM_SENSOR_INFO, 52, false, FIELD(CAM_SENSOR_INFO, dwResolutionMask, 0, 4),
           FIELD(CAM_SENSOR_INFO, dwColorSpaceMask, 4, 4), FIELD(CAM_SENSOR_INFO, dwReserved, 8, 4),
           FIELD(CAM_SENSOR_INFO, dwRgbFormatMask, 12, 4), FIELD(CAM_SENSOR_INFO, dwYuvFormatMask, 16, 4),
           FIELD(CAM_SENSOR_INFO, abInfo5[0], 20, 1), FIELD(CAM_SENSOR_INFO, abInfo5[9], 29, 1),
           FIELD(CAM_SENSOR_INFO, abInfo6[0], 30, 1), FIELD(CAM_SENSOR_INFO, abInfo7[0], 40, 1),
           FIELD(CAM_SENSOR_INFO, abInfo7[9], 49, 1)),
    RECORD(CAM_JPEG_REQUEST, 20, true, FIELD(CAM_JPEG_REQUEST, bMode, 0, 1), FIELD(CAM_JPEG_REQUEST, pszFileName, 4, 4),
           FIELD(CAM_JPEG_REQUEST, dwWidth, 8, 4), FIELD(CAM_JPEG_REQUEST, dwHeight, 12, 4),
           FIELD(CAM_JPEG_REQUEST, dwQuality, 16, 4)),
    // snapcore's option record, passed by value to CamSetOption and CamGetOption.
    RECORD(CAM_OPTION, 36, false, FIELD(CAM_OPTION, nResolution, 0, 4), FIELD(CAM_OPTION, nSaveFormat, 4, 4),
           FIELD(CAM_OPTION, nQuality, 8, 4), FIELD(CAM_OPTION, nWidth, 12, 4), FIELD(CAM_OPTION, nHeight, 16, 4),
           FIELD(CAM_OPTION, nNameMode, 20, 4), FIELD(CAM_OPTION, dwUserData, 24, 4),
           FIELD(CAM_OPTION, dwReserved, 28, 4), FIELD(CAM_OPTION, bDrawPreview, 32, 4)),
    RECORD(SYSTEM_POWER_STATUS_EX2, 56, false, FIELD(SYSTEM_POWER_STATUS_EX2, ACLineStatus, 0, 1),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryFlag, 1, 1), FIELD(SYSTEM_POWER_STATUS_EX2, BatteryLifePercent, 2, 1),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryLifeTime, 4, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryFullLifeTime, 8, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BackupBatteryFlag, 13, 1),
           FIELD(SYSTEM_POWER_STATUS_EX2, BackupBatteryLifePercent, 14, 1),
           FIELD(SYSTEM_POWER_STATUS_EX2, BackupBatteryLifeTime, 16, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BackupBatteryFullLifeTime, 20, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryVoltage, 24, 4), FIELD(SYSTEM_POWER_STATUS_EX2, BatteryCurrent, 28, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryAverageCurrent, 32, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryAverageInterval, 36, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatterymAHourConsumed, 40, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryTemperature, 44, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BackupBatteryVoltage, 48, 4),
           FIELD(SYSTEM_POWER_STATUS_EX2, BatteryChemistry, 52, 1)),
    RECORD(GUID, 16, false, FIELD(GUID, Data1, 0, 4), FIELD(GUID, Data2, 4, 2), FIELD(GUID, Data3, 6, 2),
           FIELD(GUID, Data4[0], 8, 1), FIELD(GUID, Data4[7], 15, 1)),
    RECORD(BitmapData, 24, true, FIELD(BitmapData, Width, 0, 4), FIELD(BitmapData, Height, 4, 4),
           FIELD(BitmapData, Stride, 8, 4), FIELD(BitmapData, PixelFormat, 12, 4), FIELD(BitmapData, Scan0, 16, 4),
           FIELD(BitmapData, Reserved, 20, 4)),
    // Its resolutions are doubles, which sit on 8-byte boundaries on the device.
    RECORD(ImageInfo, 64, false, FIELD(ImageInfo, RawDataFormat.Data1, 0, 4), FIELD(ImageInfo, PixelFormat, 16, 4),
           FIELD(ImageInfo, Width, 20, 4), FIELD(ImageInfo, Height, 24, 4), FIELD(ImageInfo, TileWidth, 28, 4),
           FIELD(ImageInfo, TileHeight, 32, 4), FIELD(ImageInfo, Flags, 56, 4)),
    RECORD(ImageCodecInfo, 76, true, FIELD(ImageCodecInfo, Clsid.Data1, 0, 4),
           FIELD(ImageCodecInfo, FormatID.Data1, 16, 4), FIELD(ImageCodecInfo, CodecName, 32, 4),
           FIELD(ImageCodecInfo, DllName, 36, 4), FIELD(ImageCodecInfo, FormatDescription, 40, 4),
           FIELD(ImageCodecInfo, FilenameExtension, 44, 4), FIELD(ImageCodecInfo, MimeType, 48, 4),
           FIELD(ImageCodecInfo, Flags, 52, 4), FIELD(ImageCodecInfo, Version, 56, 4),
           FIELD(ImageCodecInfo, SigCount, 60, 4), FIELD(ImageCodecInfo, SigSize, 64, 4),
           FIELD(ImageCodecInfo, SigPattern, 68, 4), FIELD(ImageCodecInfo, SigMask, 72, 4)),
    RECORD(DLGTEMPLATE, 18, false, FIELD(DLGTEMPLATE, style, 0, 4), FIELD(DLGTEMPLATE, dwExtendedStyle, 4, 4),
           FIELD(DLGTEMPLATE, cdit, 8, 2), FIELD(DLGTEMPLATE, x, 10, 2), FIELD(DLGTEMPLATE, y, 12, 2),
           FIELD(DLGTEMPLATE, cx, 14, 2), FIELD(DLGTEMPLATE, cy, 16, 2)),
    RECORD(DLGITEMTEMPLATE, 18, false, FIELD(DLGITEMTEMPLATE, style, 0, 4),
           FIELD(DLGITEMTEMPLATE, dwExtendedStyle, 4, 4), FIELD(DLGITEMTEMPLATE, x, 8, 2),
           FIELD(DLGITEMTEMPLATE, y, 10, 2), FIELD(DLGITEMTEMPLATE, cx, 12, 2), FIELD(DLGITEMTEMPLATE, cy, 14, 2),
           FIELD(DLGITEMTEMPLATE, id, 16, 2)),
    RECORD(DRAWITEMSTRUCT, 48, true, FIELD(DRAWITEMSTRUCT, CtlType, 0, 4), FIELD(DRAWITEMSTRUCT, CtlID, 4, 4),
           FIELD(DRAWITEMSTRUCT, itemID, 8, 4), FIELD(DRAWITEMSTRUCT, itemAction, 12, 4),
           FIELD(DRAWITEMSTRUCT, itemState, 16, 4), FIELD(DRAWITEMSTRUCT, itemData, 44, 4)),
    RECORD(MEASUREITEMSTRUCT, 24, true, FIELD(MEASUREITEMSTRUCT, CtlType, 0, 4), FIELD(MEASUREITEMSTRUCT, CtlID, 4, 4),
           FIELD(MEASUREITEMSTRUCT, itemID, 8, 4), FIELD(MEASUREITEMSTRUCT, itemWidth, 12, 4),
           FIELD(MEASUREITEMSTRUCT, itemHeight, 16, 4), FIELD(MEASUREITEMSTRUCT, itemData, 20, 4)),
};

// Names the record in test output instead of dumping its bytes.
void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.name; }

// The fixture is parameterised over kRecords, and its only addition to gtest is the pointer-size
// skip.
class RecordLayout : public testing::TestWithParam<RecordCase> {
protected:
    // This runs before each test of a record, and a GTEST_SKIP here skips that test's body.
    void SetUp() override {
        // Pointer-free records are checked on every build, while records with pointers are checked
        // only where sizeof(void*) is 4, because wider pointers move every later field and grow
        // the record.
        if (GetParam().holdsPointers && sizeof(void*) != 4)
            GTEST_SKIP() << GetParam().name << " holds pointers; its layout is the device's only "
                         << "where pointers are 4 bytes";
    }
};

// A size mismatch shows padding, a changed member type or an added member. Because of the skip, a
// pointer-holding record is compared only on a build with 4-byte pointers.
TEST_P(RecordLayout, HasItsDocumentedSize) {
    EXPECT_EQ(GetParam().builtSize, GetParam().documentedSize) << GetParam().name;
}

// Each listed field is probed on its own. Only its documented bytes carry a pattern, and reading
// the member must give back exactly that pattern as a number.
TEST_P(RecordLayout, FieldsReadTheBytesAtTheirDocumentedOffsets) {
    const RecordCase& record = GetParam();
    // readFrom copies sizeof(record) bytes out of a buffer of documentedSize bytes, so the sizes
    // must match before any field is read.
    ASSERT_EQ(record.builtSize, record.documentedSize) << record.name;
    // CRITICAL_SECTION lists no fields, so for that record this loop does nothing.
    for (const FieldCase& field : record.fields) {
        // The trace names the record and field, such as RECT.bottom, on every failure in this
        // pass.
        SCOPED_TRACE(std::string(record.name) + "." + field.name);
        // A table row whose field would run past the record's end stops here instead of writing
        // outside the buffer.
        ASSERT_LE(field.offset + field.width, record.documentedSize);
        // Every other byte is a guard, so a field that reads a neighbour's
        // bytes, or too many of them, shows up as a wrong value.
        std::vector<unsigned char> bytes(record.documentedSize, 0xCC);
        uint64_t expected = 0;
        // Field byte i gets 0x11 times (i + 1), and expected puts that byte at bit 8 * i, which is
        // the little-endian value. A 4-byte field at offset 8 gets 11 22 33 44 in bytes 8 to 11
        // and expects 0x44332211. Widths up to 8, the widest listed, keep both the shift and the
        // byte values in range.
        for (size_t i = 0; i < field.width; ++i) {
            bytes[field.offset + i] = static_cast<unsigned char>(0x11 * (i + 1));
            expected |= uint64_t{0x11u * (i + 1)} << (8 * i);
        }
        // A mismatch reports the documented offset and width along with the record and field named
        // by the trace.
        EXPECT_EQ(field.readFrom(bytes.data()), expected)
            << "at offset " << field.offset << ", " << field.width << " bytes";
    }
}

// Each record runs both tests under its type name, such as
// FixedRecords/RecordLayout.HasItsDocumentedSize/POINT. gtest needs these names to be unique and
// made of letters, digits and underscores, and the type names listed once each meet that.
INSTANTIATE_TEST_SUITE_P(FixedRecords, RecordLayout, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

}  // namespace
