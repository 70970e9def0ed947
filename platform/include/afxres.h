// Identifiers that a program's resource script and its code share with the
// framework.
#pragma once

// A control that the program never addresses by id.
#define IDC_STATIC (-1)

// The application's title in the string table; without it the application's
// name is the executable's file name.
#define AFX_IDS_APP_TITLE 0xE000
