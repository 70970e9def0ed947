// Included before the headers that name GUIDs, makes DEFINE_GUID define them
// in this source file instead of only declaring them.
#ifndef INITGUID
#define INITGUID
#endif
#include <guiddef.h>
