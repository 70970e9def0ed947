// Ids of the shell test module's resources.
#define IDM_MAIN 102
#define IDM_SHORT 103
#define IDM_TWO_MENUS 104

#define IDS_OK 103
#define IDS_MENU 104
#define IDS_OFF 105

#define IDC_OK 40000
#define IDC_MENU 40001
#define IDC_OFF 40003
#define IDC_FIRST 40010
#define IDC_GREY 40011
#define IDC_SECOND 40012
#define IDC_PLAIN 40020

#define IDD_ABOUT 105
#define IDC_ABOUT_TEXT 202
