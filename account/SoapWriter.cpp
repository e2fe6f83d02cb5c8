#include "account/SoapWriter.h"

namespace {
constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// U+FFFE and U+FFFF: valid UTF-8, yet no XML character.
bool IsNonCharacterAt(const std::string& text, std::size_t at) {
  return at + 2 < text.size() && text[at] == '\xEF' && text[at + 1] == '\xBF' &&
         (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}
}  // namespace

std::string EscapeXml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;  // kept as sent, not folded to \n by the reader
      case '\t':
      case '\n': out += c; break;
      default:
        // XML 1.0 has no form, not even a reference, for the other control
        // characters: they would make the whole request ill-formed.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += kReplacementCharacter;
        } else if (IsNonCharacterAt(text, at)) {
          out += kReplacementCharacter;
          at += 2;
        } else {
          out += c;
        }
        break;
    }
  }
  return out;
}

void CSoapWriter::StartTag(const std::string& tag, const std::string& ns) {
  m_body += "<" + tag;
  m_open.push_back(Open{tag, ns, m_body.size()});
  m_body += ">";
}

void CSoapWriter::StartEnvelope(const std::string& prefix, const std::string& encodingStyle) {
  m_prefix = prefix;
  StartTag(m_prefix + ":Envelope", "");
  SoapAttribute(m_prefix, kSoapEnvelopeNamespace, "xmlns");
  if (encodingStyle != kNoEncodingStyle && !encodingStyle.empty())
    SoapAttribute(m_prefix + ":encodingStyle", encodingStyle);
}

void CSoapWriter::SoapAttribute(const std::string& name, const std::string& value,
                                const std::string& prefix) {
  if (m_open.empty()) return;
  std::string attribute =
      " " + (prefix.empty() ? name : prefix + ":" + name) + "=\"" + EscapeXml(value) + "\"";
  // Later attributes of the same element follow earlier ones; elements opened
  // after it move along with the text.
  std::size_t at = m_open.back().attributeEnd;
  m_body.insert(at, attribute);
  m_open.back().attributeEnd += attribute.size();
}

void CSoapWriter::StartBody(const std::string& encodingStyle) {
  StartTag(m_prefix + ":Body", m_open.empty() ? "" : m_open.back().ns);
  if (encodingStyle != kNoEncodingStyle && !encodingStyle.empty())
    SoapAttribute(m_prefix + ":encodingStyle", encodingStyle);
}

void CSoapWriter::StartElement(const std::string& name, const std::string& ns,
                               const std::string& encodingStyle) {
  std::string inherited = m_open.empty() ? "" : m_open.back().ns;
  // An element with no namespace of its own stays in the one around it.
  std::string effective = ns.empty() ? inherited : ns;
  StartTag(name, effective);
  if (effective != inherited) SoapAttribute("xmlns", effective);
  if (encodingStyle != kNoEncodingStyle && !encodingStyle.empty())
    SoapAttribute(m_prefix + ":encodingStyle", encodingStyle);
}

void CSoapWriter::WriteString(const std::string& text) { m_body += EscapeXml(text); }

void CSoapWriter::EndElement() {
  if (m_open.empty()) return;
  m_body += "</" + m_open.back().tag + ">";
  m_open.pop_back();
}

std::string CSoapWriter::Message() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + m_body;
}

std::string BuildUserLoginRequest(const std::string& serviceNamespace,
                                  const std::string& operation, const std::string& account,
                                  const std::string& password) {
  CSoapWriter writer;
  writer.StartEnvelope("SOAP", kSoapEnvelopeNamespace);
  writer.SoapAttribute("xsi", kSchemaInstanceNamespace, "xmlns");
  writer.SoapAttribute("xsd", kSchemaNamespace, "xmlns");
  writer.StartBody(kNoEncodingStyle);
  writer.StartElement(operation, serviceNamespace, kNoEncodingStyle);
  writer.StartElement("txtName");
  writer.WriteString(account);
  writer.EndElement();
  writer.StartElement("txtPass");
  writer.WriteString(password);
  writer.EndElement();
  // Asked for after the parameters; it lands on the still open operation element.
  writer.SoapAttribute("xsi:type", "xsd:string");
  writer.EndElement();
  writer.EndBody();
  writer.EndEnvelope();
  return writer.Message();
}
