// Globally unique identifiers: GUID, IID, CLSID and the references COM takes.
//
// DEFINE_GUID declares an identifier; in a source that includes <initguid.h>
// (or defines INITGUID) before the header that names it, it defines it.
#ifndef PLATFORM_GUIDDEF_TYPES
#define PLATFORM_GUIDDEF_TYPES

#include <windef.h>

#include <string.h>

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;

typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;

#ifdef __cplusplus
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#endif

#ifdef __cplusplus
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
#endif

#define PLATFORM_GUID_VISIBILITY __attribute__((visibility("default")))
#endif  // PLATFORM_GUIDDEF_TYPES

// Outside the include guard: <initguid.h> includes this header again to turn
// declarations into definitions.
#undef DEFINE_GUID
#ifdef INITGUID
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    EXTERN_C PLATFORM_GUID_VISIBILITY const GUID name = {l,          \
                                                         w1,         \
                                                         w2,         \
                                                         {b1, b2, b3, b4, b5, b6, b7, b8}}
#else
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    EXTERN_C PLATFORM_GUID_VISIBILITY const GUID name
#endif
