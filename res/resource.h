// Resource numbers of Motavo. Fixed: other programs and skins rely on some.
#pragma once

#define IDS_APP_TITLE 0xE000
#define IDS_SOCKETS_FAILED 103

#define IDD_SETTINGS 178
#define IDC_SET_OPENUPDATE 1046
#define IDC_SET_BACKUP 1047
#define IDC_SET_WEBLOGIN 1048

// Login dialog and start-up (account/, app/Kaldo)
#define IDD_LOGIN 129
#define IDC_LOGIN_ACCOUNT 1002
#define IDC_LOGIN_REMEMBER 1003
#define IDC_LOGIN_FORGOT 1004
#define IDC_LOGIN_PASSWORD 1005
#define IDC_LOGIN_REGISTER 1006
#define IDC_LOGIN_BANNER 1042
#define IDT_LOGIN_TIME_LIMIT 106


// Main window, its menus, tray icon and the windows it opens (ui/main/)


// Record editors, reminders and vehicle profile (ui/editors/)

