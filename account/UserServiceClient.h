#pragma once
// Client of the online login web service: one SOAP 1.1 call over HTTP.
#include <string>

// Build settings: where the service lives and the namespace it answers in.
#ifndef MOTAVO_USER_SERVICE_ADDRESS
#define MOTAVO_USER_SERVICE_ADDRESS "http://127.0.0.1:8765/WS/userService.asmx"
#endif
#ifndef MOTAVO_SERVICE_NAMESPACE_URI
#define MOTAVO_SERVICE_NAMESPACE_URI "http://192.168.0.2:1377/WS/"
#endif
constexpr const char* UserServiceAddress = MOTAVO_USER_SERVICE_ADDRESS;
constexpr const char* ServiceNamespaceUri = MOTAVO_SERVICE_NAMESPACE_URI;

class CUserServiceClient {
 public:
  // All three texts are GBK.
  CUserServiceClient(std::string endpoint, std::string serviceNamespace, std::string operation);
  virtual ~CUserServiceClient() = default;

  // Sends the account and password (GBK) and returns the service's result
  // text in GBK, or "error" when the service could not be used. Blocks until
  // the reply is read or a time-out ends the exchange; shows nothing.
  std::string Invoke(const std::string& account, const std::string& password);

 private:
  std::string m_endpoint;
  std::string m_namespace;
  std::string m_operation;
};

// How long the exchange may take before it counts as failed.
constexpr unsigned kServiceConnectTimeoutMs = 5000;
constexpr unsigned kServiceReplyTimeoutMs = 10000;
