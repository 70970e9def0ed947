// artwork: draws the programs' state bitmaps and icons into the source tree
// (the files are committed; the build does not remake them).
//
//   artwork --font FONT.ttf --out SOURCE_ROOT
//
// writes switch/airswitch/res/{state_on,state_off,state_fail}.bmp and
// AirSwitch.ico, the same under switch/pairswitch/res with PairSwitch.ico, and
// hotkey/res/Keyrelay.ico.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "image_files.h"
#include "pictures.h"
#include "text.h"

namespace fs = std::filesystem;
using namespace artwork;

namespace {

// All three states share the symbol; only ON uses the program's colour, while OFF and FAIL are
// both grey and differ only in the final flag. The folder is created first so writeBitmap can open
// its files.
void writeStates(const Font& font, Symbol symbol, const ButtonColors& on, const fs::path& folder) {
    fs::create_directories(folder);
    writeBitmap(drawButton(font, symbol, on, "ON", false), folder / "state_on.bmp");
    writeBitmap(drawButton(font, symbol, greyOff(), "OFF", false), folder / "state_off.bmp");
    writeBitmap(drawButton(font, symbol, greyOff(), "OFF", true), folder / "state_fail.bmp");
}

// Exit code 2 marks a bad command line, distinct from 1 for a failure while drawing or writing.
int usage() {
    std::cerr << "usage: artwork --font FONT.ttf --out SOURCE_ROOT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path fontFile, root;
    // Options may come in any order and a repeated option overrides the earlier one; an unknown
    // argument or an option without its value stops with the usage text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontFile = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else {
            return usage();
        }
    }
    // Both options are required.
    if (fontFile.empty() || root.empty()) return usage();

    // Loading the font and every write can throw; the error is reported and 1 returned, and files
    // already written stay on disc.
    try {
        const Font font(fontFile);
        const fs::path air = root / "switch" / "airswitch" / "res";
        const fs::path pair = root / "switch" / "pairswitch" / "res";
        // AirSwitch gets the wireless arcs on light blue, PairSwitch the Bluetooth rune on blue.
        writeStates(font, Symbol::WirelessArcs, lightBlueOn(), air);
        writeStates(font, Symbol::BluetoothRune, blueOn(), pair);

        // Each size is drawn once and shared by the 4-bit and 8-bit entries; IconImage only points
        // at these canvases, so they must outlive writeIcon.
        const Canvas mast16 = drawMastIcon(16), mast32 = drawMastIcon(32);
        writeIcon({{&mast32, 4}, {&mast16, 4}, {&mast32, 8}, {&mast16, 8}}, air / "AirSwitch.ico");
        const Canvas rune16 = drawBluetoothIcon(16), rune32 = drawBluetoothIcon(32);
        writeIcon({{&rune32, 8}, {&rune16, 8}}, pair / "PairSwitch.ico");

        const fs::path keyrelay = root / "hotkey" / "res";
        // Only this folder is created here; the two switch folders were created by writeStates.
        fs::create_directories(keyrelay);
        const Canvas key16 = drawKeyRelayIcon(16), key32 = drawKeyRelayIcon(32), key48 = drawKeyRelayIcon(48);
        writeIcon({{&key16, 4},
                   {&key32, 4},
                   {&key48, 4},
                   {&key16, 8},
                   {&key32, 8},
                   {&key48, 8},
                   {&key16, 32},
                   {&key32, 32},
                   {&key48, 32}},
                  keyrelay / "Keyrelay.ico");
    } catch (const std::exception& error) {
        std::cerr << "artwork: " << error.what() << "\n";
        return 1;
    }
    std::cout << "artwork: wrote the pictures under " << root.string() << "\n";
    return 0;
}
