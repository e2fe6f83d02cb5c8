#pragma once
// A form used only by the layer's tests.
#define IDD_TEST_FORM 9001
#define IDC_TEST_NAME 9101
#define IDC_TEST_COUNT 9102
#define IDC_TEST_MONEY 9103
#define IDC_TEST_RATIO 9104
#define IDC_TEST_FLAG 9105
