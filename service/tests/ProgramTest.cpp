// The motavo-site program itself: starting, stopping, HTTPS and its commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "TestSite.h"

namespace motavo {
namespace {
namespace fs = std::filesystem;

// One run of the program with its standard output read through a pipe.
class Program {
 public:
  // Forks a child whose standard output is the write end of a pipe and keeps the read end as
  // `m_out`. If the pipe cannot be made, `m_pid` stays -1 and `m_out` null, and Line() then
  // returns an empty string.
  explicit Program(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      // execv wants a null-terminated array of mutable char pointers. They point into `args`,
      // which stays alive until the call replaces the process image.
      std::vector<char*> argv{const_cast<char*>(MOTAVO_SITE_PROGRAM)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(MOTAVO_SITE_PROGRAM, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, which exit would run and flush a second time.
      _exit(127);
    }
    // The parent gives up its copy of the write end; while it held one, reading would block
    // instead of reporting the end of output after the program has gone.
    close(out[1]);
    m_out = fdopen(out[0], "r");
  }
  ~Program() {
    // A child that Wait() has already reaped is left alone, because the system may have given its
    // process id to another process. Otherwise the kill is followed by a wait, so that no zombie
    // remains.
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out) fclose(m_out);
  }
  // Blocks until a line, 511 characters or the end of output arrives. The newline is kept, and the
  // end of output gives an empty string.
  std::string Line() {
    char line[512];
    return m_out && fgets(line, sizeof(line), m_out) ? line : "";
  }
  // The exit code, or -1 when it has not ended within `seconds`.
  int Wait(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      // WNOHANG makes this a poll, repeated about every 20 ms, so a program that hangs fails the
      // test instead of blocking it.
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_ended = true;
        // Death by a signal is reported as 128 plus its number: SIGTERM, 15, would give 143, which
        // a test expecting 0 can tell from an orderly stop.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  void Signal(int signal) { kill(m_pid, signal); }

 private:
  pid_t m_pid = -1;
  FILE* m_out = nullptr;
  bool m_ended = false;
};

int PortOf(const std::string& line) {
  std::smatch found;
  return std::regex_search(line, found, std::regex(":([0-9]+)/")) ? std::stoi(found[1]) : 0;
}

class ProgramTest : public ::testing::Test {
 protected:
  TestDatabase m_folder{"sqlite"};
  std::string Data() { return m_folder.Folder() + "/data"; }
};

TEST_F(ProgramTest, StopsCleanlyOnSigterm) {
  // Port 0 lets the system choose a free port, which the test then learns from the first line the
  // program prints.
  Program site({"--data", Data(), "--port", "0"});
  int port = PortOf(site.Line());
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  ASSERT_EQ(client.Get("/health")->status, 200);
  EXPECT_NE(site.Line().find("GET /health 200"), std::string::npos) << "one line per request";
  site.Signal(SIGTERM);
  EXPECT_EQ(site.Wait(10), 0);
  // The pipe keeps what was written before the exit, so the last line can still be read after
  // Wait().
  EXPECT_NE(site.Line().find("stopped"), std::string::npos);
}

TEST_F(ProgramTest, PlainHttpIsServedOnLoopbackOnly) {
  // No certificate is given, so listening on all interfaces has to end with exit code 2.
  Program site({"--data", Data(), "--listen", "0.0.0.0", "--port", "0"});
  EXPECT_EQ(site.Wait(10), 2);
}

TEST_F(ProgramTest, ServesHttpsWithTheConfiguredCertificate) {
  std::string cert = m_folder.Folder() + "/site.crt", key = m_folder.Folder() + "/site.key";
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                     "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::path config = m_folder.Folder() + "/site.conf";
  std::ofstream(config) << "cert = " << cert << "\nkey = " << key << "\n";
  Program site({"--config", config.string(), "--data", Data(), "--port", "0"});
  std::string line = site.Line();
  ASSERT_NE(line.find("https://"), std::string::npos) << line;
  httplib::SSLClient trusting("127.0.0.1", PortOf(line));
  // The certificate is self-signed and therefore serves as its own authority. The client connects
  // by address, so verification also needs the IP entry in subjectAltName made above.
  trusting.set_ca_cert_path(cert.c_str());
  trusting.enable_server_certificate_verification(true);
  httplib::Result answer = trusting.Get("/health");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  httplib::SSLClient other("127.0.0.1", PortOf(line));
  // An empty file of authorities leaves this client without a root that could vouch for the
  // certificate.
  other.set_ca_cert_path("/dev/null");
  other.enable_server_certificate_verification(true);
  EXPECT_FALSE(other.Get("/health")) << "a client that does not trust the certificate gets through";
  httplib::Client plain("127.0.0.1", PortOf(line));
  httplib::Result clear = plain.Get("/health");
  EXPECT_TRUE(!clear || clear->status != 200) << "plain HTTP answered on the HTTPS port";
}

TEST_F(ProgramTest, AccountsAreAddedAndImportedOnce) {
  fs::path file = m_folder.Folder() + "/accounts.json";
  std::ofstream(file) << R"({"demo": {"hash": "0c51f735b1620eb7163a08694e29159a5b4350c21a067ecf866c8294a5f5cc0a",)"
                         R"( "salt": "f47f9e132a540855ada4ce5dc1c09aa0"}})";
  Program first({"import-accounts", file.string(), "--data", Data()});
  EXPECT_NE(first.Line().find("imported 1 accounts; 0 were already there"), std::string::npos);
  EXPECT_EQ(first.Wait(30), 0);
  Program again({"import-accounts", file.string(), "--data", Data()});
  EXPECT_NE(again.Line().find("imported 0 accounts; 1 were already there"), std::string::npos);
  EXPECT_EQ(again.Wait(30), 0);
  Program added({"add-account", "张三", "码&<12", "--data", Data()});
  EXPECT_EQ(added.Wait(30), 0);
  Program refused({"add-account", "张三", "12345678901", "--data", Data()});
  EXPECT_EQ(refused.Wait(30), 1) << "a password Motavo cannot type";

  // Opened after the Wait() calls, when the commands that wrote to the data folder have ended.
  AccountStore store(OpenSqlite(Data()));
  // rfind with position 0 returns 0 only for a string that starts with the prefix. An imported
  // account keeps its PBKDF2 hash, while an added one is stored as Argon2id.
  EXPECT_EQ(store.FindAccount("demo")->passwordHash.rfind("pbkdf2-sha256$", 0), 0u);
  EXPECT_EQ(store.FindAccount("张三")->passwordHash.rfind("$argon2id$", 0), 0u);
}

}  // namespace
}  // namespace motavo
