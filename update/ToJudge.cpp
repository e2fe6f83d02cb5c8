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

CToJudge::CToJudge(UINT addressMessageIcon)
    : m_tempFolder(::GetTempFolder()),
      m_addressMessageIcon(addressMessageIcon) {
  m_session = OpenInternetSession(AppCaption());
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

  // https is taken as well: the manifest decides what gets installed.
  std::optional<WebAddress> address = ParseWebAddress(m_config[2]);
  if (!address) {
    ShowMessage(nullptr, L"获取更新信息失败！", MB_OK | m_addressMessageIcon);
    return 3;
  }
  m_manifestAddress = *address;

  SetInternetTimeouts(m_session.Get(), kConnectTimeoutMs, 0);
  m_connection = ConnectHttp(m_session.Get(), m_manifestAddress);
  if (!m_connection) return 1;
  return FetchManifest() == 0 ? 0 : 1;
}

int CToJudge::FetchManifest() {
  InternetHandle request =
      OpenHttpRequest(m_connection.Get(), L"GET", m_manifestAddress, kRequestFlags);
  if (!request) return 1;
  // Set on the request itself: a request does not take these from its session.
  SetInternetTimeouts(request.Get(), 0, kReplyTimeoutMs);
  if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return 1;

  // Whatever body arrives is kept, error pages included: it then reads as no
  // manifest, whose version is the oldest.
  std::wstring manifest = m_tempFolder + kManifestFile;
  bool whole = false;
  {
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(manifest.c_str(), L"wb"));
    if (!file) return 1;
    unsigned long long received = 0;
    BodyEnd end = ReadHttpBody(request.Get(), kReadPieceBytes,
                               [&file, &received](const char* bytes, DWORD size) {
                                 std::fwrite(bytes, 1, size, file.get());
                                 received += size;
                                 return true;
                               });
    // A connection that drops early ends the reads as if the answer were
    // complete; a list of files cut short would read as a shorter list.
    whole = end == BodyEnd::Ended && received >= HttpContentLength(request.Get());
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
