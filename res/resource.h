// Resource numbers of Motavo. Fixed: other programs and skins rely on some.
#pragma once

#define IDS_APP_TITLE 0xE000
#define IDS_SOCKETS_FAILED 103

#define IDD_SETTINGS 178
#define IDC_SET_OPENUPDATE 1046
#define IDC_SET_BACKUP 1047
#define IDC_SET_WEBLOGIN 1048
#define ID_UPGRADE 32784
