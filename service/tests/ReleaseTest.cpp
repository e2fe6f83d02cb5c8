// Publishing a release and serving it the way Novaleap reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "Release.h"
#include "Secrets.h"
#include "TestSite.h"

namespace motavo {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The keys of one section of a manifest.
std::map<std::string, std::string> Section(const std::string& manifest, const std::string& name) {
  std::map<std::string, std::string> keys;
  bool inside = false;
  std::istringstream lines(manifest);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the carriage return of a CRLF line in place, and with it the comparison with
    // "[name]" would fail and each value would end in a stray character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Each header decides afresh, so keys of a following section are not mixed in.
      inside = line == "[" + name + "]";
    } else if (inside && line.find('=') != std::string::npos) {
      // Splits at the first equals sign: "A=b=c" gives key A with value "b=c". A repeated key
      // keeps its last value.
      keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return keys;
}

class ReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same folder configures `m_site`, so what PublishRelease writes through `m_config` is
    // what the running site serves.
    m_config = TestConfig(m_database.Folder());
    m_dist = fs::path(m_database.Folder()) / "dist";
    Write(m_dist / "Motavo.exe", "program 1.0.0.1");
    Write(m_dist / "Facadix.dll", std::string(200000, 'f'));
    // This file, config.ini and the picture are there to be left out; a release made from the
    // folder may list only Motavo.exe and Facadix.dll.
    Write(m_dist / "database.db", "the owner's records");
    Write(m_dist / "config.ini", "[sys]\r\nVersion=1.0.0.0\r\n");
    Write(m_dist / "Img" / "Car.jpg", "picture");
  }
  // Any failure becomes text such as "status 404", or "status 0" when no response came, so tests
  // compare bodies and failures with the same EXPECT_EQ.
  std::string Get(const std::string& path) {
    httplib::Result result = m_site.Client().Get(path.c_str());
    return result && result->status == 200 ? result->body : "status " + std::to_string(result ? result->status : 0);
  }

  // Declared before `m_site`, whose initializer uses it; members are built in this order and
  // destroyed in reverse, so the site ends before its database.
  TestDatabase m_database{"sqlite"};
  SiteConfig m_config;
  TestSite m_site{m_database, TestConfig(m_database.Folder())};
  fs::path m_dist;
};

TEST_F(ReleaseTest, PublishedFilesAreListedWithTheirHashesAndServed) {
  std::string report;
  ASSERT_TRUE(PublishRelease(m_config, m_dist.string(), "1.0.0.1", report)) << report;
  std::map<std::string, std::string> keys = Section(Get("/update/update.ini"), "Motavo");
  EXPECT_EQ(keys["VERSION"], "1.0.0.1");
  std::map<std::string, std::string> published;
  // Walks FILE0, FILE1 and so on to the first missing number, so a gap in the numbering would cut
  // the list short and fail the size check below. count() is used because operator[] would insert
  // the key it asks for.
  for (int i = 0; keys.count("FILE" + std::to_string(i)); ++i) {
    std::string address = keys["FILE" + std::to_string(i)];
    ASSERT_EQ(address.rfind("http://127.0.0.1:8765/update/releases/1.0.0.1/", 0), 0u) << address;
    std::string name = address.substr(address.rfind('/') + 1);
    // Only the path is kept and asked of `m_site`; the host and port in the manifest are those of
    // the public address.
    std::string body = Get(address.substr(std::string("http://127.0.0.1:8765").size()));
    // Hashes the bytes as served, so a mismatch between manifest, stored copy and transfer would
    // show here.
    EXPECT_EQ(Sha256Hex(body), keys["SHA256_" + std::to_string(i)]) << name;
    published[name] = body;
  }
  EXPECT_EQ(published.size(), 2u) << "only the programs; the owner's database and settings stay his";
  EXPECT_EQ(published["Motavo.exe"], "program 1.0.0.1");
  EXPECT_EQ(published["Facadix.dll"].size(), 200000u);
}

TEST_F(ReleaseTest, OlderReleasesStayAndAVersionIsPublishedOnce) {
  std::string report;
  ASSERT_TRUE(PublishRelease(m_config, m_dist.string(), "1.0.0.1", report)) << report;
  Write(m_dist / "Motavo.exe", "program 1.0.0.2");
  EXPECT_FALSE(PublishRelease(m_config, m_dist.string(), "1.0.0.1", report)) << "republished in place";
  ASSERT_TRUE(PublishRelease(m_config, m_dist.string(), "1.0.0.2", report)) << report;
  EXPECT_EQ(Section(Get("/update/update.ini"), "Motavo")["VERSION"], "1.0.0.2");
  EXPECT_EQ(Get("/update/releases/1.0.0.1/Motavo.exe"), "program 1.0.0.1");
  EXPECT_EQ(Get("/update/releases/1.0.0.2/Motavo.exe"), "program 1.0.0.2");
}

// Each refusal must also fill `report`. One loop covers malformed version numbers, a version that
// would leave the releases folder, and a source folder that does not exist.
TEST_F(ReleaseTest, PublishRefusesWhatNovaleapCouldNotUse) {
  struct Case {
    const char* name;
    std::string folder, version;
  } cases[] = {
      {"version with letters", m_dist.string(), "1.0.0.1b"},
      {"version with five numbers", m_dist.string(), "1.0.0.0.1"},
      {"version that climbs out", m_dist.string(), "../1"},
      {"empty folder", (m_dist / "Img" / "none").string(), "1.0.0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report;
    EXPECT_FALSE(PublishRelease(m_config, c.folder, c.version, report));
    EXPECT_FALSE(report.empty());
  }
  SiteConfig far = m_config;
  far.publicUrl = "http://127.0.0.1:8765/" + std::string(220, 'p') + "/";
  std::string report;
  EXPECT_FALSE(PublishRelease(far, m_dist.string(), "1.0.0.4", report)) << "address over 259 bytes";
  // The manifest is what clients read first, so a refused release must not leave one behind.
  EXPECT_EQ(Get("/update/update.ini"), "status 404") << "nothing was published";
}

TEST_F(ReleaseTest, OnlyFilesUnderTheUpdateFolderAreServed) {
  // A file that is served shows that the 404 answers below come from the paths and not from a
  // folder that is never served.
  Write(fs::path(m_database.Folder()) / "update" / "a" / "b.bin", "inside");
  EXPECT_EQ(Get("/update/a/b.bin"), "inside");
  // Climbing out is tried plainly, from a subfolder and percent-encoded; the other paths name a
  // folder, a missing file and the root of the update folder.
  for (const char* path : {"/update/../site.db", "/update/a/../../site.db", "/update/%2e%2e/site.db",
                           "/update/a", "/update/missing.bin", "/update/"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(path), "status 404");
  }
}

TEST(SiteConfigTest, FlagsWinOverTheConfigFile) {
  // The process id keeps test runs at the same time from sharing one file.
  fs::path file = fs::temp_directory_path() / ("motavo-site-config-" + std::to_string(getpid()));
  Write(file, "# the maker's site\nport = 9000\npublic_url = https://maker.example\nsmtp_host = mail\n");
  SiteConfig config;
  std::vector<std::string> rest;
  std::string error;
  // --port stands before --config and still wins, so precedence does not depend on the order of
  // the flags. Everything from "publish" on, --version included, is handed back in `rest` for the
  // command.
  ASSERT_TRUE(ApplyFlags({"--port", "9100", "--config", file.string(), "publish", "dist", "--version", "1.2"},
                         config, rest, error)) << error;
  EXPECT_EQ(config.port, 9100);
  // The closing slash is added when the setting lacks it, so paths can be appended directly.
  EXPECT_EQ(config.publicUrl, "https://maker.example/");
  EXPECT_EQ(config.smtpHost, "mail");
  EXPECT_EQ(rest, (std::vector<std::string>{"publish", "dist", "--version", "1.2"}));
  struct Bad {
    // 70000 is above the highest port, 65535, and "80x" must not be read as 80.
    const char* name;
    std::vector<std::string> flags;
  } bad[] = {{"unknown flag", {"--colour", "red"}}, {"port out of range", {"--port", "70000"}},
             {"port not a number", {"--port", "80x"}}, {"flag without value", {"--data"}}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    SiteConfig c;
    EXPECT_FALSE(ApplyFlags(b.flags, c, rest, error));
  }
  fs::remove(file);
}

}  // namespace
}  // namespace motavo
