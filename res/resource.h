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
#define IDI_MOTAVO 128
#define IDD_MAIN 102
#define IDR_TRAY_MENU 104
#define IDR_MAIN_MENU 161
#define IDD_ODOMETER 171
#define IDR_LIST_MENU 182
#define IDD_REMINDERS 184
#define IDB_DIGIT_0 187  /* digits 0..9 are 187..196 */
#define IDB_DIGIT_9 196
#define IDD_MAP 213
#define IDB_MAP 217

#define IDC_MAIN_TABS 1000
#define IDC_MAIN_LIST 1003
#define IDC_MAIN_PROFILE 1008
#define IDC_MAIN_REMINDERS 1010
#define IDC_MAIN_CHART 1011
#define IDC_MAIN_HELP 1013
#define IDC_MAIN_COMMUNITY 1014
#define IDC_MAIN_EXPAND 1022
#define IDC_MAIN_BROWSER 1023
#define IDC_MAIN_MODIFY 1036
#define IDC_MAIN_ADD 1037
#define IDC_MAIN_PICTURE 1044
#define IDC_MAIN_TOTAL 1045
#define IDC_MAIN_DELETE_CAR 1047
#define IDC_MAIN_ODOMETER 1048
#define IDC_MAIN_PER_KM 1049
#define IDC_MAIN_AD_PICTURE 1053
#define IDC_MAIN_AD_PANEL 1057
#define IDC_MAIN_NEW_CAR 1059
#define IDC_MAIN_DIGIT_1 1060  /* six digits, left to right: 1060..1065 */
#define IDC_MAIN_DIGIT_6 1065
#define IDC_MAIN_CARS 1106
#define IDC_MAIN_DELETE 1123
#define IDC_MAIN_MAKER 1124
#define IDC_MAIN_MODEL 1125
#define IDC_MAIN_PURCHASE_DATE 1126
#define IDC_MAIN_MONTH_MAINTENANCE 1128
#define IDC_MAIN_MONTH_REPAIR 1129
#define IDC_MAIN_MONTH_FUEL 1130
#define IDC_MAIN_MONTH_FEES 1131
#define IDC_MAIN_MONTH_OTHER 1132
#define IDC_MAIN_MONTH_TOTAL 1133
#define IDC_MAIN_PER_DAY 1134
#define IDC_MAIN_PER_MONTH 1135

#define ID_CAR_CHANGE 32772
#define ID_CAR_DELETE 32773
#define ID_APP_EXIT 32775
#define ID_VIEW_CHART 32776
#define ID_VIEW_REMINDERS 32777
#define ID_VIEW_COMMUNITY 32778
#define ID_SET_SERVICE_CENTRE 32780
#define ID_SET_UPGRADE 32784
#define ID_HELP_ABOUT 32785
#define ID_CAR_NEW 32788
#define ID_SET_SYSTEM 32790
#define ID_TRAY_OPEN 32794
#define ID_TRAY_EXIT 32796
#define ID_TRAY_ODOMETER 32797
#define ID_TRAY_HOME 32798
#define ID_BOOK_REPAIR 32800
#define ID_BOOK_MAINTENANCE 32801
#define ID_BOOK_FUEL 32802
#define ID_BOOK_FEES 32803
#define ID_BOOK_OTHER 32804
#define ID_LIST_DELETE 32805
#define ID_LIST_MODIFY 32806
#define ID_LIST_ADD 32807

// Odometer form, pending reminders and the guide
#define IDC_ODOMETER_VALUE 1010
#define IDC_REMINDERS_TEXT 1010
#define IDC_MAP_PICTURE 1071


// Record editors, reminders and vehicle profile (ui/editors/)

// -- Fuel, fees and expenses, reminders, service centres

// -- Maintenance and repairs, the parts book

// -- Vehicle profile sheet and its pages


// Chart window (ui/stats/)


// Drawn controls, web panels and the about box (ui/controls/, app/)

// drawn controls
#define IDB_HEADER_BACK 198
#define IDB_HEADER_UP 199
#define IDB_HEADER_DOWN 200

