#pragma once
// The one SOAP 1.1 operation Motavo calls: userLogin(txtName, txtPass).
#include <optional>
#include <string>

namespace motavo {

constexpr std::size_t kLargestSoapRequest = 64 * 1024;

struct LoginCall {
  std::string name;      // UTF-8
  std::string password;  // UTF-8
};

// The call carried by a request body, or nothing for anything else: not XML,
// a document type declaration, no SOAP 1.1 envelope, another operation, a
// missing parameter, or a body over kLargestSoapRequest bytes.
std::optional<LoginCall> ReadLoginCall(const std::string& body);

// Reply envelopes: the result text ("1|key", "0", "2") or a client fault.
std::string LoginReply(const std::string& result);
std::string LoginFault(const std::string& reason);

}  // namespace motavo
