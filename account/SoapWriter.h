#pragma once
// Writes a SOAP 1.1 request the way an RPC serializer does: one call per
// envelope, body, element, text or attribute. No windows.h: the message it
// produces reads and tests on its own. Texts are UTF-8 in and out.
#include <cstddef>
#include <string>
#include <vector>

constexpr const char* kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
// An encoding style of "NONE" writes no encodingStyle attribute.
constexpr const char* kNoEncodingStyle = "NONE";

class CSoapWriter {
 public:
  void StartEnvelope(const std::string& prefix, const std::string& encodingStyle);
  // An attribute of the element opened last; prefix "xmlns" declares a namespace.
  // It lands on that element even after its children were written.
  void SoapAttribute(const std::string& name, const std::string& value,
                     const std::string& prefix = "");
  void StartBody(const std::string& encodingStyle = kNoEncodingStyle);
  // A namespace that differs from the one in effect is declared as the default.
  void StartElement(const std::string& name, const std::string& ns = "",
                    const std::string& encodingStyle = kNoEncodingStyle);
  void WriteString(const std::string& text);
  void EndElement();
  void EndBody() { EndElement(); }
  void EndEnvelope() { EndElement(); }

  // The whole message, with its XML declaration; valid once all is closed.
  std::string Message() const;

 private:
  struct Open {
    std::string tag;
    std::string ns;            // default namespace in effect inside
    std::size_t attributeEnd;  // where the start tag's attributes end
  };
  void StartTag(const std::string& tag, const std::string& ns);

  std::string m_prefix;
  std::string m_body;
  std::vector<Open> m_open;
};

// Escapes text for an XML element or a double-quoted attribute. Characters
// that XML 1.0 cannot carry (control characters other than tab, line feed and
// carriage return; U+FFFE, U+FFFF) become U+FFFD.
std::string EscapeXml(const std::string& text);

// The userLogin request of the online login service.
std::string BuildUserLoginRequest(const std::string& serviceNamespace,
                                  const std::string& operation, const std::string& account,
                                  const std::string& password);
