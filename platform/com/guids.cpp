// The platform's definitions of the COM and imaging identifiers, for modules
// that declare them without <initguid.h>.
#include <initguid.h>
#include <unknwn.h>
#include <imgguids.h>
