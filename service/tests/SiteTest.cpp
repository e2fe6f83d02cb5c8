// The site as its clients use it, on each back-end: Motavo's login call, the
// registration and reset pages, the news page and the release files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "Secrets.h"
#include "SmtpSink.h"
#include "TestSite.h"

namespace motavo {
namespace {

// Runs each test once per back-end named at the end of the file. SetUp opens the database first
// and then starts a site on it; a back-end that is not available skips the test while `m_site` is
// still null.
class SiteTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    m_database = std::make_unique<TestDatabase>(GetParam());
    if (!m_database->Available()) GTEST_SKIP() << "MOTAVO_TEST_POSTGRES is not set (run through with-postgres.sh)";
    m_site = std::make_unique<TestSite>(*m_database, Config());
  }
  virtual SiteConfig Config() { return TestConfig(m_database->Folder(), m_sink.Port()); }

  // Sends the SOAP login call and returns the result text: "1|" with a key, "0" or "2". Anything
  // but status 200 becomes "no reply", which matches none of these. A null `site` means the
  // fixture's own.
  std::string Login(const std::string& name, const std::string& password, TestSite* site = nullptr) {
    httplib::Result result = (site ? site : m_site.get())->Client().Post(
        "/WS/userService.asmx", {{"SOAPAction", "\"http://192.168.0.2:1377/WS/userLogin\""}},
        LoginRequest(name, password), "text/xml; charset=utf-8");
    if (!result || result->status != 200) return "no reply";
    return LoginResult(result->body);
  }

  // Writes straight to the store, past the form's token, its rules for names and passwords and its
  // hourly limit. A failed ASSERT leaves only this helper, and the test goes on.
  void AddAccount(const std::string& name, const std::string& password, const std::string& email = "") {
    ASSERT_TRUE(m_site->Get().Store().CreateAccount(
        name, HashPassword(password, HashCost{1, 64 * 1024}), email, m_site->Now()));
  }

  // Fills in and sends the registration form; the page that comes back.
  std::string Register(FormSession& session, const std::string& name, const std::string& password,
                       const std::string& again, const std::string& email = "") {
    // The session supplies its cookie and token, so a page must have been fetched through it
    // before; otherwise the site answers that the page has expired.
    return session.Post("/register.html",
                        {{"name", name}, {"password", password}, {"password2", again}, {"email", email}});
  }

  // Declared first, so its port exists when Config() asks for it and it outlives the site that
  // sends mail to it.
  SmtpSink m_sink;
  std::unique_ptr<TestDatabase> m_database;
  std::unique_ptr<TestSite> m_site;
};

// The whole reply must be "1|" and 32 lower-case hex digits. Tests rely on this shape when they
// take the key with substr(2).
bool IsAdmitted(const std::string& reply) {
  return std::regex_match(reply, std::regex("1\\|[0-9a-f]{32}"));
}

TEST_P(SiteTest, LoginAnswersWithTheCodesMotavoReads) {
  AddAccount("demo", "motavo123");
  AddAccount("张三", "码&<12");
  AddAccount("a&b<c", "x<y&z>1");
  // "0" means that the account exists but the password is wrong, "2" that no such account is
  // found. A name differing only in case gets "2", as does one that is empty or not valid UTF-8.
  struct Case {
    const char* name;
    std::string account, password;
    const char* code;
  } cases[] = {
      {"right password", "demo", "motavo123", "1"},
      {"Chinese name and password with escaped characters", "张三", "码&<12", "1"},
      {"name and password that need escaping", "a&b<c", "x<y&z>1", "1"},
      {"wrong password", "demo", "motavo12", "0"},
      {"names are matched exactly", "Demo", "motavo123", "2"},
      {"unknown account", "nobody", "motavo123", "2"},
      {"empty name", "", "x", "2"},
      {"name that is not UTF-8", "\xC0\xAF", "x", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reply = Login(c.account, c.password);
    if (std::string(c.code) == "1")
      EXPECT_TRUE(IsAdmitted(reply)) << reply;
    else
      EXPECT_EQ(reply, c.code);
  }
  // Both logins must succeed with different keys, so a later login does not hand out the key of an
  // earlier one.
  EXPECT_NE(Login("demo", "motavo123"), Login("demo", "motavo123")) << "each login gets a key of its own";
}

TEST_P(SiteTest, RequestsThatAreNoLoginCallGetAFault) {
  // A complete, well-formed call from which most cases are made by one change, so that the refusal
  // can be put down to that change.
  std::string call = LoginRequest("demo", "motavo123");
  // In the DTD case the envelope is kept as it was and does not even use the entity, so the
  // declaration alone must cause the fault. The last case exceeds 65536 bytes and is turned away
  // with 413.
  struct Case {
    const char* name;
    std::string body;
    int status;
  } cases[] = {
      {"not XML", "userLogin demo motavo123", 500},
      {"cut short", call.substr(0, call.size() / 2), 500},
      {"entity declared in a DTD",
       "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x \"demo\">]>" + call.substr(call.find("<SOAP:Envelope")), 500},
      {"SOAP 1.2 envelope",
       std::regex_replace(call, std::regex("http://schemas.xmlsoap.org/soap/envelope/"),
                          "http://www.w3.org/2003/05/soap-envelope"), 500},
      {"another operation", std::regex_replace(call, std::regex("userLogin"), "userDelete"), 500},
      {"no password", std::regex_replace(call, std::regex("<txtPass>.*</txtPass>"), ""), 500},
      {"body over 64 KB", std::regex_replace(call, std::regex("demo"), "demo" + std::string(70000, 'x')), 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Result result = m_site->Client().Post("/WS/userService.asmx", c.body, "text/xml");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    // Only the 500 answers are SOAP faults; the 413 for an oversized body is checked by its status
    // alone.
    if (c.status == 500) EXPECT_NE(result->body.find("<faultcode>soap:Client</faultcode>"), std::string::npos);
  }
}

TEST_P(SiteTest, FiveWrongPasswordsLockTheAccountForAMinute) {
  AddAccount("demo", "motavo123");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Login("demo", "guess" + std::to_string(i)), "0");
  // The success also starts the count again, so the next loop needs five wrong passwords of its
  // own to lock the account.
  EXPECT_TRUE(IsAdmitted(Login("demo", "motavo123"))) << "four wrong passwords do not lock";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login("demo", "guess" + std::to_string(i)), "0");
  EXPECT_EQ(Login("demo", "motavo123"), "0") << "the right password is refused while locked";
  // The site's clock is moved instead of waiting. At 59 seconds the lock still holds and at 61 it
  // is over, so the login refused in between did not prolong it.
  m_site->Advance(59);
  EXPECT_EQ(Login("demo", "motavo123"), "0");
  m_site->Advance(2);
  EXPECT_TRUE(IsAdmitted(Login("demo", "motavo123"))) << "the lock ends after a minute";
}

// A login verified a short while ago skips the password hash in the instance
// that verified it; everything else about a login stays as it was. Each
// scenario tells one account's story through two instances on one database,
// and says for each login whether its instance ran a hash for it.
TEST_P(SiteTest, RecentLoginsSkipTheHashButNoRule) {
  struct Step {
    int site;            // which of the two instances
    const char* action;  // "login", "change" (a new password stored), "wait" (seconds)
    std::string value;   // password or seconds
    const char* reply;   // for a login: "1" admitted, "0" refused
    bool hashed;         // for a login: whether the instance ran a hash
  };
  struct Scenario {
    const char* name;
    int cacheMinutes;
    std::vector<Step> steps;
  };
  const std::string pw = "motavo123", other = "other12";
  // Builds a login step; the "wait" and "change" steps are written out in braces and leave `reply`
  // and `hashed` empty, since the loop reads those two only for logins.
  auto login = [](int site, const std::string& password, const char* reply, bool hashed) {
    return Step{site, "login", password, reply, hashed};
  };
  // A wrong password cannot match a remembered one, so the instance has to run the hash before it
  // refuses.
  auto wrong = [&](int site) { return login(site, "wrong12", "0", true); };
  // The lifetime of 10 minutes is 600 seconds: a login at 599 skips the hash and one at 601 does
  // not, which also shows that using an entry does not renew it. In the last scenario four wrong
  // passwords, a remembered login and one more wrong password leave a count of 1, not 5, so the
  // other instance still admits the account.
  const Scenario scenarios[] = {
      {"a second login skips the hash", 10, {login(0, pw, "1", true), login(0, pw, "1", false)}},
      {"each instance keeps its own", 10,
       {login(0, pw, "1", true), login(1, pw, "1", true), login(1, pw, "1", false)}},
      {"the entry runs out after its lifetime", 10,
       {login(0, pw, "1", true), {0, "wait", "599"}, login(0, pw, "1", false), {0, "wait", "2"},
        login(0, pw, "1", true)}},
      {"nothing is kept when the lifetime is 0", 0,
       {login(0, pw, "1", true), login(0, pw, "1", true)}},
      {"a wrong password drops the entry", 10,
       {login(0, pw, "1", true), wrong(0), login(0, pw, "1", true)}},
      {"a password stored by another instance ends the entry at once", 10,
       {login(0, pw, "1", true), {1, "change", other}, login(0, pw, "0", true),
        login(0, other, "1", true), login(0, other, "1", false)}},
      {"a password stored by this instance ends the entry at once", 10,
       {login(0, pw, "1", true), {0, "change", other}, login(0, pw, "0", true),
        login(0, other, "1", true)}},
      {"a lock set by another instance refuses the remembered password", 10,
       {login(0, pw, "1", true), wrong(1), wrong(1), wrong(1), wrong(1), wrong(1),
        login(0, pw, "0", false), {0, "wait", "61"}, login(0, pw, "1", false)}},
      {"a remembered login clears the count of wrong passwords", 10,
       {login(0, pw, "1", true), wrong(1), wrong(1), wrong(1), wrong(1), login(0, pw, "1", false),
        wrong(1), login(1, pw, "1", true)}},
  };
  int index = 0;
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    SiteConfig config = Config();
    config.loginCacheMinutes = scenario.cacheMinutes;
    // Fresh instances start with nothing remembered and take the scenario's own lifetime. They
    // share one database, so locks, counts and passwords pass between them while remembered logins
    // do not.
    TestSite first(*m_database, config), second(*m_database, config);
    TestSite* sites[] = {&first, &second};
    // A new name for each scenario keeps locks and counts left in the shared database from
    // reaching the next one.
    std::string name = "cache" + std::to_string(index++);
    AddAccount(name, pw);
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      TestSite& site = *sites[step.site];
      if (std::string(step.action) == "wait") {
        // Both clocks move together, because a lock set by one instance is judged by the clock of
        // the other.
        first.Advance(std::stoll(step.value));
        second.Advance(std::stoll(step.value));
      } else if (std::string(step.action) == "change") {
        // Changes the hash in the store alone, with no call that tells an instance to forget the
        // login. The entry must therefore be checked against the stored hash at each login.
        site.Get().Store().SetPasswordHash(site.Get().Store().FindAccount(name)->id,
                                HashPassword(step.value, HashCost{1, 64 * 1024}));
      } else {
        // Read just before the login, so the difference counts the hashes of this step alone: 1
        // when one was run and 0 when the entry was used.
        long long before = site.Get().PasswordHashRuns();
        std::string reply = Login(name, step.value, &site);
        if (std::string(step.reply) == "1")
          EXPECT_TRUE(IsAdmitted(reply)) << reply;
        else
          EXPECT_EQ(reply, step.reply);
        EXPECT_EQ(site.Get().PasswordHashRuns() - before, step.hashed ? 1 : 0);
      }
    }
  }
}

TEST_P(SiteTest, SecretsAreNeitherStoredNorLoggedInClear) {
  AddAccount("demo", "motavo123");
  // Capture starts before the first request, since the log lines of the site are read from the
  // standard output of this process.
  testing::internal::CaptureStdout();
  std::string reply = Login("demo", "motavo123");
  std::string key = reply.substr(2);
  m_site->Client().Get(("/news.html?key=" + key).c_str());
  // %0A decodes to a line break. Written to the log undecorated, the path would start a second
  // line that looks like a genuine entry with a date.
  m_site->Client().Get("/news.html%0A2030-01-01T00:00:00Z%20forged");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("\n2030-01-01"), std::string::npos) << "a request wrote a line of its own";
  EXPECT_NE(log.find("POST /WS/userService.asmx 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /news.html 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(key), std::string::npos) << "the login key was logged";
  EXPECT_EQ(log.find("motavo123"), std::string::npos) << "the password was logged";

  // The log is one place a secret could appear and the database is the other. The store finds the
  // account by the SHA-256 of the key and not by the key itself, so a copy of the table gives out
  // no usable keys.
  EXPECT_EQ(m_site->Get().Store().FindAccount("demo")->passwordHash.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(m_site->Get().Store().NameForKey(Sha256Hex(key), m_site->Now())) << "kept as a digest";
  EXPECT_FALSE(m_site->Get().Store().NameForKey(key, m_site->Now())) << "kept in clear";
}

TEST_P(SiteTest, NewsGreetsTheAccountOfALiveKeyOnly) {
  AddAccount("王小明", "week1pw");
  // Drops the leading "1|" and keeps the 32 digits.
  std::string key = Login("王小明", "week1pw").substr(2);
  auto news = [&](const std::string& query) { return m_site->Client().Get(("/news.html" + query).c_str())->body; };
  EXPECT_NE(news("?key=" + key).find("王小明，您好"), std::string::npos);
  EXPECT_EQ(news("").find("王小明"), std::string::npos);
  // A key of the right length that was not issued must get the same general page as no key.
  EXPECT_EQ(news("?key=" + std::string(32, '0')).find("王小明"), std::string::npos);
  // One second past 24 hours. The page itself is still served afterwards, only without the
  // greeting.
  m_site->Advance(24 * 3600 + 1);
  EXPECT_EQ(news("?key=" + key).find("王小明"), std::string::npos) << "an expired key still greets";
  EXPECT_NE(news("?key=" + key).find("车友资讯"), std::string::npos) << "the general news is shown";
}

TEST_P(SiteTest, AdvertisementHealthAndProxiedAddressesAreServed) {
  httplib::Client client = m_site->Client();
  EXPECT_NE(client.Get("/views/client/ad.htm")->body.find("Motanet 车友网"), std::string::npos);
  EXPECT_EQ(client.Get("/health")->body, "ok\n");
  EXPECT_EQ(client.Get("/nothing.html")->status, 404);
  // Motavo's requests reach the site through a proxy in the end-to-end walk.
  EXPECT_EQ(RequestPath("http://127.0.0.1:8765/views/client/ad.htm?x=1"), "/views/client/ad.htm?x=1");
  EXPECT_EQ(RequestPath("https://maker.example"), "/");
}

TEST_P(SiteTest, RegisteredAccountLogsInFromMotavo) {
  // One session stands for one browser: the cookie and token from the page it fetches go with its
  // later posts.
  FormSession browser(m_site->Client());
  std::string form = browser.Get("/register.html");
  EXPECT_NE(form.find("注册帐号"), std::string::npos);
  EXPECT_NE(form.find("忘记密码"), std::string::npos) << "the one address serves both buttons";
  std::string done = Register(browser, "王小明", "week1pw", "week1pw", "wang@example.com");
  EXPECT_NE(done.find("注册成功"), std::string::npos) << done;
  EXPECT_TRUE(IsAdmitted(Login("王小明", "week1pw")));
  // The SQL-looking name is an ordinary name: it is stored and logs in as typed.
  std::string tricky = "a';DROP--";
  EXPECT_NE(Register(browser, tricky, "secret1", "secret1").find("注册成功"), std::string::npos);
  EXPECT_TRUE(IsAdmitted(Login(tricky, "secret1")));
  // The earlier account is tried again after the name with SQL in it has been stored, so damage
  // done by that name would show.
  EXPECT_TRUE(IsAdmitted(Login("王小明", "week1pw"))) << "the accounts table is intact";
}

TEST_P(SiteTest, RegistrationRefusesWhatMotavoCouldNotLogInWith) {
  FormSession browser(m_site->Client());
  // The token from this page serves all the posts below, so each refusal comes from the typed
  // values and not from an expired form.
  browser.Get("/register.html");
  // Length is counted in GBK bytes, two for a Chinese character: nine make 18 and are too many for
  // a name, and six make 12 and are too many for a password. The mail case carries a line break,
  // which would add a header of its own to a message sent there.
  struct Case {
    const char* name;
    std::string account, password, again, email;
    const char* message;
  } cases[] = {
      {"17 letters", std::string(17, 'a'), "secret1", "secret1", "", "帐号名太长"},
      {"9 Chinese characters (18 bytes)", "一二三四五六七八九", "secret1", "secret1", "", "帐号名太长"},
      {"space inside", "张 三", "secret1", "secret1", "", "空格"},
      {"ideographic space", "张\xE3\x80\x80三", "secret1", "secret1", "", "空格"},
      {"character GBK lacks", "车\xF0\x9F\x9A\x97", "secret1", "secret1", "", "无法显示"},
      {"not UTF-8", "\xC0\xAF", "secret1", "secret1", "", "无法显示"},
      {"password of 11 bytes", "new1", "12345678901", "12345678901", "", "密码太长"},
      {"password of 6 Chinese characters", "new1", "一二三四五六", "一二三四五六", "", "密码太长"},
      {"password of 5 bytes", "new1", "12345", "12345", "", "密码太短"},
      {"password with a space", "new1", "abc def", "abc def", "", "密码中不能有空格"},
      {"passwords differ", "new1", "secret1", "secret2", "", "不一致"},
      {"mail address with a header in it", "new1", "secret1", "secret1", "a@b.cn\r\nBcc: x@y.cn", "电子邮箱"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = Register(browser, c.account, c.password, c.again, c.email);
    EXPECT_NE(page.find(c.message), std::string::npos) << page;
    EXPECT_EQ(page.find("注册成功"), std::string::npos);
    // The form comes back with the message, but a password repeated in the page source would be
    // readable there.
    EXPECT_EQ(page.find(c.password), std::string::npos) << "the password is typed again";
    // "2" rather than "0": the account must not exist at all after a refusal.
    EXPECT_EQ(Login(c.account, c.password), "2") << "nothing was stored";
  }
  // Only the passwords differ here, so name and mail are acceptable and are filled in again for
  // another try.
  std::string page = Register(browser, "张三", "secret1", "secret2", "z@example.com");
  EXPECT_NE(page.find("value=\"张三\""), std::string::npos) << "the typed name is kept";
  EXPECT_NE(page.find("value=\"z@example.com\""), std::string::npos) << "the typed mail is kept";
  // Succeeds after thirteen refused attempts from the same address, so refusals do not use up the
  // five registrations an hour. In UTF-8 the name would take 24 bytes.
  EXPECT_NE(Register(browser, "一二三四五六七八", "secret1", "secret1").find("注册成功"), std::string::npos)
      << "8 Chinese characters are exactly 16 bytes";
  // The second attempt brings another password, so the login below would fail if it had replaced
  // the first.
  EXPECT_NE(Register(browser, "一二三四五六七八", "secret2", "secret2").find("已被注册"), std::string::npos);
  EXPECT_TRUE(IsAdmitted(Login("一二三四五六七八", "secret1"))) << "the first owner keeps the name";
}

TEST_P(SiteTest, FormsAreRefusedWithoutTheirOwnToken) {
  FormSession browser(m_site->Client());
  browser.Get("/register.html");
  FormSession other(m_site->Client());
  other.Get("/register.html");
  // A post needs a cookie and a token that belong together; each case removes or exchanges one of
  // them. The forged token carries the current time, so it cannot be turned away merely for its
  // age.
  struct Case {
    const char* name;
    std::string cookie, token;
  } cases[] = {
      {"no cookie (a post from another site)", "", browser.Token()},
      {"no token", browser.Cookie(), ""},
      {"token of another visitor", browser.Cookie(), other.Token()},
      {"forged token", browser.Cookie(), std::to_string(m_site->Now()) + "." + std::string(64, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session that has fetched nothing, so it holds just the cookie and token of the case.
    FormSession post(m_site->Client());
    post.Cookie() = c.cookie;
    post.Token() = c.token;
    EXPECT_NE(Register(post, "new1", "secret1", "secret1").find("页面已过期"), std::string::npos);
  }
  // The browser's own matching pair is used now, which leaves its age as the only reason to refuse
  // it.
  m_site->Advance(3 * 3600);
  EXPECT_NE(Register(browser, "new1", "secret1", "secret1").find("页面已过期"), std::string::npos)
      << "a token from three hours ago";
  EXPECT_EQ(Login("new1", "secret1"), "2");
}

TEST_P(SiteTest, SimultaneousRegistrationsOfOneNameHaveOneWinner) {
  const int kBrowsers = 8;
  // Sized before the threads start, so each one writes to its own element and no lock is needed.
  std::vector<std::string> pages(kBrowsers);
  std::vector<std::unique_ptr<FormSession>> browsers;
  for (int i = 0; i < kBrowsers; ++i) {
    // Each thread has its own session, and the form is fetched beforehand, so the threads compete
    // on the registration itself.
    browsers.push_back(std::make_unique<FormSession>(m_site->Client()));
    browsers.back()->Get("/register.html");
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kBrowsers; ++i)
    threads.emplace_back([&, i] {
      // Different passwords reveal afterwards whose registration was stored.
      std::string password = "secret" + std::to_string(i);
      pages[i] = Register(*browsers[i], "同名", password, password);
    });
  for (std::thread& t : threads) t.join();
  int winners = 0, winner = -1;
  for (int i = 0; i < kBrowsers; ++i) {
    if (pages[i].find("注册成功") != std::string::npos) {
      ++winners;
      winner = i;
    } else {
      EXPECT_NE(pages[i].find("已被注册"), std::string::npos) << pages[i];
    }
  }
  // ASSERT stops the test here when the count is wrong, since the login below needs exactly one
  // winner. That login also catches a success page shown to one browser while the password of
  // another was stored.
  ASSERT_EQ(winners, 1);
  EXPECT_TRUE(IsAdmitted(Login("同名", "secret" + std::to_string(winner))));
}

TEST_P(SiteTest, ABurstOfRegistrationsFromOneAddressIsStopped) {
  FormSession browser(m_site->Client());
  browser.Get("/register.html");
  // Five different names succeed, so the refusal of the sixth comes from the number and not from a
  // name being taken.
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(Register(browser, "user" + std::to_string(i), "secret1", "secret1").find("注册成功"),
              std::string::npos);
  EXPECT_NE(Register(browser, "user5", "secret1", "secret1").find("太多"), std::string::npos);
  EXPECT_EQ(Login("user5", "secret1"), "2");
  // One second over an hour. The form token fetched at the start is still accepted at this age.
  m_site->Advance(3601);
  EXPECT_NE(Register(browser, "user5", "secret1", "secret1").find("注册成功"), std::string::npos)
      << "an hour later the address may register again";
}

TEST_P(SiteTest, ResetLinkWorksOnceWithinAnHour) {
  AddAccount("demo", "motavo123", "demo@example.com");
  // Leaves a remembered login behind, so the refusal of the old password further down also proves
  // that a reset ends it.
  EXPECT_TRUE(IsAdmitted(Login("demo", "motavo123"))) << "the old password, remembered as verified";
  FormSession browser(m_site->Client());
  browser.Get("/register.html");
  std::string sent = browser.Post("/forgot.html", {{"name", "demo"}});
  // The page shows the mail address with its name part masked, since anyone can type an account
  // name here.
  EXPECT_NE(sent.find("d***@example.com"), std::string::npos) << sent;
  std::vector<SmtpSink::Received> mails = m_sink.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, "demo@example.com");
  std::smatch link;
  ASSERT_TRUE(std::regex_search(mails[0].body, link, std::regex("/reset\\.html\\?token=([0-9a-f]+)"))) << mails[0].body;
  // Copied into a string because a match refers to the text it was found in, and `mails` is
  // assigned anew further down.
  std::string token = link[1];

  std::string form = browser.Get("/reset.html?token=" + token);
  EXPECT_NE(form.find("新密码"), std::string::npos);
  // A password of 11 bytes is refused and must not use up the link; the next post succeeds with
  // the same token.
  EXPECT_NE(browser.Post("/reset.html", {{"reset", token}, {"password", "new12345678"}, {"password2", "new12345678"}})
                .find("密码太长"), std::string::npos);
  EXPECT_NE(browser.Post("/reset.html", {{"reset", token}, {"password", "newpass1"}, {"password2", "newpass1"}})
                .find("密码已修改"), std::string::npos);
  EXPECT_EQ(Login("demo", "motavo123"), "0");
  EXPECT_TRUE(IsAdmitted(Login("demo", "newpass1")));
  // After one successful change the link is dead both for showing the form and for posting to it.
  EXPECT_NE(browser.Get("/reset.html?token=" + token).find("已失效"), std::string::npos) << "a used link";
  EXPECT_NE(browser.Post("/reset.html", {{"reset", token}, {"password", "again12"}, {"password2", "again12"}})
                .find("已失效"), std::string::npos);
  EXPECT_TRUE(IsAdmitted(Login("demo", "newpass1"))) << "a used link changes nothing";

  browser.Post("/forgot.html", {{"name", "demo"}});
  mails = m_sink.Mails();
  // The second request adds a mail of its own at index 1; its link is left unused, so only its age
  // can make it fail.
  ASSERT_EQ(mails.size(), 2u);
  ASSERT_TRUE(std::regex_search(mails[1].body, link, std::regex("token=([0-9a-f]+)")));
  m_site->Advance(3601);
  EXPECT_NE(browser.Get("/reset.html?token=" + std::string(link[1])).find("已失效"), std::string::npos)
      << "a link older than an hour";
}

TEST_P(SiteTest, ResetWithoutAMailOnFileSaysWhatToDo) {
  AddAccount("nomail", "motavo123");
  FormSession browser(m_site->Client());
  browser.Get("/register.html");
  EXPECT_NE(browser.Post("/forgot.html", {{"name", "nomail"}}).find("没有填写电子邮箱"), std::string::npos);
  EXPECT_NE(browser.Post("/forgot.html", {{"name", "nobody"}}).find("帐号不存在"), std::string::npos);
  // A name that is not valid UTF-8 is treated as unknown and gets the same answer as "nobody".
  EXPECT_NE(browser.Post("/forgot.html", {{"name", "\xC0\xAF"}}).find("帐号不存在"), std::string::npos);
  EXPECT_TRUE(m_sink.Mails().empty());
}

TEST_P(SiteTest, TwoInstancesOnOneDatabaseShareAccountsAndKeys) {
  // Starts a second site beside the fixture's, with its own memory and the same database, as when
  // two servers share the work.
  TestSite second(*m_database, Config());
  FormSession browser(m_site->Client());
  browser.Get("/register.html");
  ASSERT_NE(Register(browser, "王小明", "week1pw", "week1pw").find("注册成功"), std::string::npos);
  // The account was registered through the first instance, so the second can know it only from the
  // database.
  std::string reply = Login("王小明", "week1pw", &second);
  ASSERT_TRUE(IsAdmitted(reply));
  EXPECT_NE(m_site->Client().Get(("/news.html?key=" + reply.substr(2)).c_str())->body.find("王小明，您好"),
            std::string::npos) << "a key from one instance is known to the other";
  // A form shown by one instance is accepted by the other.
  FormSession across(second.Client());
  // The cookie and token were issued by the first instance. They pass here only if checking them
  // needs nothing that is kept in the memory of the instance that issued them.
  across.Cookie() = browser.Cookie();
  across.Token() = browser.Token();
  EXPECT_NE(Register(across, "李四", "secret1", "secret1").find("注册成功"), std::string::npos);
}

TEST_P(SiteTest, AccountsOfTheFormerTestSiteLogInAndMoveToArgon2) {
  // demo / motavo123 as the former site's accounts.json kept it.
  Site& site = m_site->Get();
  // LegacyHash takes the salt first and the hash second, the reverse of their order in the
  // accounts file.
  ASSERT_TRUE(site.Store().CreateAccount(
      "demo", LegacyHash("f47f9e132a540855ada4ce5dc1c09aa0",
                         "0c5d3ea5532c8a91799619724f87feb9e53b2930fa20eac6c99eaa3f8080cbc0"),
      "", m_site->Now()));
  // Tried before the right password, while the old hash is still the one stored, so both outcomes
  // are checked against the old format.
  EXPECT_EQ(Login("demo", "motavo12"), "0");
  EXPECT_TRUE(IsAdmitted(Login("demo", "motavo123")));
  // A copy taken after the first successful login, which is when the hash was moved to Argon2id.
  // The login that follows is verified against the new hash.
  Account moved = *site.Store().FindAccount("demo");
  EXPECT_EQ(moved.passwordHash.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(IsAdmitted(Login("demo", "motavo123")));
  // A rehash computed over a hash that was replaced meanwhile (a reset during
  // the login) must not undo the reset.
  EXPECT_FALSE(site.Store().ReplacePasswordHash(moved.id, "pbkdf2-sha256$00$00", "$argon2id$stale"));
  // The replacement named an old hash that is no longer stored, so it must report false and leave
  // the current one as it was.
  EXPECT_EQ(site.Store().FindAccount("demo")->passwordHash, moved.passwordHash);
}

TEST_P(SiteTest, MigrationsRunOnceAndKeepTheData) {
  AddAccount("demo", "motavo123");
  // Opens the database a second time while the site is using it, so the migrations meet a schema
  // that is already complete.
  AccountStore reopened(m_database->Open());
  EXPECT_EQ(reopened.SchemaVersion(), 1);
  EXPECT_TRUE(reopened.FindAccount("demo"));
  // A secret created anew at each opening would invalidate whatever another instance had derived
  // from it.
  EXPECT_EQ(reopened.SiteSecret(), m_site->Get().Store().SiteSecret()) << "one secret per database";
}

// The last argument names each run after its back-end, as in
// "Backends/SiteTest.MigrationsRunOnceAndKeepTheData/sqlite", which also works as a filter. Such a
// name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SiteTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace motavo
