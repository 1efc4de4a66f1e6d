#include "domain/mail.hpp"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "auth/crypto.hpp"
#include "domain/context.hpp"
#include "store/durable_file.hpp"

namespace orbilo::domain {
namespace {

// RFC 2047: an encoded word is at most 75 characters; 39 bytes of text give 52
// of base64, so "Subject: " and one word stay within the 78 a line should keep.
constexpr std::size_t encoded_chunk_bytes = 39;

// Line breaks and other control characters become spaces, so a name can
// neither add a header nor end the headers early, and the body keeps CRLF only.
std::string one_line(std::string_view text) {
  std::string out;
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    out += (byte < 0x20 || byte == 0x7f) ? ' ' : ch;
  }
  return out;
}

bool is_ascii(std::string_view text) {
  for (unsigned char ch : text)
    if (ch >= 0x80) return false;
  return true;
}

bool is_continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// Unstructured header text: as it is when ASCII, otherwise encoded words split
// between characters and folded onto continuation lines.
std::string header_text(std::string_view raw) {
  auto text = one_line(raw);
  if (is_ascii(text)) return text;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    auto end = std::min(at + encoded_chunk_bytes, text.size());
    while (end < text.size() && end > at && is_continuation(static_cast<unsigned char>(text[end]))) --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + auth::base64(std::string_view(text).substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

bool is_atext(unsigned char ch) {
  if (ch >= 0x80) return true;  // UTF-8 in addresses (RFC 6532)
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(ch)) != std::string_view::npos;
}

bool is_dot_atom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' ? text[i + 1] == '.' : !is_atext(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string quoted_string(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// An address the invitation rule accepted, as an addr-spec: a local part that
// is no dot-atom is quoted; a domain that is no dot-atom cannot be written.
std::optional<std::string> mailbox(std::string_view address) {
  auto at = address.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  auto local = one_line(address.substr(0, at));
  auto domain = address.substr(at + 1);
  if (!is_dot_atom(domain)) return std::nullopt;
  return (is_dot_atom(local) ? local : quoted_string(local)) + "@" + std::string(domain);
}

// The From setting, "Name <address>" or a bare address; a display name that
// needs it is quoted or encoded.
std::string from_header(std::string_view from) {
  auto open = from.rfind('<');
  if (open == std::string_view::npos) return one_line(from);
  auto name = one_line(from.substr(0, open));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  auto address = one_line(from.substr(open));
  if (name.empty()) return address;
  if (!is_ascii(name)) return header_text(name) + " " + address;
  bool plain = name.find_first_of("()<>[]:;@\\,.\"") == std::string::npos;
  return (plain ? name : quoted_string(name)) + " " + address;
}

// The right side of Message-ID: the sender's domain when it is a plain one.
std::string id_domain(std::string_view from) {
  auto at = from.rfind('@');
  if (at == std::string_view::npos) return "orbilo.invalid";
  auto domain = from.substr(at + 1);
  if (!domain.empty() && domain.back() == '>') domain.remove_suffix(1);
  return is_dot_atom(domain) ? std::string(domain) : "orbilo.invalid";
}

std::string rfc5322_date(std::int64_t seconds) { return utc_time(seconds, "%a, %d %b %Y %H:%M:%S +0000"); }

}  // namespace

std::optional<std::string> invitation_message(const std::string& from, const mail_invite& letter, std::int64_t now,
                                              const std::string& unique) {
  auto to = mailbox(letter.to);
  if (!to) return std::nullopt;
  auto inviter = one_line(letter.inviter);
  auto project = one_line(letter.project);
  std::string m;
  m += "From: " + from_header(from) + "\r\n";
  m += "To: " + *to + "\r\n";
  m += "Subject: " + header_text(inviter + " invited you to " + project + " on Orbilo") + "\r\n";
  m += "Date: " + rfc5322_date(now) + "\r\n";
  m += "Message-ID: <" + unique + "@" + id_domain(from) + ">\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=utf-8\r\n";
  m += "Content-Transfer-Encoding: 8bit\r\n";
  m += "\r\n";
  m += "Hello,\r\n\r\n";
  m += inviter + " invited you to the project \"" + project + "\"\r\n";
  m += "in the workspace \"" + one_line(letter.space) + "\" on Orbilo.\r\n\r\n";
  m += "Sign in to Orbilo or create an account with this email address\r\n";
  m += "(" + *to + ") and the project appears for you.\r\n";
  m += "If you are already signed in, enter this code in Workspaces -> Join:\r\n\r\n";
  m += "    " + letter.code + "\r\n\r\n";
  m += "The invitation expires on " + rfc5322_date(letter.expires) + " (in 48 hours).\r\n";
  return m;
}

namespace {

constexpr std::string_view staged_suffix = ".staged";

// The message a staged mail becomes: the same name with its own ending.
std::string message_name(std::string_view staged) {
  return std::string(staged.substr(0, staged.size() - staged_suffix.size())) + ".eml";
}

// Staged names begin with the time they were written: "1767225600-<hash>.staged".
std::optional<std::int64_t> staged_at(std::string_view name) {
  std::int64_t at = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), at);
  if (ec != std::errc() || end == name.data() + name.size() || *end != '-') return std::nullopt;
  return at;
}

}  // namespace

std::optional<std::string> stage_invitation(const settings& cfg, const mail_invite& letter, std::int64_t now,
                                            const std::string& code_hash) {
  auto message = invitation_message(cfg.mail_from, letter, now, auth::hex(auth::random_bytes(8)) + "." + std::to_string(now));
  if (!message) return std::nullopt;
  std::error_code ec;
  std::filesystem::create_directories(cfg.outbox_dir, ec);
  auto name = std::to_string(now) + "-" + code_hash + std::string(staged_suffix);
  if (store::write_file_durably(cfg.outbox_dir + "/" + name, *message)) return std::nullopt;
  return name;
}

// The rename needs no flush of the folder: lost in a crash, it is done again at
// the next start, since the invitation's row is there.
void send_staged_mail(const settings& cfg, const std::vector<std::string>& staged) {
  for (auto& name : staged) {
    std::error_code ec;
    std::filesystem::rename(cfg.outbox_dir + "/" + name, cfg.outbox_dir + "/" + message_name(name), ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
      std::cerr << "orbilo-server: invitation mail " << name << " stays staged: " << ec.message() << "\n";
  }
}

void drop_staged_mail(const settings& cfg, const std::vector<std::string>& staged) {
  for (auto& name : staged) {
    std::error_code ec;
    std::filesystem::remove(cfg.outbox_dir + "/" + name, ec);
  }
}

int finish_staged_mail(store::database& db, const settings& cfg, std::int64_t now) {
  std::error_code ec;
  std::filesystem::directory_iterator it(cfg.outbox_dir, ec), end;
  if (ec) return 0;
  std::vector<std::string> committed, doomed;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    auto name = it->path().filename().string();
    // A staged mail, or the part of one whose writing was cut short.
    bool part = name.ends_with(std::string(staged_suffix) + ".part");
    if (!part && !name.ends_with(staged_suffix)) continue;
    auto at = staged_at(name);
    if (!part && at) {
      auto dash = name.find('-');
      auto hash = name.substr(dash + 1, name.size() - dash - 1 - staged_suffix.size());
      if (db.scalar("SELECT 1 FROM invites WHERE hash = ?", hash)) {
        committed.push_back(name);
        continue;
      }
    }
    if (!at || now - *at > staged_mail_grace) doomed.push_back(name);
  }
  send_staged_mail(cfg, committed);
  drop_staged_mail(cfg, doomed);
  return static_cast<int>(committed.size());
}

}  // namespace orbilo::domain
