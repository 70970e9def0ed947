// AirSwitch's disc outline, from a vertical line through the centre of the
// 120-pixel square to a horizontal one; the union covers rows 1 to 118.
// Ends with (0, 0).
#pragma once

// clang-format off
static const BUTTON_STEP g_astButtonSteps[] = {
    { 60, 0 }, { -10, 1 }, { -4, 1 }, { -3, 1 }, { -4, 1 }, { -3, 1 }, { -1, 1 }, { -3, 1 },
    { -2, 1 }, { -2, 1 }, { -1, 1 }, { -1, 1 }, { -2, 1 }, { -1, 1 }, { -1, 1 }, { -2, 1 },
    { -1, 1 }, { -1, 1 }, { -1, 2 }, { -2, 2 }, { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 2 },
    { -1, 1 }, { -1, 2 }, { -1, 1 }, { -1, 3 }, { -2, 3 }, { -1, 3 }, { -1, 4 }, { -1, 4 },
    { -1, 4 }, { -1, 9 },
    { 0, 0 }
};
// clang-format on
