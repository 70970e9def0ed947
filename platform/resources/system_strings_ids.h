// The ids of the platform's own strings (system_strings.rc): the words of the
// message box buttons. Plain #defines, so that the resource script reads them.
#pragma once

#define IDS_SYSTEM_OK 1
#define IDS_SYSTEM_CANCEL 2
#define IDS_SYSTEM_ABORT 3
#define IDS_SYSTEM_RETRY 4
#define IDS_SYSTEM_IGNORE 5
#define IDS_SYSTEM_YES 6
#define IDS_SYSTEM_NO 7
