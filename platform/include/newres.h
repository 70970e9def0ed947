// Resource-script words of the shell: the menu-bar record is raw data
// (SHMENUBAR), a button without a pop-up names NOMENU.
#pragma once

#include <commctrl.h>

#define SHMENUBAR RCDATA
#ifndef NOMENU
#define NOMENU 0xFFFF
#endif
#define IDS_SHNEW 1
