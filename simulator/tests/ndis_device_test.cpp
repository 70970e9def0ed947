// The NDIS control device "NDS0:": what it records of each request, how the
// record is read and checked, and how it is missing or fails.
#include <windows.h>

#include <cstring>

#include "test_support.h"

namespace sim {
namespace {

// The adapter name list the WLAN switch sends: "SDCSD30AG1", its terminator,
// an empty string and the final terminator.
std::vector<BYTE> adapterList() {
    // 26 bytes: the ten UTF-16LE characters take 20, and the three two-byte terminators described
    // above take the other 6. Each ASCII character goes in the even byte of its pair; the odd high
    // bytes and the last 6 stay zero from the constructor.
    std::vector<BYTE> bytes(26, 0);
    const char* name = "SDCSD30AG1";
    for (size_t i = 0; i < 10; ++i) bytes[2 * i] = static_cast<BYTE>(name[i]);
    return bytes;
}

HANDLE openNdis() {
    return CreateFileW(u"NDS0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       0, nullptr);
}

using NdisDevice = testing::BootedTerminal;

TEST_F(NdisDevice, RecordsEachRequestsCodeInputAndOutputBuffer) {
    HANDLE ndis = openNdis();
    ASSERT_NE(ndis, INVALID_HANDLE_VALUE) << GetLastError();
    std::vector<BYTE> list = adapterList();
    // The input length 26 is passed with no output buffer; the listing below records this as "out
    // none".
    EXPECT_TRUE(DeviceIoControl(ndis, 0x00120828, list.data(), 26, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(DeviceIoControl(ndis, 0x00170036, list.data(), 26, nullptr, 0, nullptr, nullptr));
    BYTE out[8];
    // A nonzero starting value shows that the device writes 0 bytes returned rather than leaving
    // the variable as it was.
    DWORD returned = 0xdeadbeef;
    EXPECT_TRUE(DeviceIoControl(ndis, 0x00170002, nullptr, 0, out, sizeof out, &returned, nullptr));
    EXPECT_EQ(returned, 0u);
    // A null input pointer with a length of 5 is listed as "in none". A null output pointer keeps
    // its length and is listed as "null buffer of 4 bytes".
    EXPECT_TRUE(DeviceIoControl(ndis, 0x00170003, nullptr, 5, nullptr, 4, nullptr, nullptr));
    CloseHandle(ndis);

    const Result listing = terminal.requests("NDS0:");
    ASSERT_OK(listing);
    // adapterHex spells the first 25 of the 26 bytes; each expected listing line appends the final
    // "00" itself.
    const std::string adapterHex = "53004400430053004400330030004100470031000000000000";
    EXPECT_EQ(listing.output,
              (std::vector<std::string>{
                  "1: code 0x00120828, in 26 bytes " + adapterHex + "00, out none",
                  "2: code 0x00170036, in 26 bytes " + adapterHex + "00, out none",
                  "3: code 0x00170002, in none, out 8 bytes",
                  "4: code 0x00170003, in none, out null buffer of 4 bytes",
              }));

    // Device names match without regard to case and with or without the trailing colon, as the
    // spellings here and below show.
    EXPECT_OK(terminal.expectRequests("NDS0:", 4));
    EXPECT_OK(terminal.expectRequest("NDS0:", 1, 0x00120828, list));
    // With no input given, only the code is compared.
    EXPECT_OK(terminal.expectRequest("nds0", 2, 0x00170036));
    // An empty vector, unlike no input at all, requires that the request had no input; request 3
    // had none.
    EXPECT_OK(terminal.expectRequest("Nds0:", 3, 0x00170002, std::vector<BYTE>{}));

    // Each message is only the start of the reply, which goes on to describe the request actually
    // found, so the check uses starts_with.
    struct Mismatch {
        size_t index;
        DWORD code;
        std::optional<std::vector<BYTE>> input;
        const char* message;
    };
    const Mismatch mismatches[] = {
        {1, 0x00170036, std::nullopt,
         "expected request 1 to NDS0: with code 0x00170036, found code 0x00120828, in 26 bytes "},
        {2, 0x00170036, std::vector<BYTE>{0x53, 0x00},
         "expected request 2 to NDS0: with code 0x00170036 and input 5300, found code 0x00170036, in 26 bytes "},
        {3, 0x00170002, std::vector<BYTE>{0x01},
         "expected request 3 to NDS0: with code 0x00170002 and input 01, found"},
        {5, 0x00120828, std::nullopt, "expected request 5 to NDS0: with code 0x00120828, found 4 requests"},
    };
    for (const auto& m : mismatches) {
        const Result result = terminal.expectRequest("NDS0:", m.index, m.code, m.input);
        EXPECT_FALSE(result.ok) << m.message;
        EXPECT_TRUE(result.message.starts_with(m.message)) << result.message;
    }
    // A wrong count fails, and its message gives both the expected and the found count.
    EXPECT_EQ(terminal.expectRequests("NDS0:", 2).message, "expected 2 requests to NDS0:, found 4 requests");

    ASSERT_OK(terminal.requestsClear("nds0:"));
    EXPECT_OK(terminal.expectRequests("NDS0:", 0));
    EXPECT_TRUE(terminal.requests("NDS0:").output.empty());
}

TEST_F(NdisDevice, FailsItsRequestsButStillRecordsThem) {
    ASSERT_OK(terminal.ndisFails(true));
    HANDLE ndis = openNdis();
    ASSERT_NE(ndis, INVALID_HANDLE_VALUE);
    std::vector<BYTE> list = adapterList();
    // Clearing the error first proves that the failed call set ERROR_GEN_FAILURE itself.
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(ndis, 0x00120828, list.data(), 26, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
    // The failed request is still recorded as request 1, with its full input.
    EXPECT_OK(terminal.expectRequest("NDS0:", 1, 0x00120828, list));

    // The switch takes effect on the handle that is already open; no reopen is needed.
    ASSERT_OK(terminal.ndisFails(false));
    EXPECT_TRUE(DeviceIoControl(ndis, 0x00170036, list.data(), 26, nullptr, 0, nullptr, nullptr));
    EXPECT_OK(terminal.expectRequests("NDS0:", 2));
    CloseHandle(ndis);
}

TEST_F(NdisDevice, CanBeMissing) {
    HANDLE early = openNdis();
    ASSERT_NE(early, INVALID_HANDLE_VALUE);
    ASSERT_OK(terminal.ndisPresent(false));
    SetLastError(0);
    EXPECT_EQ(openNdis(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A handle opened before keeps working, and its requests are still recorded.
    EXPECT_TRUE(DeviceIoControl(early, 0x00120828, nullptr, 0, nullptr, 0, nullptr, nullptr));
    CloseHandle(early);
    // The request sent through the handle opened before absence is the only one this fixture has
    // recorded.
    EXPECT_OK(terminal.expectRequests("NDS0:", 1));

    ASSERT_OK(terminal.ndisPresent(true));
    HANDLE again = openNdis();
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// A driver that runs for hours must not grow its record without end: the log
// keeps the first and the latest requests, and numbers and counts still take
// the forgotten ones in.
TEST_F(NdisDevice, KeepsTheFirstAndTheLatestRequestsOfALongRun) {
    // With, say, kFirst 3 and kLast 2, kTotal is 505. Requests 1 to 3 and 504 to 505 are kept, and
    // 4 to 503, exactly 500 of them, are forgotten.
    constexpr size_t kFirst = RequestLog::kKeepFirst, kLast = RequestLog::kKeepLast;
    constexpr size_t kTotal = kFirst + kLast + 500;
    HANDLE ndis = openNdis();
    ASSERT_NE(ndis, INVALID_HANDLE_VALUE);
    // Request n carries n as its input, so each can be told apart.
    for (DWORD n = 1; n <= kTotal; ++n)
        ASSERT_TRUE(DeviceIoControl(ndis, 0x00120828, &n, sizeof n, nullptr, 0, nullptr, nullptr));
    CloseHandle(ndis);

    // inputOf rebuilds the bytes the loop sent for n, in the same memory order, so the comparison
    // needs no byte-order assumption.
    auto inputOf = [](DWORD n) {
        std::vector<BYTE> bytes(sizeof n);
        std::memcpy(bytes.data(), &n, sizeof n);
        return bytes;
    };
    EXPECT_OK(terminal.expectRequests("NDS0:", kTotal));
    struct Case {
        size_t index;
        bool kept;
    };
    // The six indices sit on both sides of each edge of the forgotten range: kFirst is the last
    // kept before it, and kFirst + 501 is the first kept after it.
    for (const Case& c : {Case{1, true}, Case{kFirst, true}, Case{kFirst + 1, false}, Case{kFirst + 500, false},
                          Case{kFirst + 501, true}, Case{kTotal, true}}) {
        const Result result =
            terminal.expectRequest("NDS0:", c.index, 0x00120828, inputOf(static_cast<DWORD>(c.index)));
        EXPECT_EQ(result.ok, c.kept) << c.index << ": " << result.message;
        if (!c.kept) {
            // A forgotten request fails even though its code and input were right, and its message
            // names it as forgotten.
            EXPECT_NE(result.message.find("forgotten"), std::string::npos) << result.message;
        }
    }

    const Result listing = terminal.requests("NDS0:");
    // One line per kept request, plus a single line standing for the whole gap.
    ASSERT_EQ(listing.output.size(), kFirst + kLast + 1);
    // The line at index kFirst - 1 is the last of the first kept requests; the gap line follows
    // directly at index kFirst.
    EXPECT_TRUE(listing.output[kFirst - 1].starts_with(std::to_string(kFirst) + ": ")) << listing.output[kFirst - 1];
    EXPECT_TRUE(listing.output[kFirst].starts_with("(" + std::to_string(kFirst + 1) + " to " +
                                                   std::to_string(kFirst + 500) + ": 500 requests forgotten"))
        << listing.output[kFirst];
    // Numbering continues across the gap, so the last line carries kTotal, not the number of
    // lines.
    EXPECT_TRUE(listing.output.back().starts_with(std::to_string(kTotal) + ": ")) << listing.output.back();

    // After a clear the numbers start again from 1, and everything is kept again.
    ASSERT_OK(terminal.requestsClear("NDS0:"));
    EXPECT_OK(terminal.expectRequests("NDS0:", 0));
}

TEST_F(NdisDevice, OnlyRecordingDevicesAnswer) {
    // Only NDS0: records requests. COM1:, RDO1:, NDS1: with its different number, and the empty
    // name are all refused with the same message form.
    for (const char* device : {"COM1:", "RDO1:", "NDS1:", ""}) {
        const Result result = terminal.requests(device);
        EXPECT_FALSE(result.ok) << device;
        EXPECT_EQ(result.message, "no device " + std::string(device) + " records its requests");
        // The count check refuses them as well, even for a count of 0.
        EXPECT_FALSE(terminal.expectRequests(device, 0).ok) << device;
    }
}

}  // namespace
}  // namespace sim
