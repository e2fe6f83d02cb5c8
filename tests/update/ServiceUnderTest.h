#pragma once
// The maker's service started for the update tests (tools/test-site.sh): its
// addresses and its data folder, which the tests fill with manifests and files.
#include <string>

class ServiceUnderTest {
 public:
  // Reads the port the fixture wrote.
  ServiceUnderTest();
  bool Running() const { return m_port != 0; }
  int Port() const { return m_port; }  // plain HTTP
  // "http://127.0.0.1:PORT/update/" + path; `port` 0 is the service's own, another
  // one a relay's in front of it.
  std::wstring Url(const std::wstring& path, int port = 0) const;
  // The same over HTTPS, from the instance whose certificate this machine
  // trusts for the run: "https://localhost:PORT/update/" + path.
  std::wstring SecureUrl(const std::wstring& path) const;
  // Writes data/update/<path> ("/" separated), creating folders.
  void Publish(const std::wstring& path, const std::string& bytes) const;

 private:
  int m_port = 0;
  int m_securePort = 0;
  std::wstring m_data;  // Windows path of data\update\, trailing backslash
};

// The SHA-256 of bytes in lower-case hex, as a manifest carries it.
std::string Sha256Hex(const std::string& bytes);
