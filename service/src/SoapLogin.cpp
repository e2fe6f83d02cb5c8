#include "SoapLogin.h"

#include <pugixml.hpp>

#include <cstring>

namespace motavo {
namespace {
constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
// The name the clients give the service; it is only a name, never reached.
constexpr const char* kServiceNs = "http://192.168.0.2:1377/WS/";

const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

std::string Prefix(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? std::string(name, colon) : std::string();
}

// The namespace a prefix stands for at `node`, looking up through its ancestors.
std::string NamespaceOf(pugi::xml_node node) {
  std::string attribute = Prefix(node).empty() ? "xmlns" : "xmlns:" + Prefix(node);
  for (; node; node = node.parent())
    if (pugi::xml_attribute a = node.attribute(attribute.c_str())) return a.value();
  return {};
}

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element) return child;
  return {};
}

pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && std::strcmp(LocalName(child), local) == 0)
      return child;
  return {};
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Envelope(const std::string& inner) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
         kEnvelopeNs + "\"><soap:Body>" + inner + "</soap:Body></soap:Envelope>";
}
}  // namespace

std::optional<LoginCall> ReadLoginCall(const std::string& body) {
  if (body.size() > kLargestSoapRequest) return std::nullopt;
  // No client's request carries markup declarations (its texts are escaped),
  // so their mere bytes are refused, wherever the parser would have put them.
  if (body.find("<!DOCTYPE") != std::string::npos || body.find("<!ENTITY") != std::string::npos)
    return std::nullopt;
  pugi::xml_document document;
  // Document type declarations are parsed only to be refused: nothing in them
  // is ever expanded, and a request that carries one is no client's request.
  unsigned options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_wnorm_attribute;
  if (!document.load_buffer(body.data(), body.size(), options)) return std::nullopt;
  for (pugi::xml_node node : document.children())
    if (node.type() == pugi::node_doctype) return std::nullopt;

  pugi::xml_node envelope = FirstElement(document);
  if (std::strcmp(LocalName(envelope), "Envelope") != 0 || NamespaceOf(envelope) != kEnvelopeNs)
    return std::nullopt;
  pugi::xml_node soapBody = ChildNamed(envelope, "Body");
  if (!soapBody || NamespaceOf(soapBody) != kEnvelopeNs) return std::nullopt;
  pugi::xml_node call = FirstElement(soapBody);
  if (std::strcmp(LocalName(call), "userLogin") != 0) return std::nullopt;
  // Parameters are read by name: the clients' toolkit may add attributes after them.
  pugi::xml_node name = ChildNamed(call, "txtName");
  pugi::xml_node password = ChildNamed(call, "txtPass");
  if (!name || !password) return std::nullopt;
  return LoginCall{name.text().get(), password.text().get()};
}

std::string LoginReply(const std::string& result) {
  return Envelope(std::string("<userLoginResponse xmlns=\"") + kServiceNs +
                  "\"><userLoginResult>" + Escape(result) +
                  "</userLoginResult></userLoginResponse>");
}

std::string LoginFault(const std::string& reason) {
  return Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" + Escape(reason) +
                  "</faultstring></soap:Fault>");
}

}  // namespace motavo
