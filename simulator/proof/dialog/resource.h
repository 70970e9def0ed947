// Resource ids of ProofDlg.
#define IDD_PROOF 101

#define IDC_HINT 1001
#define IDC_DISC 1002

#define IDS_QUESTION 201
#define IDS_CAPTION 202
