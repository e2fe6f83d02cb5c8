// The userLogin request is well-formed XML whatever the account and the
// password hold, and the service reads them back as they were typed, or with
// U+FFFD where XML has no form for a character.
#include <cctype>
#include <iterator>
#include <map>
#include <set>

#include "account/SoapWriter.h"
#include "fuzz/FuzzCheck.h"

namespace {
// The first byte carries the length and the top bits, each further byte six more bits: U+5F20
// becomes E5 BC A0. Surrogates are not caught here, so callers must replace or refuse them first.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Valid UTF-8 of characters the fuzzer picks, the ones XML refuses included.
std::u32string FuzzCharacters(FuzzedDataProvider& input) {
  static const char32_t kPicks[] = {'&', '<', '>', '"', '\'', '\r', '\n', '\t', 0x1, 0x1F,
                                    0xB,  0x7F, 0xFFFE, 0xFFFF, 0xFFFD, 0x5F20, 0x1F600, ']'};
  std::u32string text;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 24);
  for (std::size_t k = 0; k < length && input.remaining_bytes() > 0; ++k) {
    char32_t c = 0;
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: c = input.ConsumeIntegralInRange<char32_t>(0x1, 0x7F); break;
      case 1: c = kPicks[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPicks) - 1)]; break;
      default: c = input.ConsumeIntegralInRange<char32_t>(0x80, 0x10FFFF); break;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // no UTF-8 for surrogates
    text += c;
  }
  return text;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// This is the expected result: U+0001 turns into U+FFFD, while a carriage return stays as typed.
// The request can meet that only by writing the return as a reference, because the reader folds a
// literal one to a line feed.
std::string AsXmlReadsIt(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, IsXmlChar(c) ? c : 0xFFFD);
  return out;
}

// A small XML 1.0 reader: enough to say whether the request is well-formed
// and to give the text of each element by its path.
class CXmlReader {
 public:
  explicit CXmlReader(const std::string& xml) : m_xml(xml) {}

  bool Read() {
    if (!CharactersAreXml()) return false;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (m_xml.compare(0, declaration.size(), declaration) != 0) return false;
    m_at = declaration.size();
    SkipBlanks();
    // The xml prefix is in scope without a declaration. Only the names in this map are ever looked
    // up, so its value has no effect. One root element is read, and after it nothing but blanks
    // may follow.
    if (!Element("", {{"xml", "reserved"}})) return false;
    SkipBlanks();
    return m_at == m_xml.size();
  }
  const std::map<std::string, std::string>& Texts() const { return m_texts; }

 private:
  using Namespaces = std::map<std::string, std::string>;

  bool CharactersAreXml() const {
    for (std::size_t k = 0; k < m_xml.size();) {
      const auto b = static_cast<unsigned char>(m_xml[k]);
      std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
      if (length == 0 || k + length > m_xml.size()) return false;
      // The mask drops the length bits of the first byte: for three bytes it is 0x0F, so E5 leaves
      // 5, and BC and A0 then bring it to 0x5F20.
      char32_t c = length == 1 ? b : b & (0x7F >> length);
      for (std::size_t j = 1; j < length; ++j) {
        const auto next = static_cast<unsigned char>(m_xml[k + j]);
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
      }
      if (!IsXmlChar(c)) return false;
      k += length;
    }
    return true;
  }
  void SkipBlanks() {
    while (m_at < m_xml.size() && std::string(" \t\r\n").find(m_xml[m_at]) != std::string::npos)
      ++m_at;
  }
  bool Name(std::string& name) {
    const std::size_t start = m_at;
    while (m_at < m_xml.size() && (std::isalnum(static_cast<unsigned char>(m_xml[m_at])) ||
                                   std::string(":_-.").find(m_xml[m_at]) != std::string::npos))
      ++m_at;
    name = m_xml.substr(start, m_at - start);
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
  }
  // Character data up to stop, references resolved.
  bool Text(char stop, std::string& text) {
    while (m_at < m_xml.size() && m_xml[m_at] != stop) {
      const char c = m_xml[m_at];
      // A "<" gets here only inside an attribute value, as in element text it is the stop
      // character. The sequence "]]>" is refused in element text alone.
      if (c == '<' || (stop == '<' && m_xml.compare(m_at, 3, "]]>") == 0)) return false;
      if (c == '\r') {  // a reader folds a literal line end to "\n"
        text += '\n';
        m_at += m_xml.compare(m_at, 2, "\r\n") == 0 ? 2 : 1;
        continue;
      }
      if (c != '&') {
        text += c;
        ++m_at;
        continue;
      }
      const std::size_t semicolon = m_xml.find(';', m_at);
      if (semicolon == std::string::npos) return false;
      // The nearest semicolon may lie far beyond a stray "&". The long piece cut out then matches
      // no entity and is refused.
      const std::string entity = m_xml.substr(m_at + 1, semicolon - m_at - 1);
      static const std::map<std::string, std::string> kEntities = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
      if (kEntities.count(entity)) {
        // The result is not scanned again, so "&amp;lt;" gives the text "&lt;" and not "<".
        text += kEntities.at(entity);
      } else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x';
        const std::string digits = entity.substr(hex ? 2 : 1);
        // Seven digits are enough for 1114111, the highest code point, and keep stoul within range
        // even in hex.
        if (digits.empty() || digits.size() > 7 ||
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                std::string::npos)
          return false;
        const auto code = static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
        if (!IsXmlChar(code)) return false;
        AppendUtf8(text, code);
      } else {
        return false;
      }
      m_at = semicolon + 1;
    }
    // Success leaves the position on the stop character, which the caller steps over. Running out
    // of text first is a failure.
    return m_at < m_xml.size();
  }
  static bool PrefixDeclared(const std::string& qualified, const Namespaces& inScope) {
    const std::size_t colon = qualified.find(':');
    return colon == std::string::npos || inScope.count(qualified.substr(0, colon)) > 0;
  }
  // Reads one element from its "<" to just past its end, calling itself for children. The scope is
  // passed by value, so prefixes declared here reach the children but not the siblings or the
  // parent.
  bool Element(const std::string& parentPath, Namespaces inScope) {
    if (m_xml[m_at] != '<') return false;
    ++m_at;
    std::string tag;
    if (!Name(tag)) return false;
    std::vector<std::string> attributeNames;
    std::set<std::string> seen;
    for (;;) {
      const std::size_t before = m_at;
      SkipBlanks();
      if (m_at >= m_xml.size()) return false;
      if (m_xml[m_at] == '>' || m_xml.compare(m_at, 2, "/>") == 0) break;
      if (m_at == before) return false;  // attributes are separated by blanks
      std::string name;
      if (!Name(name) || m_xml.compare(m_at, 2, "=\"") != 0) return false;
      m_at += 2;
      std::string value;
      if (!Text('"', value)) return false;
      ++m_at;
      if (!seen.insert(name).second) return false;
      if (name.compare(0, 6, "xmlns:") == 0) inScope[name.substr(6)] = value;
      attributeNames.push_back(name);
    }
    // Prefixes are checked only after all attributes are read, because an element may use a prefix
    // that it declares itself, as in <a:b xmlns:a="u">.
    if (!PrefixDeclared(tag, inScope)) return false;
    for (const std::string& name : attributeNames)
      if (name.compare(0, 6, "xmlns:") != 0 && name != "xmlns" && !PrefixDeclared(name, inScope))
        return false;
    const std::string path = parentPath + "/" + tag;
    // An element closed with "/>" gets no entry in m_texts, unlike an open and close pair with
    // nothing between, which gets an empty text.
    if (m_xml[m_at] == '/') {
      m_at += 2;
      return true;
    }
    ++m_at;
    std::string text;
    for (;;) {
      // Text before, between and after children is collected into one string, and each pass stops
      // at a "<" that starts either a child or the closing tag.
      if (!Text('<', text)) return false;
      if (m_xml.compare(m_at, 2, "</") == 0) break;
      if (!Element(path, inScope)) return false;
    }
    m_at += 2;
    std::string closing;
    if (!Name(closing) || closing != tag || m_at >= m_xml.size() || m_xml[m_at] != '>')
      return false;
    ++m_at;
    // Elements with the same path have their texts joined, so two holding "a" and "b" give "ab". A
    // repeated element therefore shows in the text, not in the count.
    m_texts[path] += text;
    return true;
  }

  // Only a reference is kept, so the string passed in must outlive the reader.
  const std::string& m_xml;
  std::size_t m_at = 0;
  std::map<std::string, std::string> m_texts;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::u32string account = FuzzCharacters(input);
  const std::u32string password = FuzzCharacters(input);
  const std::string request =
      BuildUserLoginRequest("http://192.168.0.2:1377/WS/", "userLogin", Utf8(account), Utf8(password));
  CXmlReader reader(request);
  // Read has to come first, as it fills the texts looked up below.
  FUZZ_CHECK(reader.Read());
  const std::string operation = "/SOAP:Envelope/SOAP:Body/userLogin";
  FUZZ_CHECK(reader.Texts().count(operation + "/txtName") == 1);
  FUZZ_CHECK(reader.Texts().at(operation + "/txtName") == AsXmlReadsIt(account));
  FUZZ_CHECK(reader.Texts().at(operation + "/txtPass") == AsXmlReadsIt(password));
  return 0;
}
