#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "auth/crypto.hpp"
#include "domain/mail.hpp"

using namespace orbilo::domain;

namespace {

constexpr std::int64_t now = 1767225600;  // Thu, 01 Jan 2026 00:00:00 +0000

mail_invite letter(std::string inviter = "Maya Patel", std::string project = "Website redesign") {
  return {project, "Acme", inviter, "newbie@example.com", "ABCD-EFGH-IJKL-MNOP", now + 48 * 3600};
}

struct parsed {
  std::vector<std::string> headers;  // unfolded
  std::vector<std::string> raw_header_lines;
  std::vector<std::string> body;
};

// Splits at CRLF only and fails the test on any bare CR or LF.
parsed parse(const std::string& message) {
  parsed out;
  bool in_body = false;
  std::size_t at = 0;
  while (at < message.size()) {
    auto end = message.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "the message ends with CRLF";
    if (end == std::string::npos) break;
    auto line = message.substr(at, end - at);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in: " << line;
    EXPECT_LE(line.size(), 998u);
    at = end + 2;
    if (in_body) {
      out.body.push_back(line);
    } else if (line.empty()) {
      in_body = true;
    } else {
      out.raw_header_lines.push_back(line);
      if (line[0] == ' ' || line[0] == '\t') out.headers.back() += line;
      else out.headers.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> names_of(const parsed& p) {
  std::vector<std::string> names;
  for (auto& h : p.headers) names.push_back(h.substr(0, h.find(':')));
  return names;
}

std::string header(const parsed& p, const std::string& name) {
  for (auto& h : p.headers)
    if (h.rfind(name + ": ", 0) == 0) return h.substr(name.size() + 2);
  return {};
}

std::string body_text(const parsed& p) {
  std::string out;
  for (auto& line : p.body) out += line + "\n";
  return out;
}

// Joins the RFC 2047 words of a header value back into its text.
std::string decode_words(const std::string& value) {
  std::string out;
  std::istringstream words(value);
  std::string word;
  while (words >> word) {
    EXPECT_LE(word.size(), 75u);
    EXPECT_EQ(word.rfind("=?UTF-8?B?", 0), 0u) << word;
    auto b64 = word.substr(10, word.size() - 12);
    for (auto& ch : b64) ch = ch == '+' ? '-' : ch == '/' ? '_' : ch;
    while (!b64.empty() && b64.back() == '=') b64.pop_back();
    out += orbilo::auth::from_base64url(b64).value_or("?");
  }
  return out;
}

}  // namespace

TEST(Mail, InvitationIsAWholeMessage) {
  auto message = invitation_message("Orbilo <no-reply@orbilo.example>", letter(), now, "abc123");
  ASSERT_TRUE(message);
  auto p = parse(*message);
  EXPECT_EQ(names_of(p), (std::vector<std::string>{"From", "To", "Subject", "Date", "Message-ID", "MIME-Version",
                                                   "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_EQ(header(p, "From"), "Orbilo <no-reply@orbilo.example>");
  EXPECT_EQ(header(p, "To"), "newbie@example.com");
  EXPECT_EQ(header(p, "Subject"), "Maya Patel invited you to Website redesign on Orbilo");
  EXPECT_EQ(header(p, "Date"), "Thu, 01 Jan 2026 00:00:00 +0000");
  EXPECT_EQ(header(p, "Message-ID"), "<abc123@orbilo.example>");
  EXPECT_EQ(header(p, "Content-Type"), "text/plain; charset=utf-8");
  auto body = body_text(p);
  for (auto* part : {"Maya Patel invited you", "\"Website redesign\"", "\"Acme\"", "    ABCD-EFGH-IJKL-MNOP\n",
                     "expires on Sat, 03 Jan 2026 00:00:00 +0000 (in 48 hours)"})
    EXPECT_NE(body.find(part), std::string::npos) << part;
}

TEST(Mail, NamesCannotAddHeadersOrBreakTheBody) {
  auto message = invitation_message("Orbilo <no-reply@localhost>",
                                    letter("Eve\r\nBcc: victim@example.com", "Web\nX-Injected: 1\r\n\r\nfake body"), now,
                                    "id");
  ASSERT_TRUE(message);
  auto p = parse(*message);
  for (auto& name : names_of(p)) {
    EXPECT_NE(name, "Bcc");
    EXPECT_NE(name, "X-Injected");
  }
  EXPECT_EQ(p.headers.size(), 8u);
  for (auto& line : p.body) {
    EXPECT_NE(line.rfind("Bcc:", 0), 0u);
    EXPECT_NE(line.rfind("X-Injected:", 0), 0u);
  }
}

TEST(Mail, NonAsciiSubjectTravelsAsFoldedEncodedWords) {
  std::string inviter = "Zuzana Žluťoučká-Kůňová";
  std::string project = "Přepracování webu a mobilní aplikace pro zákazníky";
  auto message = invitation_message("Orbilo <no-reply@localhost>", letter(inviter, project), now, "id");
  ASSERT_TRUE(message);
  auto p = parse(*message);
  for (auto& line : p.raw_header_lines) EXPECT_LE(line.size(), 78u) << line;
  EXPECT_EQ(decode_words(header(p, "Subject")), inviter + " invited you to " + project + " on Orbilo");
  // The body is 8-bit UTF-8 as it is.
  EXPECT_NE(body_text(p).find(project), std::string::npos);
}

TEST(Mail, AddressesAndSenderAreWrittenAsMailboxes) {
  struct row {
    const char* from;
    const char* to;
    const char* from_header;
    const char* to_header;
  };
  for (auto& r : std::vector<row>{
           {"no-reply@localhost", "a.b+c@x.io", "no-reply@localhost", "a.b+c@x.io"},
           {"Orbilo, Inc. <no-reply@localhost>", "a<b>@x.io", "\"Orbilo, Inc.\" <no-reply@localhost>", "\"a<b>\"@x.io"},
           {"Orbilo Tým <no-reply@localhost>", "x\"y@x.io", "=?UTF-8?B?T3JiaWxvIFTDvW0=?= <no-reply@localhost>",
            "\"x\\\"y\"@x.io"},
       }) {
    auto mail = letter();
    mail.to = r.to;
    auto message = invitation_message(r.from, mail, now, "id");
    ASSERT_TRUE(message) << r.to;
    auto p = parse(*message);
    EXPECT_EQ(header(p, "From"), r.from_header);
    EXPECT_EQ(header(p, "To"), r.to_header);
  }
  auto unmailable = letter();
  unmailable.to = "a@x,y.io";
  EXPECT_FALSE(invitation_message("no-reply@localhost", unmailable, now, "id"));
}
