/*
 * Drives the settings dialog by clicking its buttons and compares its check boxes with the [sys]
 * keys of config.ini. The fixture gives each test an empty temporary folder as working directory,
 * where that file is read and written. A test that needs starting values writes the file before
 * Create, then clicks, and reads the keys back after OK.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ui/main/SettingsDlg.h"
#include "res/resource.h"
#include "win/Ini.h"

namespace {
class SettingsDlgTest : public testing::Test {
 protected:
  std::wstring Config() const { return m_folder.Path() + L"config.ini"; }
  // "?" stands for a missing key, so it cannot be mistaken for a saved "0" or "1".
  std::wstring Key(const wchar_t* key) { return ReadProfileText(L"sys", key, L"?", 255); }
  TempFolder m_folder;
  // Must follow m_folder, whose path it uses; being destroyed in reverse order, it also ends
  // before the folder does.
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
};

// SendMessageW returns only after the click is handled, so the result can be checked at once.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
}  // namespace

TEST_F(SettingsDlgTest, WithoutAFileAllIsOnAndSavingCreatesIt) {
  CSettingsDlg dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.IsChecked(IDC_SET_WEBLOGIN));
  EXPECT_TRUE(dialog.IsChecked(IDC_SET_OPENUPDATE));
  EXPECT_TRUE(dialog.IsChecked(IDC_SET_BACKUP));
  Click(dialog.Item(IDC_SET_OPENUPDATE));  // the user switches the updater off
  Click(dialog.Item(IDOK));
  EXPECT_TRUE(dialog.IsEnded());
  ASSERT_TRUE(FileExists(Config()));
  EXPECT_EQ(Key(L"WebLogin"), L"1");
  EXPECT_EQ(Key(L"OpenUpdate"), L"0");
  EXPECT_EQ(Key(L"backup"), L"1");
}

TEST_F(SettingsDlgTest, ReopeningShowsWhatWasSaved) {
  WriteFileBytes(Config(), "[sys]\r\nWebLogin=0\r\nOpenUpdate=1\r\nbackup=0\r\n");
  {
    CSettingsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.IsChecked(IDC_SET_WEBLOGIN));
    EXPECT_TRUE(dialog.IsChecked(IDC_SET_OPENUPDATE));
    EXPECT_FALSE(dialog.IsChecked(IDC_SET_BACKUP));
    Click(dialog.Item(IDC_SET_BACKUP));
    Click(dialog.Item(IDOK));
  }
  CSettingsDlg again;
  ASSERT_TRUE(again.Create());
  EXPECT_FALSE(again.IsChecked(IDC_SET_WEBLOGIN));
  EXPECT_TRUE(again.IsChecked(IDC_SET_BACKUP));
}

TEST_F(SettingsDlgTest, TenReadsAsOneAndIsSavedBackAsOne) {
  WriteFileBytes(Config(), "[sys]\r\nWebLogin=10\r\nOpenUpdate=0\r\nbackup=abc\r\n");
  CSettingsDlg dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.IsChecked(IDC_SET_WEBLOGIN));
  EXPECT_FALSE(dialog.IsChecked(IDC_SET_OPENUPDATE));
  EXPECT_FALSE(dialog.IsChecked(IDC_SET_BACKUP)) << "text without a leading digit is off";
  Click(dialog.Item(IDOK));
  EXPECT_EQ(Key(L"WebLogin"), L"1");
  EXPECT_EQ(Key(L"backup"), L"0");
}

TEST_F(SettingsDlgTest, ExitWritesNothing) {
  CSettingsDlg dialog;
  ASSERT_TRUE(dialog.Create());
  // Changes a box first, so that cancelling has something to discard.
  Click(dialog.Item(IDC_SET_WEBLOGIN));
  Click(dialog.Item(IDCANCEL));
  EXPECT_TRUE(dialog.IsEnded());
  EXPECT_EQ(dialog.Result(), IDCANCEL);
  EXPECT_FALSE(FileExists(Config()));
}
