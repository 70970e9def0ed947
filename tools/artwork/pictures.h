// The programs' pictures: the switch programs' 120 x 120 state buttons and the
// program icons.
#pragma once

#include <string_view>

#include "canvas.h"
#include "text.h"

namespace artwork {

// What a state button shows above its word.
enum class Symbol { WirelessArcs, BluetoothRune };

// The colours of one button face.
struct ButtonColors {
    Color faceTop, faceBottom;    // the face's gradient
    Color bezelTop, bezelBottom;  // the ring around it
    Color glow;                   // light coming up from the bottom of the face
    Color ink, inkShadow;         // symbol and word, and their embossing
    float shadowOffset;           // pixels; negative lifts the shadow above the ink
};

ButtonColors lightBlueOn();  // AirSwitch, on
ButtonColors blueOn();       // PairSwitch, on
ButtonColors greyOff();      // both, off

inline constexpr int kButtonSize = 120;

// A glossy round button filling the 120 x 120 white square (the disc is
// inscribed), with the symbol and the word; crossed adds a large red X.
Canvas drawButton(const Font& font, Symbol symbol, const ButtonColors& colors, std::string_view word, bool crossed);

// AirSwitch's program icon: a green disc with a black radio mast sending waves.
Canvas drawMastIcon(int size);
// PairSwitch's program icon: the blue Bluetooth emblem.
Canvas drawBluetoothIcon(int size);
// Keyrelay's program icon: a key cap passing its press on, an arrow bending
// from it to a second, smaller key.
Canvas drawKeyRelayIcon(int size);

}  // namespace artwork
