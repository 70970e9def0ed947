// PairSwitch's disc outline, from a 16-pixel vertical band through the centre
// of the 120-pixel square to a 16-pixel horizontal one; the union covers rows
// 0 to 119. Ends with (0, 0).
#pragma once

// clang-format off
static const BUTTON_STEP g_astButtonSteps[] = {
    { 52, 0 }, { -5, 1 }, { -4, 1 }, { -3, 1 }, { -2, 1 }, { -3, 1 }, { -2, 1 }, { -2, 1 },
    { -2, 1 }, { -2, 1 }, { -1, 1 }, { -1, 1 }, { -2, 1 },
    { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 1 }, { -1, 1 },
    { -1, 1 }, { -1, 1 }, { -1, 1 },
    { -1, 2 }, { -1, 1 }, { -1, 1 }, { -1, 2 }, { -1, 2 }, { -1, 2 }, { -1, 2 }, { -1, 3 },
    { -1, 2 }, { -1, 3 }, { -1, 4 }, { -1, 5 },
    { 0, 0 }
};
// clang-format on
