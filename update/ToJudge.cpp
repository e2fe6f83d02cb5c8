#include "update/ToJudge.h"

#include <cstdio>
#include <memory>

#include "update/UpdateRules.h"
#include "win/Ini.h"
#include "win/MessageBox.h"
#include "win/Paths.h"

namespace {
// Buffer sizes of the readers, in bytes.
constexpr std::size_t kConfigValueBytes = 255;
constexpr std::size_t kVersionBytes = 128;
constexpr DWORD kReadPieceBytes = 2048;
// Reuse a connection, follow no redirect, keep the answer in a cache file.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NEED_FILE;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

void CInternetHandle::Reset(HINTERNET handle) {
  if (m_handle) InternetCloseHandle(m_handle);
  m_handle = handle;
}

CToJudge::CToJudge(UINT addressMessageIcon)
    : m_requestFlags(kRequestFlags),
      m_tempFolder(::GetTempFolder()),
      m_addressMessageIcon(addressMessageIcon) {
  m_session.Reset(InternetOpenW(AppCaption().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                nullptr, 0));
}

CToJudge::~CToJudge() {
  m_connection.Reset();
  m_session.Reset();
}

void CToJudge::ReadConfig(std::vector<std::wstring>& values) const {
  values.clear();
  values.push_back(ReadProfileText(L"update", L"EXE", L"Motavo", kConfigValueBytes));
  values.push_back(ReadProfileText(L"sys", L"Version", L"1.0.0.0", kConfigValueBytes));
  values.push_back(ReadProfileText(L"update", L"DownINIURL", L"", kConfigValueBytes));
}

int CToJudge::CheckUpdate() {
  ReadConfig(m_config);
  if (m_config.size() < 3) return 3;
  m_section = m_config[0];
  m_localVersion = m_config[1];

  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof(parts);
  wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
  std::wstring url = m_config[2];
  std::wstring path(url.size() + 1, L'\0');
  std::wstring extra(url.size() + 1, L'\0');
  parts.lpszHostName = host;
  parts.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH + 1;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  bool parsed = !url.empty() &&
                InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts);
  // https is taken as well: the manifest decides what gets installed.
  bool web = parsed && (parts.nScheme == INTERNET_SCHEME_HTTP ||
                        parts.nScheme == INTERNET_SCHEME_HTTPS) && host[0] != L'\0';
  if (!web) {
    ShowMessage(nullptr, L"获取更新信息失败！", MB_OK | m_addressMessageIcon);
    return 3;
  }
  m_host = host;
  m_object = std::wstring(path.c_str()) + extra.c_str();
  if (m_object.empty()) m_object = L"/";
  m_port = parts.nPort;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) m_requestFlags |= INTERNET_FLAG_SECURE;

  DWORD timeout = kConnectTimeoutMs;
  InternetSetOptionW(m_session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  m_connection.Reset(InternetConnectW(m_session.Get(), m_host.c_str(), m_port, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0));
  if (!m_connection) return 1;
  return FetchManifest() == 0 ? 0 : 1;
}

int CToJudge::FetchManifest() {
  CInternetHandle request(HttpOpenRequestW(m_connection.Get(), L"GET", m_object.c_str(), nullptr,
                                           nullptr, nullptr, m_requestFlags, 0));
  if (!request) return 1;
  // Set on the request itself: a request does not take these from its session.
  DWORD reply = kReplyTimeoutMs;
  InternetSetOptionW(request.Get(), INTERNET_OPTION_SEND_TIMEOUT, &reply, sizeof(reply));
  InternetSetOptionW(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &reply, sizeof(reply));
  if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return 1;

  // Whatever body arrives is kept, error pages included: it then reads as no
  // manifest, whose version is the oldest.
  std::wstring manifest = m_tempFolder + kManifestFile;
  bool whole = false;
  {
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(manifest.c_str(), L"wb"));
    if (!file) return 1;
    char piece[kReadPieceBytes];
    DWORD got = 0;
    unsigned long long received = 0;
    BOOL read = FALSE;
    while ((read = InternetReadFile(request.Get(), piece, sizeof(piece), &got)) && got > 0) {
      std::fwrite(piece, 1, got, file.get());
      received += got;
    }
    // A connection that drops early ends the reads as if the answer were
    // complete; a list of files cut short would read as a shorter list.
    wchar_t length[32] = {};
    DWORD size = sizeof(length);
    unsigned long long announced =
        HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr)
            ? _wcstoui64(length, nullptr, 10)
            : 0;
    whole = read && received >= announced;
  }
  request.Reset();
  if (!whole) {
    DeleteFileW(manifest.c_str());
    return 1;
  }

  m_remoteVersion = ReadProfileText(m_section, L"VERSION", L"1.0.0.0", kVersionBytes, manifest);
  return CompareVersion(m_remoteVersion, m_localVersion);
}

int CToJudge::CompareVersion(const std::wstring& remote, const std::wstring& local) const {
  return CompareVersions(remote, local);
}
