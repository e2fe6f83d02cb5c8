#pragma once
// The update checker shared by Motavo and Novaleap: reads the installed
// version and the manifest address from config.ini, fetches update.ini into
// the temporary folder and says whether its version is newer.
#include <windows.h>

#include <string>
#include <vector>

#include "win/Http.h"

class CToJudge {
 public:
  // The icon of the "address is no web address" message differs between the
  // programs: the updater shows an error, Motavo a warning.
  explicit CToJudge(UINT addressMessageIcon = MB_ICONERROR);
  ~CToJudge();
  CToJudge(const CToJudge&) = delete;
  CToJudge& operator=(const CToJudge&) = delete;

  // 0 a newer version is available; 1 not newer or the manifest could not be
  // fetched; 3 the manifest address is no web address (after the message).
  int CheckUpdate();
  // 0 the manifest's version is newer, 1 otherwise or the fetch failed.
  int FetchManifest();
  // 0 when remote is newer than local, else 1.
  int CompareVersion(const std::wstring& remote, const std::wstring& local) const;
  // Empties values and appends EXE, Version and DownINIURL.
  void ReadConfig(std::vector<std::wstring>& values) const;

  std::wstring GetTempFolder() const { return m_tempFolder; }
  std::wstring GetRemoteVersion() const { return m_remoteVersion; }

 private:
  std::vector<std::wstring> m_config;
  std::wstring m_section;
  WebAddress m_manifestAddress;
  std::wstring m_localVersion;
  std::wstring m_remoteVersion;
  InternetHandle m_session;
  InternetHandle m_connection;
  std::wstring m_tempFolder;
  UINT m_addressMessageIcon;
};

// An unreachable server must answer within seconds, not the system's minutes.
constexpr DWORD kConnectTimeoutMs = 5000;
// Nor may a server that takes the connection and never answers hold the
// program: each send and each wait for the answer ends after this long.
constexpr DWORD kReplyTimeoutMs = 10000;

// The name of the manifest kept in the temporary folder.
constexpr const wchar_t* kManifestFile = L"update.ini";
