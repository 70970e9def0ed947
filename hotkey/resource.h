// Keyrelay's resource identifiers.
#pragma once

#define IDS_APP_TITLE 1
#define IDS_APP_CLASS 2
#define IDI_KEYRELAY 101
#define IDR_MENU 102
#define IDS_OK 103
#define IDS_HELP 104
#define IDD_ABOUTBOX 105
#define IDD_ABOUTBOX_WIDE 106
#define IDC_ABOUT_ICON 201
#define IDC_ABOUT_VERSION 202
#define IDC_ABOUT_TEXT 203
#define IDR_ACCELERATOR 2

// Menu-bar and accelerator command ids; HotkeyWndProc acts on CMD_OK and CMD_ABOUT only.
#define CMD_OK 40000
#define CMD_HELP 40001
#define CMD_ABOUT 40002

#ifndef VS_VERSION_INFO
#define VS_VERSION_INFO 1
#endif
