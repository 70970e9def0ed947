/*
 * Shows pszText in a modal box with the default caption and an OK button.
 */
#include "CamCtrlDevice.h"

void CamMessage(LPCWSTR pszText)
{
    MessageBoxW(NULL, pszText, NULL, MB_OK);
}
