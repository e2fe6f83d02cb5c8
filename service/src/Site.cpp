/*
 * Answers the site's requests: the SOAP login, the account forms, the news page and the update
 * downloads. Install sends GET and POST to Dispatch, which picks a handler by path and turns
 * exceptions into a 500 answer. Login hands out a key that ServeNews later turns back into an
 * account name. The forms share one pattern: FormToken puts a token on the page and FormTokenValid
 * checks it when the form returns. Login keys and reset tokens reach the store only as SHA-256
 * digests, so a lookup must hash the received text first.
 */
#include "Site.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "AccountRules.h"
#include "Pages.h"
#include "SoapLogin.h"

namespace motavo {
namespace {

constexpr int kWrongPasswordsBeforeLock = 5;
constexpr long long kLockSeconds = 60;
// The mail and the pages below tell the user "one hour"; change those texts along with this.
constexpr long long kResetSeconds = 3600;
constexpr long long kFormTokenSeconds = 2 * 3600;
constexpr const char* kFormCookie = "motavo_form";

// Set in the pre-routing handler and read in the logger, which httplib runs on the same thread for
// one request.
thread_local std::chrono::steady_clock::time_point t_requestStart;
// Keeps log lines from different request threads whole; taken for stdout and stderr alike.
std::mutex g_logMutex;

std::string Param(const httplib::Request& request, const char* name) {
  return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// Returns the first cookie of this name, or empty text. For "a=1; motavo_form=ab" the first part
// is "a=1", the second loses its leading space and yields "ab". Comparing with the "=" included
// keeps a longer name with the same beginning from matching.
std::string Cookie(const httplib::Request& request, const std::string& name) {
  std::string header = request.get_header_value("Cookie");
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(at, end - at);
    std::size_t first = part.find_first_not_of(' ');
    if (first != std::string::npos) part.erase(0, first);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

// "w***@example.com": enough for the owner to know which mailbox to look in.
std::string MaskedMail(const std::string& mail) {
  // The address must contain an "@"; registration accepts an address only after IsMailAddress.
  std::size_t at = mail.find('@');
  return mail.substr(0, 1) + "***" + mail.substr(at);
}

// Accepts only paths made of named parts joined by single slashes, so that joining one to the
// update folder cannot climb out through "..".
bool SafeRelative(const std::string& relative) {
  if (relative.empty() || relative.find('\\') != std::string::npos ||
      relative.find('\0') != std::string::npos)
    return false;
  std::size_t at = 0;
  // With "<=", the empty part after a final slash is looked at too: for "a/" the second round
  // starts at 2, the size, and refuses it.
  while (at <= relative.size()) {
    std::size_t end = relative.find('/', at);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

long long SystemClock() {
  return static_cast<long long>(std::time(nullptr));
}

// HTTP permits a request line with scheme and host before the path. Those are cut off here,
// leaving "/news.html", or "/" when nothing follows the host.
std::string RequestPath(const std::string& path) {
  for (const char* scheme : {"http://", "https://"}) {
    std::string s = scheme;
    if (path.rfind(s, 0) == 0) {
      std::size_t slash = path.find('/', s.size());
      return slash == std::string::npos ? "/" : path.substr(slash);
    }
  }
  return path;
}

// The initialisers read m_config, not the moved-from config, so m_config must be declared before
// the members built from it. Memory is configured in KiB but hashed in bytes: 19456 becomes
// 19922944.
Site::Site(SiteConfig config, std::unique_ptr<Database> database, Clock clock)
    : m_config(std::move(config)),
      m_store(std::move(database)),
      m_mailer(m_config.smtpHost, m_config.smtpPort, m_config.mailFrom),
      m_clock(std::move(clock)),
      m_cost{m_config.hashOps, m_config.hashMemoryKiB * 1024},
      m_hashSlots(static_cast<unsigned>(m_config.hashWorkers)),
      m_verified(m_config.loginCacheMinutes * 60LL) {}

// Password hashing is slow and takes much memory on purpose, so this and Verified go through
// m_hashSlots instead of calling the Secrets functions directly. Both count in m_hashRuns.
std::string Site::Hashed(const std::string& password) {
  ++m_hashRuns;
  return m_hashSlots.Run([&] { return HashPassword(password, m_cost); });
}

PasswordMatch Site::Verified(const std::string& stored, const std::string& password) {
  ++m_hashRuns;
  return m_hashSlots.Run([&] { return VerifyPassword(stored, password, m_cost); });
}

void Site::Install(httplib::Server& server) {
  // The limit holds for the web forms too, not just for SOAP.
  server.set_payload_max_length(kLargestSoapRequest);
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_requestStart = std::chrono::steady_clock::now();
    // Unhandled lets httplib go on to the routes below.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
    Dispatch(request, response);
  };
  // The patterns take every ordinary path, as Dispatch must first bring it into shape with
  // RequestPath. httplib also sends HEAD requests to the Get handler.
  server.Get(".*", dispatch);
  server.Post(".*", dispatch);
  // Path only: queries carry login keys and reset tokens, bodies passwords.
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                          t_requestStart)
                    .count();
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
    // A decoded path may hold line breaks: one request stays one line.
    std::string path = RequestPath(request.path);
    for (char& c : path)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::printf("%s %s %s %s %d %.1fms\n", stamp, request.remote_addr.c_str(), request.method.c_str(),
                path.c_str(), response.status, ms);
    std::fflush(stdout);
  });
}

// Paths are compared exactly, and a known path with the wrong method falls through to the 404
// page, as with a GET of /forgot.html. The "!post" cases therefore cover HEAD as well as GET.
void Site::Dispatch(const httplib::Request& request, httplib::Response& response) {
  std::string path = RequestPath(request.path);
  bool post = request.method == "POST";
  try {
    if (path == "/WS/userService.asmx" && post) return ServeLogin(request, response);
    if (path == "/register.html") return ServeRegister(request, response);
    if (path == "/forgot.html" && post) return ServeForgot(request, response);
    if (path == "/reset.html") return ServeReset(request, response);
    if (path == "/news.html") return ServeNews(request, response);
    if (path == "/health") return ServeHealth(response);
    if (!post && path == "/views/client/ad.htm") return Send(response, 200, AdPage());
    if (!post && (path == "/" || path == "/index.html")) return Send(response, 200, HomePage());
    // "/update/" is 8 characters long, so "/update/update.ini" passes on "update.ini".
    if (!post && path.rfind("/update/", 0) == 0) return ServeUpdateFile(path.substr(8), response);
    Send(response, 404, MessagePage("页面不存在", "您要找的页面不存在。"));
  } catch (const std::exception& e) {
    {
      std::lock_guard<std::mutex> lock(g_logMutex);
      // The reason goes to the log only; the client gets a general message.
      std::fprintf(stderr, "motavo-site: %s %s failed: %s\n", request.method.c_str(), path.c_str(),
                   e.what());
    }
    // The login client expects XML, so it gets a SOAP fault instead of a page.
    if (path == "/WS/userService.asmx") {
      response.status = 500;
      response.set_content(LoginFault("Server error"), "text/xml; charset=utf-8");
    } else {
      Send(response, 500, MessagePage("服务暂时不可用", "服务器出了点问题，请稍后再试。"));
    }
  }
}

void Site::Send(httplib::Response& response, int status, const std::string& html) {
  response.status = status;
  // Pages may carry form and reset tokens, which must not linger in a cache.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  // Blocks scripts and outside resources. A page that gains a script, an image or a form posting
  // elsewhere needs this policy changed with it.
  response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'self'");
  response.set_content(html, "text/html; charset=utf-8");
}

// Returns "2" for an unknown name, "0" for a wrong password or a locked account, and "1|" with a
// new key on success. The order is lock, remembered login, then the costly hash.
std::string Site::Login(const std::string& name, const std::string& password) {
  // Answered as an unknown name, without passing malformed text to the database.
  if (!IsUtf8(name)) return "2";
  std::optional<Account> account = m_store.FindAccount(name);
  if (!account) return "2";
  long long now = m_clock();
  // A locked account is refused without looking at the password, so guessing stops.
  if (account->lockedUntil > now) return "0";
  // A match here spares the password hash altogether, which is the point of remembering logins.
  if (m_verified.Matches(*account, password, now)) {
    m_store.ClearFailedLogins(account->id);
  } else {
    PasswordMatch match = Verified(account->passwordHash, password);
    if (match == PasswordMatch::No) {
      // After a wrong password, the next attempt under this name has to go through the full check
      // again.
      m_verified.Forget(name);
      m_store.RecordFailedLogin(account->id, kWrongPasswordsBeforeLock, now + kLockSeconds);
      return "0";
    }
    // Becomes false when the stored hash changed while this one was being computed. The login
    // still succeeds, but is not remembered, since the password checked is no longer the stored
    // one.
    bool current = true;
    if (match == PasswordMatch::YesButRehash) {
      // Only over the hash just verified: a password set meanwhile stays.
      std::string hash = Hashed(password);
      current = m_store.ReplacePasswordHash(account->id, account->passwordHash, hash);
      // Remember below must see the account with the hash that is now stored.
      account->passwordHash = hash;
    } else {
      m_store.ClearFailedLogins(account->id);
    }
    if (current) m_verified.Remember(*account, password, now);
  }
  // The reply is the only place where the plain key appears: 16 random bytes as 32 hex digits.
  std::string key = RandomHex(16);
  m_store.AddLoginKey(Sha256Hex(key), account->id, now + m_config.loginKeyHours * 3600LL);
  return "1|" + key;
}

void Site::ServeLogin(const httplib::Request& request, httplib::Response& response) {
  std::optional<LoginCall> call = ReadLoginCall(request.body);
  if (!call) {
    response.status = 500;  // SOAP 1.1 sends faults with status 500
    response.set_content(LoginFault("Not a userLogin request"), "text/xml; charset=utf-8");
    return;
  }
  response.set_content(LoginReply(Login(call->name, call->password)), "text/xml; charset=utf-8");
}

// The token is the issue time, a dot and an HMAC over cookie and time, so it needs no table:
// FormTokenValid recomputes it. Call this before the response goes out, as it may add a Set-Cookie
// header.
std::string Site::FormToken(const httplib::Request& request, httplib::Response& response) {
  std::string cookie = Cookie(request, kFormCookie);
  // A well-formed cookie is kept, so forms already open in other tabs stay valid. Any other value
  // is replaced by 16 random bytes, which are the 32 characters tested here.
  if (cookie.size() != 32 || cookie.find_first_not_of("0123456789abcdef") != std::string::npos) {
    cookie = RandomHex(16);
    // Browsers do not return a Secure cookie over plain HTTP, so without a certificate the forms
    // would stop working with it.
    std::string secure = m_config.certFile.empty() ? "" : "; Secure";
    response.set_header("Set-Cookie", std::string(kFormCookie) + "=" + cookie +
                                          "; Path=/; HttpOnly; SameSite=Strict" + secure);
  }
  std::string stamp = std::to_string(m_clock());
  return stamp + "." + HmacSha256Hex(m_store.SiteSecret(), cookie + "|" + stamp);
}

bool Site::FormTokenValid(const httplib::Request& request) {
  std::string cookie = Cookie(request, kFormCookie);
  std::string token = Param(request, "token");
  std::size_t dot = token.find('.');
  if (cookie.empty() || dot == std::string::npos) return false;
  std::string stamp = token.substr(0, dot);
  long long issued = 0;
  try {
    // stoll would read "12x" as 12, but the HMAC below covers the text as received, so a changed
    // stamp fails there.
    issued = std::stoll(stamp);
  } catch (...) {
    return false;
  }
  long long age = m_clock() - issued;
  // A token is good at an age of 7200 seconds and refused at 7201; one from the future is refused
  // too.
  if (age < 0 || age > kFormTokenSeconds) return false;
  return SameText(token.substr(dot + 1), HmacSha256Hex(m_store.SiteSecret(), cookie + "|" + stamp));
}

// Checks run from cheap to costly, so a refused form never reaches the password hash. Each refusal
// shows the form again with name and address filled in and a fresh token, but without the
// passwords.
void Site::ServeRegister(const httplib::Request& request, httplib::Response& response) {
  RegisterForm form;
  if (request.method != "POST") {
    form.token = FormToken(request, response);
    return Send(response, 200, RegisterPage(form));
  }
  form.name = Param(request, "name");
  form.email = Param(request, "email");
  std::string password = Param(request, "password");
  long long now = m_clock();
  auto refuse = [&](const std::string& error) {
    form.error = error;
    form.token = FormToken(request, response);
    Send(response, 200, RegisterPage(form));
  };
  if (!FormTokenValid(request)) return refuse("页面已过期，请重新提交。");
  // Counts the last hour for this network address. Only successful registrations are recorded
  // below, so typing errors do not use up the allowance.
  if (m_store.CountEvents("register", request.remote_addr, now - 3600) >= m_config.registrationsPerHour)
    return refuse("从您的网络注册的帐号太多了，请一小时后再试。");
  if (NameProblem p = CheckAccountName(form.name); p != NameProblem::None) return refuse(Describe(p));
  if (PasswordProblem p = CheckPassword(password); p != PasswordProblem::None) return refuse(Describe(p));
  if (password != Param(request, "password2")) return refuse("两次输入的密码不一致。");
  if (!form.email.empty() && !IsMailAddress(form.email))
    return refuse("电子邮箱地址不正确，请核对（也可以不填）。");
  // Whether the name is taken is decided by the insert itself; a lookup beforehand could be
  // overtaken by another registration.
  if (!m_store.CreateAccount(form.name, Hashed(password), form.email, now))
    return refuse("帐号名“" + form.name + "”已被注册，请换一个。");
  m_store.AddEvent("register", request.remote_addr, now);
  Send(response, 200,
       MessagePage("注册成功", "帐号“" + form.name +
                                   "”注册成功！请在 Motavo 的登录窗口输入帐号和密码登录（首次登录需要联网）。"));
}

void Site::ServeForgot(const httplib::Request& request, httplib::Response& response) {
  RegisterForm form;
  form.forgotName = Param(request, "name");
  // May set a new cookie on the response, but FormTokenValid reads the one in the request, so
  // making the new token first does not disturb the check.
  form.token = FormToken(request, response);
  long long now = m_clock();
  auto answer = [&](const std::string& error, const std::string& notice) {
    form.forgotError = error;
    form.forgotNotice = notice;
    Send(response, 200, RegisterPage(form));
  };
  if (!FormTokenValid(request)) return answer("页面已过期，请重新提交。", "");
  if (m_store.CountEvents("reset", request.remote_addr, now - 3600) >= m_config.resetMailsPerHour)
    return answer("重置请求太多了，请一小时后再试。", "");
  // Recorded before the account is looked up, so unknown names count towards the hourly limit as
  // well.
  m_store.AddEvent("reset", request.remote_addr, now);
  std::optional<Account> account;
  if (IsUtf8(form.forgotName)) account = m_store.FindAccount(form.forgotName);
  if (!account) return answer("帐号不存在，请核对后重新输入。", "");
  if (account->email.empty())
    return answer("这个帐号注册时没有填写电子邮箱，无法通过邮件重置密码。"
                  "在曾经登录过的电脑上仍可用原密码离线登录；也可以注册一个新帐号。",
                  "");
  if (!m_mailer.Configured()) return answer("暂时无法发送邮件，请稍后再试。", "");
  std::string token = RandomHex(24);
  // Stored before the mail is sent, so the link already works when it arrives. The mail has the
  // plain token, the store its digest.
  m_store.AddResetToken(Sha256Hex(token), account->id, now + kResetSeconds);
  Mail mail{account->email, "Motavo 重置密码",
            account->name + "，您好：\n\n请在一小时内打开下面的链接设置新密码（链接只能使用一次）：\n\n" +
                m_config.publicUrl + "reset.html?token=" + token +
                "\n\n如果您没有申请重置密码，请忽略这封邮件，原密码仍然有效。\n"};
  std::string error;
  if (!m_mailer.Send(mail, error)) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "motavo-site: reset mail not sent: %s\n", error.c_str());
    return answer("暂时无法发送邮件，请稍后再试。", "");
  }
  answer("", "重置密码的链接已发到 " + MaskedMail(account->email) + "，一小时内有效，只能使用一次。");
}

void Site::ServeReset(const httplib::Request& request, httplib::Response& response) {
  // The mailed link carries the reset token as "token". In the posted form that name belongs to
  // the form token, so the reset token comes as "reset".
  std::string resetToken = request.method == "POST" ? Param(request, "reset") : Param(request, "token");
  std::string digest = Sha256Hex(resetToken);
  long long now = m_clock();
  const std::string gone = "这个链接已失效（链接一小时内有效，只能使用一次）。请在注册页重新申请重置密码。";
  // Only looks, without using the token up: opening the page or mistyping the password leaves the
  // link valid.
  if (resetToken.empty() || !m_store.ResetTokenUsable(digest, now))
    return Send(response, 200, MessagePage("链接已失效", gone));
  if (request.method != "POST")
    return Send(response, 200, ResetPage(resetToken, FormToken(request, response), ""));
  auto refuse = [&](const std::string& error) {
    Send(response, 200, ResetPage(resetToken, FormToken(request, response), error));
  };
  std::string password = Param(request, "password");
  if (!FormTokenValid(request)) return refuse("页面已过期，请重新提交。");
  if (PasswordProblem p = CheckPassword(password); p != PasswordProblem::None) return refuse(Describe(p));
  if (password != Param(request, "password2")) return refuse("两次输入的密码不一致。");
  // Hashing comes before TakeResetToken, so if it throws, the link is not spent.
  std::string hash = Hashed(password);
  // The token may have gone since the check above, for instance through a second submission of the
  // form; an empty result means the password must not be changed.
  std::optional<long long> account = m_store.TakeResetToken(digest, now);
  if (!account) return Send(response, 200, MessagePage("链接已失效", gone));
  m_store.SetPasswordHash(*account, hash);
  Send(response, 200, MessagePage("密码已修改", "密码已修改，请用新密码在线登录 Motavo。"));
}

void Site::ServeNews(const httplib::Request& request, httplib::Response& response) {
  std::string key = Param(request, "key");
  std::optional<std::string> name;
  if (!key.empty()) name = m_store.NameForKey(Sha256Hex(key), m_clock());
  // An absent, unknown or expired key still gets the news, just without a name. The pointer refers
  // to the local name and holds only during this call.
  Send(response, 200, NewsPage(name ? &*name : nullptr));
}

void Site::ServeHealth(httplib::Response& response) {
  m_store.SchemaVersion();  // throws, and so answers 500, when the database is gone
  response.set_content("ok\n", "text/plain");
}

void Site::ServeUpdateFile(const std::string& relative, httplib::Response& response) {
  namespace fs = std::filesystem;
  fs::path file = fs::path(m_config.data) / "update" / relative;
  std::error_code error;
  // SafeRelative must stay first: the path built above is not looked up on disk unless it passes.
  if (!SafeRelative(relative) || !fs::is_regular_file(file, error))
    return Send(response, 404, MessagePage("页面不存在", "您要找的文件不存在。"));
  // httplib calls the provider after this method has returned, so the stream must live on in the
  // lambda. It is shared because the lambda has to be copyable and a stream is not.
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  std::uintmax_t size = fs::file_size(file, error);
  if (!*in || error) return Send(response, 404, MessagePage("页面不存在", "您要找的文件不存在。"));
  // Clients may keep a copy but must ask again before using it, so a new update.ini is noticed.
  response.set_header("Cache-Control", "no-cache");
  response.set_content_provider(
      static_cast<std::size_t>(size), "application/octet-stream",
      [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char piece[65536];
        // Called repeatedly until the whole length is sent, and a range request may start
        // anywhere, hence the seek. A file of 150000 bytes goes out from offsets 0, 65536 and
        // 131072.
        in->seekg(static_cast<std::streamoff>(offset));
        std::size_t want = std::min(length, sizeof(piece));
        in->read(piece, static_cast<std::streamsize>(want));
        std::streamsize got = in->gcount();
        // False breaks off the transfer: the promised length cannot be met if the file became
        // shorter or unreadable meanwhile.
        if (got <= 0) return false;
        return sink.write(piece, static_cast<std::size_t>(got));
      });
}

}  // namespace motavo
