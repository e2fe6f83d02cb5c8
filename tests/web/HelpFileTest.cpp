/*
 * Checks the built help file in the program folder, first its raw header bytes and then its
 * content through the system's own storage reader. The contents and index files are read out of
 * it, decoded from GBK and split into name and page pairs; each page named there is then read from
 * the same help file. The reader is a COM object, so the fixture must have initialized COM before
 * anything is read. A failed read yields empty bytes, which the tests turn into a failure.
 */
#include <windows.h>
#include <objbase.h>
#include <objidl.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "win/Text.h"

namespace {

std::wstring HelpFile() { return DistFolder() + L"Motavo.chm"; }

// The system's reader of compiled help files (itss.dll), the one the help
// viewer itself uses. Only the methods up to the one called are declared.
const CLSID kStorageReaderId = {0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const IID kStorageReaderInterface = {0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
// Calls go by position in the table, so the methods must keep this order even though only the last
// is used: StgOpenStorage comes eighth, after the three of IUnknown and four others.
struct IHelpStorageReader : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE StgCreateDocfile(const WCHAR*, DWORD, DWORD, IStorage**) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgCreateDocfileOnILockBytes(ILockBytes*, DWORD, DWORD,
                                                                 IStorage**) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgIsStorageFile(const WCHAR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgIsStorageILockBytes(ILockBytes*) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgOpenStorage(const WCHAR*, IStorage*, DWORD, SNB, DWORD,
                                                   IStorage**) = 0;
};

// Reads one file out of the compiled help, decompressed; empty when the
// help file or the file in it cannot be read.
std::string ReadFromHelp(const std::wstring& inner) {
  IHelpStorageReader* reader = nullptr;
  if (FAILED(CoCreateInstance(kStorageReaderId, nullptr, CLSCTX_INPROC_SERVER,
                              kStorageReaderInterface, reinterpret_cast<void**>(&reader))))
    return {};
  IStorage* storage = nullptr;
  // The result is not looked at; a storage pointer still null afterwards is the sign of failure.
  reader->StgOpenStorage(HelpFile().c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                         0, &storage);
  // Released before the check, so that both the failing and the successful way give the reader
  // back.
  reader->Release();
  if (!storage) return {};
  IStream* stream = nullptr;
  // Names inside the file are asked for from its root: index.htm becomes /index.htm.
  storage->OpenStream((L"/" + inner).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                      &stream);
  storage->Release();
  if (!stream) return {};
  std::string bytes;
  char buffer[4096];
  ULONG read = 0;
  // Reading at the end of a stream may still report success, so it is the count of 0 that ends the
  // loop. The length is passed to append because the bytes may contain zeros.
  while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
    bytes.append(buffer, read);
  stream->Release();
  return bytes;
}

// (name, page) of every entry of a contents or index file; group headings
// without a page have an empty page.
std::vector<std::pair<std::wstring, std::wstring>> Entries(const std::wstring& sitemap) {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  // A dot does not match line breaks in this regex grammar, hence [\s\S]. The lazy *? stops at the
  // first closing tag; a greedy one would swallow all entries into one.
  std::wregex object(LR"re(<OBJECT type="text/sitemap">([\s\S]*?)</OBJECT>)re");
  std::wregex name(LR"re(name="Name" value="([^"]*)")re");
  std::wregex local(LR"re(name="Local" value="([^"]*)")re");
  for (std::wsregex_iterator it(sitemap.begin(), sitemap.end(), object), end; it != end; ++it) {
    // A copy of its own, because the match results below point into the string they searched.
    std::wstring body = (*it)[1];
    std::wsmatch found;
    // Takes the first match in the entry, or an empty name when there is none. Case and attribute
    // order must be exactly as in the pattern.
    std::wstring entryName = std::regex_search(body, found, name) ? found[1].str() : L"";
    std::wstring entryPage = std::regex_search(body, found, local) ? found[1].str() : L"";
    entries.emplace_back(entryName, entryPage);
  }
  return entries;
}

// Decodes the page as UTF-8, unlike the contents and index files. A page without a lower-case
// title element gives an empty title.
std::wstring PageTitle(const std::string& page) {
  std::wstring text = FromUtf8(page);
  std::wsmatch found;
  return std::regex_search(text, found, std::wregex(LR"re(<title>([^<]*)</title>)re"))
             ? found[1].str()
             : L"";
}

// COM is set up and closed around each test, on the thread that runs it.
class HelpFileTest : public testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(HelpFileTest, IsACompiledHelpFile) {
  std::string bytes = ReadFileBytes(HelpFile());
  // Stops the test on a short file, so that the fixed offsets read below lie within the bytes.
  ASSERT_GE(bytes.size(), 0x60u) << "Motavo.chm is missing from the program folder";
  EXPECT_EQ(bytes.substr(0, 4), "ITSF");
  EXPECT_EQ(bytes[4], 3) << "the version the help viewer reads";
  // The low byte comes first: 0x04 and 0x08 give 0x04 | 0x0800 = 0x0804. The casts to unsigned
  // char keep a byte above 0x7F from being sign-extended into the upper bits.
  LANGID language = static_cast<LANGID>(static_cast<unsigned char>(bytes[0x14]) |
                                        static_cast<unsigned char>(bytes[0x15]) << 8);
  EXPECT_EQ(language, 0x0804) << "Chinese (PRC): the viewer reads its texts as GBK";
}

TEST_F(HelpFileTest, ContentsLeadToEveryPageUnderItsOwnTitle) {
    std::wstring contents = FromGbk(ReadFromHelp(L"Motavo.hhc"));
  auto entries = Entries(contents);
  ASSERT_GE(entries.size(), 10u) << "the contents file is missing or empty";
  EXPECT_EQ(entries.front().second, L"index.htm") << "the contents open on the welcome page";
  for (const auto& [name, page] : entries) {
    if (page.empty()) continue;  // a heading
    SCOPED_TRACE(ToUtf8(name + L" -> " + page));
    std::string html = ReadFromHelp(page);
    // A missing page ends the test here, while a wrong title is only noted and the remaining
    // entries are still checked.
    ASSERT_FALSE(html.empty()) << "the page is not in the help file";
    EXPECT_EQ(PageTitle(html), name);
  }
}

TEST_F(HelpFileTest, IndexEntriesLeadToPagesInTheFile) {
  std::wstring index = FromGbk(ReadFromHelp(L"Motavo.hhk"));
  auto entries = Entries(index);
  ASSERT_GE(entries.size(), 10u) << "the index file is missing or empty";
  // The keyword must equal the whole entry name; an entry that merely contains it does not count.
  for (const wchar_t* keyword : {L"加油", L"保养", L"维修", L"备份", L"升级", L"登录"}) {
    bool found = false;
    for (const auto& entry : entries) found |= entry.first == keyword;
    EXPECT_TRUE(found) << "no index entry " << ToUtf8(std::wstring(keyword));
  }
  // Unlike the contents, the index has no headings, so an entry without a page is a failure.
  for (const auto& [keyword, page] : entries) {
    SCOPED_TRACE(ToUtf8(keyword));
    EXPECT_FALSE(page.empty());
    EXPECT_FALSE(ReadFromHelp(page).empty()) << "the entry leads nowhere";
  }
}
