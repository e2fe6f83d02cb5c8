#pragma once
// A menu and a form used only by the drawn controls' tests.
#define IDR_TEST_MENU 9201
#define IDD_TEST_LIST_FORM 9202
#define IDC_TEST_LIST 9203
#define IDC_TEST_OTHER 9204
#define ID_TEST_PLAIN 9301
#define ID_TEST_CHECKED 9302
#define ID_TEST_GREYED_CHECKED 9303
#define ID_TEST_NESTED 9304
