#include "domain/mail.hpp"

#include <filesystem>
#include <fstream>

#include "auth/crypto.hpp"
#include "domain/context.hpp"

namespace orbilo::domain {
namespace {

// Header values never carry line breaks, so no text can add headers.
std::string header_text(const std::string& text) {
  std::string out;
  for (char ch : text) out += (ch == '\r' || ch == '\n') ? ' ' : ch;
  bool ascii = true;
  for (unsigned char ch : out)
    if (ch >= 0x80) ascii = false;
  return ascii ? out : "=?UTF-8?B?" + auth::base64(out) + "?=";
}

std::string rfc2822(std::int64_t seconds) { return utc_time(seconds, "%a, %d %b %Y %H:%M:%S +0000"); }

}  // namespace

bool write_invitation(const settings& cfg, const mail_invite& letter, std::int64_t now) {
  std::error_code ec;
  std::filesystem::create_directories(cfg.outbox_dir, ec);
  auto id = auth::hex(auth::random_bytes(8));
  auto final_path = cfg.outbox_dir + "/" + std::to_string(now) + "-" + id + ".eml";
  auto part_path = final_path + ".part";
  {
    std::ofstream out(part_path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "From: " << header_text(cfg.mail_from) << "\r\n"
        << "To: " << letter.to << "\r\n"
        << "Subject: " << header_text(letter.inviter + " invited you to " + letter.project + " on Orbilo") << "\r\n"
        << "Date: " << rfc2822(now) << "\r\n"
        << "Message-ID: <" << id << "@orbilo>\r\n"
        << "MIME-Version: 1.0\r\n"
        << "Content-Type: text/plain; charset=utf-8\r\n"
        << "Content-Transfer-Encoding: 8bit\r\n\r\n"
        << "Hello,\r\n\r\n"
        << letter.inviter << " invited you to the project \"" << letter.project << "\" in the workspace \""
        << letter.space << "\" on Orbilo.\r\n\r\n"
        << "Sign in to Orbilo or create an account with this email address (" << letter.to
        << ") and the project appears for you. If you are already signed in, enter this code in\r\n"
        << "Workspaces -> Join:\r\n\r\n"
        << "    " << letter.code << "\r\n\r\n"
        << "The invitation expires on " << rfc2822(letter.expires) << " (in 48 hours).\r\n";
    out.close();
    if (!out) {
      std::filesystem::remove(part_path, ec);
      return false;
    }
  }
  std::filesystem::rename(part_path, final_path, ec);
  if (ec) {
    std::filesystem::remove(part_path, ec);
    return false;
  }
  return true;
}

}  // namespace orbilo::domain
