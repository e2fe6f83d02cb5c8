#pragma once
// Downloads an http or https address into a file, reporting progress to a
// sink. Blocks the calling thread until the file is complete or has failed.
#include <windows.h>

#include <string>

class CBindStatusCallback;

// S_OK when the whole answer is in the file. An answer with an HTTP error
// status, or one that ends before the length the server announced, fails
// with INET_E_DOWNLOAD_FAILURE; a connection failure gives the WinINet error
// as an HRESULT.
HRESULT DownloadToFile(const std::wstring& address, const std::wstring& path,
                       CBindStatusCallback& sink);
