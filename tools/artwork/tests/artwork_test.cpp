// The committed pictures of the switch programs, as the programs and the
// platform take them: 120 x 120 uncompressed 24-bit state bitmaps holding a
// disc inscribed in a white square, and icon files with exactly the sizes and
// depths each program ships, every image one the platform can make an icon of.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/icon.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& relative) {
    std::ifstream in(std::string(ARTWORK_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t dword(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t word(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

struct Pixel {
    int r, g, b;
    bool white() const { return r == 255 && g == 255 && b == 255; }
    bool red() const { return r > 170 && g < 90 && b < 90; }
};

// A 120 x 120 bottom-up 24-bit image, read straight from the file's bytes.
class StateBitmap {
public:
    explicit StateBitmap(Bytes file) : file_(std::move(file)) {}
    const Bytes& bytes() const { return file_; }
    Pixel at(int x, int y) const {
        const size_t at = dword(file_, 10) + static_cast<size_t>(119 - y) * 360 + x * 3;
        return {file_[at + 2], file_[at + 1], file_[at]};
    }

private:
    Bytes file_;
};

struct StateCase {
    const char* file;
    enum Kind { On, Off, Fail } kind;
};

const StateCase kStates[] = {
    {"switch/airswitch/res/state_on.bmp", StateCase::On},     {"switch/airswitch/res/state_off.bmp", StateCase::Off},
    {"switch/airswitch/res/state_fail.bmp", StateCase::Fail}, {"switch/pairswitch/res/state_on.bmp", StateCase::On},
    {"switch/pairswitch/res/state_off.bmp", StateCase::Off},  {"switch/pairswitch/res/state_fail.bmp", StateCase::Fail},
};

TEST(StateBitmaps, AreUncompressed24BitSquaresOf120) {
    for (const auto& c : kStates) {
        SCOPED_TRACE(c.file);
        const Bytes file = readFile(c.file);
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(dword(file, 14), 40u);   // BITMAPINFOHEADER
        EXPECT_EQ(dword(file, 18), 120u);  // width
        EXPECT_EQ(dword(file, 22), 120u);  // height, bottom-up
        EXPECT_EQ(word(file, 28), 24);     // bits per pixel
        EXPECT_EQ(dword(file, 30), 0u);    // BI_RGB
        EXPECT_EQ(file.size(), dword(file, 10) + 120u * 360u);
        DWORD error = 0;
        EXPECT_TRUE(platform::gdi::readBmp(file, &error)) << "error " << error;
    }
}

TEST(StateBitmaps, ShowADiscOnAWhiteSquare) {
    for (const auto& c : kStates) {
        SCOPED_TRACE(c.file);
        const StateBitmap bitmap(readFile(c.file));
        ASSERT_EQ(bitmap.bytes().size(), 54u + 120u * 360u);
        int outsideNotWhite = 0, red = 0, bluish = 0, coloured = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                const Pixel p = bitmap.at(x, y);
                if (std::hypot(x + 0.5 - 60, y + 0.5 - 60) > 60.5 && !p.white()) ++outsideNotWhite;
                if (p.red()) ++red;
                if (p.b > p.r + 40) ++bluish;
                if (std::abs(p.r - p.g) > 30 || std::abs(p.g - p.b) > 30) ++coloured;
            }
        }
        EXPECT_EQ(outsideNotWhite, 0) << "the corners outside the disc are white";
        // The disc reaches the square's edges: its rim and face, beside the symbol.
        for (const auto& [x, y] : {std::pair{60, 1}, {1, 60}, {118, 60}, {60, 118}, {15, 60}, {60, 112}}) {
            EXPECT_FALSE(bitmap.at(x, y).white()) << x << ", " << y;
        }
        switch (c.kind) {
            case StateCase::On:
                EXPECT_GT(bluish, 120 * 120 / 2) << "an ON button is blue";
                EXPECT_EQ(red, 0);
                break;
            case StateCase::Off: EXPECT_EQ(coloured, 0) << "an OFF button is grey"; break;
            case StateCase::Fail: EXPECT_GT(red, 1000) << "the FAIL button is crossed out in red"; break;
        }
    }
}

TEST(StateBitmaps, FailIsTheOffPictureCrossedOut) {
    for (const char* program : {"airswitch", "pairswitch"}) {
        SCOPED_TRACE(program);
        const std::string folder = std::string("switch/") + program + "/res/";
        const StateBitmap off(readFile(folder + "state_off.bmp")), fail(readFile(folder + "state_fail.bmp"));
        ASSERT_EQ(off.bytes().size(), fail.bytes().size());
        // Away from the X's two bars the pictures are the same.
        int same = 0, compared = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (std::abs(x - y) < 22 || std::abs(x + y - 119) < 22) continue;
                ++compared;
                const Pixel a = off.at(x, y), b = fail.at(x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) ++same;
            }
        }
        EXPECT_GT(same, compared * 9 / 10);
    }
}

struct IconEntry {
    int size;
    int bitsPerPixel;
};

void expectIcons(const char* file, const std::vector<IconEntry>& wanted) {
    SCOPED_TRACE(file);
    const Bytes icon = readFile(file);
    ASSERT_GE(icon.size(), 6u);
    EXPECT_EQ(word(icon, 0), 0);
    EXPECT_EQ(word(icon, 2), 1);  // an icon
    ASSERT_EQ(word(icon, 4), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(icon[entry], wanted[i].size);
        EXPECT_EQ(icon[entry + 1], wanted[i].size);
        EXPECT_EQ(word(icon, entry + 6), wanted[i].bitsPerPixel);
        const uint32_t size = dword(icon, entry + 8), offset = dword(icon, entry + 12);
        ASSERT_LE(offset + size, icon.size());
        EXPECT_EQ(word(icon, offset + 14), wanted[i].bitsPerPixel);
        HICON handle = platform::gdi::createIconFromImage({icon.data() + offset, size});
        ASSERT_NE(handle, nullptr) << "error " << GetLastError();
        const auto drawn = platform::gdi::iconSize(handle);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->cx, wanted[i].size);
        EXPECT_EQ(drawn->cy, wanted[i].size);
        DestroyIcon(handle);
    }
}

TEST(ProgramIcons, HoldTheSizesAndDepthsEachProgramShips) {
    expectIcons("switch/airswitch/res/AirSwitch.ico", {{32, 4}, {16, 4}, {32, 8}, {16, 8}});
    expectIcons("switch/pairswitch/res/PairSwitch.ico", {{32, 8}, {16, 8}});
    expectIcons("hotkey/res/Keyrelay.ico",
                {{16, 4}, {32, 4}, {48, 4}, {16, 8}, {32, 8}, {48, 8}, {16, 32}, {32, 32}, {48, 32}});
}

}  // namespace
