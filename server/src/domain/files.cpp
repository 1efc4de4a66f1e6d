#include "domain/files.hpp"

#include <filesystem>

#include "auth/crypto.hpp"
#include "domain/errors.hpp"
#include "domain/text.hpp"
#include "media/image_size.hpp"
#include "media/jpeg_layout.hpp"
#include "media/thumbnail.hpp"
#include "store/durable_file.hpp"

namespace orbilo::domain {
namespace {

constexpr std::size_t file_name_max = 200;
constexpr const char* unreadable_photo = "This image could not be read. Choose another photo.";

std::string clean_file_name(const std::string& raw) {
  std::string name = raw;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  std::string out;
  for (char ch : name)
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) out += ch;
  out = trim(out);
  if (!valid_utf8(out)) out = "attachment";
  out = trim(without_bidi_controls(out));
  out = truncate_chars(out, file_name_max);
  if (out.empty() || out == "." || out == "..") out = "attachment";
  return out;
}

// The stored file's random name is signed too: SQLite hands a deleted attachment's id to
// the next upload, and an address made for the old file must not serve the new one.
std::string download_message(std::int64_t attachment, const std::string& file, std::int64_t expires) {
  return "download:" + std::to_string(attachment) + ":" + file + ":" + std::to_string(expires);
}

void add_feed(context& c, std::int64_t space, std::int64_t task, const char* kind, std::int64_t author,
              const std::string& body) {
  c.db.run("INSERT INTO feed(space, task, kind, author, body, created_at) VALUES (?, ?, ?, ?, ?, ?)", space, task,
           kind, author, body, iso_time(c.now));
}

}  // namespace

std::string files_dir(const context& c) { return c.cfg.stored_files_dir(); }

std::string store_file(context& c, const std::string& bytes) {
  auto name = auth::hex(auth::random_bytes(16));
  auto dir = files_dir(c);
  std::filesystem::create_directories(dir);
  store::file_lock held;
  if (store::write_file_durably(dir + "/" + name, bytes, &held)) fail(500, "The file could not be stored. Please try again.");
  c.new_files.push_back(name);
  c.new_file_locks.push_back(std::move(held));
  return name;
}

int remove_unreferenced_files(store::database& db, const settings& cfg) {
  std::error_code ec;
  std::filesystem::directory_iterator it(cfg.stored_files_dir(), ec), end;
  if (ec) return 0;
  int removed = 0;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    auto name = it->path().filename().string();
    std::error_code gone;
    if (!it->is_regular_file(gone)) continue;
    // Locked: another server on the same folder is storing it right now. The
    // lock is taken before the rows are read, so a row committed meanwhile is seen.
    store::file_lock alone;
    if (!store::lock_alone(it->path().string(), alone)) continue;
    bool referenced = !name.ends_with(".part") &&
                      (db.scalar("SELECT 1 FROM attachments WHERE file = ?", name) ||
                       db.scalar("SELECT 1 FROM users WHERE avatar_file = ?", name));
    if (!referenced && std::filesystem::remove(it->path(), gone)) ++removed;
  }
  return removed;
}

void remove_files(const settings& cfg, const std::vector<std::string>& names) {
  for (auto& name : names) {
    std::error_code ec;
    std::filesystem::remove(cfg.stored_files_dir() + "/" + name, ec);
  }
}

void add_attachment(context& c, const membership& m, std::int64_t task, const std::string& file_name,
                    const std::string& bytes) {
  require_writer(m);
  require_visible_task(c.db, m, task);
  if (bytes.size() > c.cfg.attachment_max_bytes)
    fail(413, "Choose attachments that are " + readable_size(c.cfg.attachment_max_bytes) + " or smaller.");
  auto name = clean_file_name(file_name);
  auto stored = store_file(c, bytes);
  c.db.run("INSERT INTO attachments(task, name, uploader, size, file, created_at) VALUES (?, ?, ?, ?, ?, ?)", task,
           name, m.user, static_cast<std::int64_t>(bytes.size()), stored, iso_time(c.now));
  add_feed(c, m.space, task, "attachment", m.user, "attached " + name);
}

void delete_attachment(context& c, const membership& m, std::int64_t task, std::int64_t attachment) {
  require_writer(m);
  require_visible_task(c.db, m, task);
  auto row = c.db.query("SELECT uploader, file, name FROM attachments WHERE id = ? AND task = ?", attachment, task);
  if (!row.step()) fail(404, "This attachment no longer exists.");
  if (row.int64(0) != m.user && !m.is_owner())
    fail(403, "Only the person who uploaded this file or the workspace owner can remove it.");
  c.doomed_files.push_back(row.text(1));
  auto name = row.text(2);
  c.db.run("DELETE FROM attachments WHERE id = ?", attachment);
  add_feed(c, m.space, task, "attachment", m.user, "removed " + name);
}

std::string download_url(context& c, const membership& m, std::int64_t task, std::int64_t attachment) {
  require_visible_task(c.db, m, task);
  auto row = c.db.query("SELECT file FROM attachments WHERE id = ? AND task = ?", attachment, task);
  if (!row.step()) fail(404, "This attachment no longer exists.");
  auto expires = c.now + download_lifetime;
  return c.cfg.public_url + "/files/" + std::to_string(attachment) + "?expires=" + std::to_string(expires) +
         "&signature=" + auth::base64url(auth::sign(c.key, download_message(attachment, row.text(0), expires)));
}

std::optional<download> open_download(context& c, std::int64_t attachment, std::int64_t expires,
                                      const std::string& signature) {
  if (expires <= c.now) return std::nullopt;
  auto row = c.db.query("SELECT file, name FROM attachments WHERE id = ?", attachment);
  if (!row.step()) return std::nullopt;
  auto file = row.text(0);
  auto mac = auth::from_base64url(signature);
  if (!mac || !auth::signed_by(c.key, download_message(attachment, file, expires), *mac)) return std::nullopt;
  return download{files_dir(c) + "/" + file, row.text(1)};
}

void set_avatar_seed(context& c, std::int64_t user, const std::string& seed) {
  auto clean = trim(seed);
  if (clean.empty() || char_count(clean) > 64 || !valid_utf8(clean)) fail(422, "Choose another avatar and try again.");
  c.db.run("UPDATE users SET avatar_seed = ? WHERE id = ?", clean, user);
}

media::image_kind check_avatar(const settings& cfg, const std::string& bytes) {
  if (bytes.empty()) fail(422, "Choose a photo to upload.");
  if (bytes.size() > cfg.avatar_max_bytes)
    fail(413, "Choose a photo that is " + readable_size(cfg.avatar_max_bytes) + " or smaller.");
  auto kind = media::sniff_image(bytes);
  if (kind == media::image_kind::unknown) fail(422, "Choose a PNG, JPEG or WebP image.");
  auto size = media::read_image_size(bytes, kind);
  if (!size) fail(422, unreadable_photo);
  if (size->pixels() > media::max_pixels)
    fail(422, "Choose a photo of at most " + std::to_string(media::max_pixels / 1'000'000) + " megapixels.");
  if (kind == media::image_kind::jpeg && !media::is_common_jpeg(bytes)) fail(422, unreadable_photo);
  return kind;
}

std::string avatar_thumbnail(const media::thumbnailer& pictures, const std::string& bytes, media::image_kind kind) {
  auto made = pictures.make(bytes, kind);
  using outcome = media::thumbnail_result::outcome;
  if (made.what == outcome::unreadable) fail(422, unreadable_photo);
  if (made.what != outcome::made) fail(500, "Something went wrong on the server. Please try again.");
  return made.data_url;
}

// Only the thumbnail is kept: the original, with its EXIF and location, is
// never stored.
void set_avatar_photo(context& c, std::int64_t user, const std::string& thumbnail) {
  auto old = c.db.query("SELECT avatar_file FROM users WHERE id = ?", user);
  if (old.step() && !old.is_null(0)) c.doomed_files.push_back(old.text(0));
  c.db.run("UPDATE users SET avatar_file = NULL, avatar_thumb = ? WHERE id = ?", thumbnail, user);
}

void reset_avatar(context& c, std::int64_t user) {
  auto old = c.db.query("SELECT avatar_file FROM users WHERE id = ?", user);
  if (old.step() && !old.is_null(0)) c.doomed_files.push_back(old.text(0));
  c.db.run("UPDATE users SET avatar_file = NULL, avatar_thumb = NULL WHERE id = ?", user);
}

}  // namespace orbilo::domain
