#include "updater/FileDownload.h"

#include <urlmon.h>

#include <cstdint>
#include <vector>

#include "update/ToJudge.h"
#include "updater/BindStatusCallback.h"
#include "win/Handle.h"
#include "win/Http.h"
#include "win/MessageBox.h"

namespace {
// A read returns only when its piece is full. Large pieces keep a fast link
// near its speed; on a slow one the piece shrinks until the bar moves about
// ten times a second.
constexpr DWORD kLargestPiece = 1 << 20;
constexpr DWORD kSmallestPiece = 16 << 10;
constexpr DWORD kFirstPiece = 64 << 10;
constexpr DWORD kSlowReadMs = 100;
constexpr DWORD kFastReadMs = 20;
constexpr DWORD kFirstHttpError = 400;
// Always from the server, never from or into the cache.
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                             INTERNET_FLAG_NO_UI | INTERNET_FLAG_KEEP_CONNECTION;

HRESULT LastError() { return HRESULT_FROM_WIN32(GetLastError()); }

ULONG Clamp32(std::uint64_t value) {
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFul : static_cast<ULONG>(value);
}
}  // namespace

HRESULT DownloadToFile(const std::wstring& address, const std::wstring& path,
                       CBindStatusCallback& sink) {
  InternetHandle session = OpenInternetSession(AppCaption());
  if (!session) return LastError();
  SetInternetTimeouts(session.Get(), kConnectTimeoutMs, 0);
  InternetHandle request(
      InternetOpenUrlW(session.Get(), address.c_str(), nullptr, 0, kOpenFlags, 0));
  if (!request) return LastError();
  if (HttpStatus(request.Get()) >= kFirstHttpError) return INET_E_DOWNLOAD_FAILURE;
  std::uint64_t total = HttpContentLength(request.Get());

  KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastError();
  std::vector<char> piece(kLargestPiece);
  DWORD pieceBytes = kFirstPiece;
  std::uint64_t done = 0;
  sink.OnProgress(0, Clamp32(total), BINDSTATUS_BEGINDOWNLOADDATA, address.c_str());
  for (;;) {
    DWORD got = 0;
    DWORD started = GetTickCount();
    if (!InternetReadFile(request.Get(), piece.data(), pieceBytes, &got)) return LastError();
    if (got == 0) break;
    DWORD took = GetTickCount() - started;
    if (took > kSlowReadMs && pieceBytes > kSmallestPiece) pieceBytes /= 2;
    if (took < kFastReadMs && got == pieceBytes && pieceBytes < kLargestPiece) pieceBytes *= 2;
    DWORD written = 0;
    if (!WriteFile(file.Get(), piece.data(), got, &written, nullptr) || written != got)
      return LastError();
    done += got;
    if (sink.OnProgress(Clamp32(done), Clamp32(total), BINDSTATUS_DOWNLOADINGDATA,
                        address.c_str()) != S_OK)
      return E_ABORT;
  }
  // A connection that closes early ends the reads as if the answer were complete.
  if (total != 0 && done < total) return INET_E_DOWNLOAD_FAILURE;
  return S_OK;
}
