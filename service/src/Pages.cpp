/*
 * Builds the site's HTML as strings, with no template files and no state. Most builders assemble a
 * body of sections and hand it to Page, which adds head, style, header and footer; AdPage writes a
 * whole document itself. Page escapes the title but inserts the body as it is, so each builder
 * must pass outside text through Html, directly or by way of Hidden and Box, at the place where it
 * enters the markup.
 */
#include "Pages.h"

namespace motavo {
namespace {

// The CSS delimiter lets the text hold quotes and brackets unescaped. A section asks for 320px:
// main's 760px less 32px of padding leaves 728px, enough for two and the 16px gap (656px), while a
// 360px wide phone leaves 328px and stacks them.
constexpr const char* kStyle = R"CSS(
*{box-sizing:border-box}
body{margin:0;background:#eef2f7;color:#1d2733;font:16px/1.6 "Microsoft YaHei","PingFang SC","WenQuanYi Micro Hei","Noto Sans CJK SC",sans-serif}
header{background:#1f4e8c;color:#fff;padding:14px 20px}
header a{color:#fff;text-decoration:none;font-weight:bold;font-size:20px}
main{max-width:760px;margin:0 auto;padding:16px;display:flex;flex-wrap:wrap;gap:16px}
section{flex:1 1 320px;background:#fff;border-radius:8px;box-shadow:0 1px 3px rgba(0,0,0,.12);padding:20px 22px}
h1{font-size:20px;margin:0 0 12px}
label{display:block;margin:12px 0 4px;font-weight:bold}
.hint{display:block;font-weight:normal;color:#5b6775;font-size:13px}
input[type=text],input[type=password],input[type=email]{width:100%;padding:9px 10px;font-size:16px;border:1px solid #b8c2cf;border-radius:5px}
button{margin-top:16px;width:100%;padding:10px;font-size:16px;border:0;border-radius:5px;background:#1f4e8c;color:#fff;cursor:pointer}
button:hover{background:#173d6e}
.error{background:#fdecea;color:#a12622;border:1px solid #f3b8b4;border-radius:5px;padding:8px 10px;margin:8px 0}
.notice{background:#e8f5e9;color:#1e5e24;border:1px solid #a9d8ad;border-radius:5px;padding:8px 10px;margin:8px 0}
footer{text-align:center;color:#6b7785;font-size:13px;padding:16px}
)CSS";

std::string Hidden(const std::string& name, const std::string& value) {
  // Only the value is escaped, so name must be a plain literal, as it is in the calls below.
  return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + Html(value) + "\">";
}

std::string Box(const char* kind, const std::string& text) {
  // Empty text gives no element at all, so callers can pass an error or notice without testing it
  // first.
  return text.empty() ? "" : "<p class=\"" + std::string(kind) + "\">" + Html(text) + "</p>";
}

}  // namespace

// Escapes both kinds of quotes too, so the result fits inside an attribute value as well as
// between tags. It must be applied exactly once: a second pass turns &lt; into &amp;lt; and the
// user sees the entity. Bytes of Chinese characters match no case and pass through unchanged.
std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Takes the title raw and the body as finished HTML; an already escaped title would be escaped
// twice.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Html(title) + " - Motavo</title><style>" + kStyle +
         "</style></head><body><header><a href=\"/\">Motavo 爱车记账本</a></header><main>" + body +
         "</main><footer>Motavo · 私家车主的记账本</footer></body></html>\n";
}

// Holds two independent forms that carry the same token. Both send their field as name, but the
// ids differ because an id may occur once in a page. After a failed try the names and the address
// are filled in again, the passwords are not. Browsers count maxlength in characters, so 16
// Chinese characters fit the box although they are 32 bytes of GBK; the box does not replace
// CheckAccountName.
std::string RegisterPage(const RegisterForm& f) {
  std::string body =
      "<section id=\"register\"><h1>注册帐号</h1>" + Box("error", f.error) + Box("notice", f.notice) +
      "<form method=\"post\" action=\"/register.html\" accept-charset=\"UTF-8\">" + Hidden("token", f.token) +
      "<label for=\"name\">帐号名 <span class=\"hint\">最多 8 个汉字或 16 个字母、数字，不能有空格</span></label>"
      "<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"16\" required value=\"" + Html(f.name) + "\">"
      "<label for=\"password\">密码 <span class=\"hint\">6 到 10 个字母、数字或符号</span></label>"
      "<input type=\"password\" id=\"password\" name=\"password\" maxlength=\"10\" required>"
      "<label for=\"password2\">再次输入密码</label>"
      "<input type=\"password\" id=\"password2\" name=\"password2\" maxlength=\"10\" required>"
      "<label for=\"email\">电子邮箱 <span class=\"hint\">选填，忘记密码时用来重置</span></label>"
      "<input type=\"email\" id=\"email\" name=\"email\" value=\"" + Html(f.email) + "\">"
      "<button type=\"submit\" id=\"register-button\">注 册</button></form></section>"
      "<section id=\"forgot\"><h1>忘记密码</h1>" + Box("error", f.forgotError) + Box("notice", f.forgotNotice) +
      "<p>填写帐号名，我们会把重置密码的链接发到您注册时填写的电子邮箱。</p>"
      "<form method=\"post\" action=\"/forgot.html\" accept-charset=\"UTF-8\">" + Hidden("token", f.token) +
      "<label for=\"forgot-name\">帐号名</label>"
      "<input type=\"text\" id=\"forgot-name\" name=\"name\" maxlength=\"16\" required value=\"" + Html(f.forgotName) + "\">"
      "<button type=\"submit\" id=\"forgot-button\">发送重置链接</button></form></section>";
  return Page("注册帐号", body);
}

// The two tokens travel in different fields: resetToken goes out as reset, so that the posted form
// still says which reset it belongs to, and formToken as token. Both parameters are strings, so
// the compiler does not notice when a caller swaps them.
std::string ResetPage(const std::string& resetToken, const std::string& formToken,
                      const std::string& error) {
  return Page("重置密码",
              "<section><h1>重置密码</h1>" + Box("error", error) +
                  "<form method=\"post\" action=\"/reset.html\" accept-charset=\"UTF-8\">" +
                  Hidden("token", formToken) + Hidden("reset", resetToken) +
                  "<label for=\"password\">新密码 <span class=\"hint\">6 到 10 个字母、数字或符号</span></label>"
                  "<input type=\"password\" id=\"password\" name=\"password\" maxlength=\"10\" required>"
                  "<label for=\"password2\">再次输入新密码</label>"
                  "<input type=\"password\" id=\"password2\" name=\"password2\" maxlength=\"10\" required>"
                  "<button type=\"submit\" id=\"reset-button\">修改密码</button></form></section>");
}

std::string MessagePage(const std::string& title, const std::string& message) {
  // The title is used twice: Page gets it raw and escapes it itself, while the heading is part of
  // the body and needs its own Html call.
  return Page(title, "<section><h1>" + Html(title) + "</h1><p class=\"notice\">" + Html(message) +
                         "</p><p><a href=\"/register.html\">返回注册页</a></p></section>");
}

// A null pointer means that no name is known and gives the general line; an empty name would still
// be greeted. The pointer is read during the call and not kept.
std::string NewsPage(const std::string* accountName) {
  std::string greeting =
      accountName ? "<p class=\"notice\" id=\"greeting\">" + Html(*accountName) + "，您好！欢迎回来。</p>"
                  : "<p id=\"greeting\">登录后，这里会显示给您的消息。</p>";
  return Page("车友资讯",
              "<section><h1>车友资讯</h1>" + greeting +
                  "<ul><li>冬季用车：出发前热车一分钟，检查胎压和防冻液。</li>"
                  "<li>记账小窍门：每次加油都加满并记下里程，油耗算得最准。</li>"
                  "<li>Motavo 新版本发布后会自动提示升级，升级不会改动您的记录。</li></ul></section>");
}

// Stands apart from Page, whose header, footer and wide layout would not fit the panel. Overflow
// is hidden, so text that outgrows the 150px is cut off without a trace; check the height after
// changing the wording. The link asks for a new window, so the panel keeps showing this page.
std::string AdPage() {
  // Sized for the main window's 300 x 150 panel, which shows no scroll bars.
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Motanet 车友网</title><style>"
         "html,body{margin:0;padding:0;overflow:hidden}"
         "body{width:300px;height:150px;font-family:\"宋体\",\"SimSun\",sans-serif;background:#1f4e8c;color:#fff}"
         ".box{padding:12px 14px}h1{font-size:16px;margin:0 0 8px 0}"
         "p{font-size:12px;margin:0 0 6px 0;line-height:1.5}a{color:#ffd966}"
         "</style></head><body><div class=\"box\"><h1>Motanet 车友网 · 冬季保养季</h1>"
         "<p>防冻液、电瓶、轮胎免费检测，会员预约保养工时费九折。</p>"
         "<p><a href=\"/\" target=\"_blank\">了解详情 &gt;&gt;</a></p></div></body></html>\n";
}

// Built from fixed text alone, so nothing here needs escaping; anything variable added later does.
std::string HomePage() {
  return Page("首页",
              "<section><h1>Motavo 爱车记账本</h1><p>记下每一次加油、保养、维修和各项费用，"
              "随时看清爱车花了多少钱。</p><p><a href=\"/register.html\">注册帐号</a> · "
              "<a href=\"/news.html\">车友资讯</a></p></section>");
}

}  // namespace motavo
