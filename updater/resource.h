// Resource numbers of Novaleap.
#pragma once

#define IDS_APP_TITLE 0xE000
#define IDS_SOCKETS_FAILED 103

#define IDD_NOVALEAP_DIALOG 102
#define IDR_MAINFRAME 128
// OnInit finds its controls by these numbers, so the dialog template must use the same ones.
#define IDC_UPDATE_PROGRESS 1002
#define IDC_UPDATE_LIST 1011
#define IDC_UPDATE_STATUS 1012
