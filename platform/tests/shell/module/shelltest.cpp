// The shell test module: a library whose only content is its resources.
#include <windows.h>

extern "C" int ShellTestVersion(void) { return 1; }
