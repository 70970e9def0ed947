// Resource ids of the framework's probe program.
#define IDD_PROBE 102
#define IDB_PICTURE 130
#define IDC_TEXT 1001
#define IDC_PICTURE 1002
#define IDC_BASE 1003
#define IDC_ASK 1004
#define IDC_BUSY 1005
#define IDS_GREETING 1102
#define IDS_FORMAT 1103
