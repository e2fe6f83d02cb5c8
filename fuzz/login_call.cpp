// The service's reading of a userLogin request: any bytes are read without a
// crash; a body over 64 KB or with a document type declaration never yields a
// call; a call read back from a request written for it gives the same texts.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "service/src/SoapLogin.h"

namespace {
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

std::string Request(const std::string& name, const std::string& password) {
  return "<?xml version=\"1.0\"?><SOAP:Envelope xmlns:SOAP=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<SOAP:Body><userLogin xmlns=\"http://192.168.0.2:1377/WS/\"><txtName>" + Escape(name) +
         "</txtName><txtPass>" + Escape(password) + "</txtPass></userLogin></SOAP:Body></SOAP:Envelope>";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  std::optional<motavo::LoginCall> call = motavo::ReadLoginCall(body);
  if (!call) return 0;
  FUZZ_CHECK(body.size() <= motavo::kLargestSoapRequest);
  FUZZ_CHECK(body.find("<!DOCTYPE") == std::string::npos);
  std::optional<motavo::LoginCall> again = motavo::ReadLoginCall(Request(call->name, call->password));
  if (Request(call->name, call->password).size() > motavo::kLargestSoapRequest) return 0;
  FUZZ_CHECK(again && again->name == call->name && again->password == call->password);
  return 0;
}
