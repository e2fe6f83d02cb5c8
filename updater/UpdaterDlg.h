#pragma once
// The updater's one dialog: downloads the files the manifest lists, checks
// them, replaces the old ones and records the new version. Button 1 is
// Update, Finish or Close by its caption.
#include <windows.h>

#include <string>
#include <vector>

#include "update/UpdateRules.h"
#include "win/Dialog.h"

constexpr DWORD kNoProcess = static_cast<DWORD>(-1);

class CUpdaterDlg : public CDialog {
 public:
  explicit CUpdaterDlg(HWND parent = nullptr);
  ~CUpdaterDlg() override;

  void SetUpdateInfo(const std::wstring& tempFolder, const std::wstring& newVersion);
  // Moves the bar; the progress sink's reports arrive here.
  void ProgressUpdate(const wchar_t* statusText, const wchar_t* customText, int percent);

 protected:
  bool OnInit() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnPaint() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void RunUpdate();
  std::vector<ManifestFile> ReadManifestFiles() const;
  void StopRunningProgram();
  bool UpdateFile(const ManifestFile& file);
  int DownloadFile(const std::wstring& address, const std::wstring& path);
  bool InstallDownloads(const std::vector<ManifestFile>& files);
  DWORD FindProgramProcess() const;
  void ShowDownloadFailure(HRESULT code);
  void SetStatus(const std::wstring& text);
  void FinishRun(bool succeeded);
  void SetBusy(bool busy);

  HWND m_updateButton = nullptr;
  HWND m_progress = nullptr;
  HWND m_list = nullptr;
  std::wstring m_status;
  HICON m_icon = nullptr;
  HICON m_smallIcon = nullptr;
  std::wstring m_newVersion;
  std::wstring m_tempFolder;
  std::wstring m_programFolder;
  std::wstring m_programName;
  bool m_busy = false;
};
