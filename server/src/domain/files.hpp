#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "domain/access.hpp"
#include "domain/context.hpp"
#include "media/thumbnailer.hpp"

namespace orbilo::domain {

// Download addresses are signed and short-lived: the web view navigates to
// them without a bearer token.
constexpr std::int64_t download_lifetime = 300;

template <class... A>
void forget_task_files(context& c, std::string_view sql, const A&... args) {
  auto rows = c.db.query(sql, args...);
  while (rows.step()) c.doomed_files.push_back(rows.text(0));
}

std::string files_dir(const context& c);
std::string store_file(context& c, const std::string& bytes);  // random name in the files folder
void remove_files(const settings& cfg, const std::vector<std::string>& names);
// At start-up, before any request: a stop between storing a file and committing its row,
// or between committing a deletion and removing the file, leaves a file no row names.
// A file that another server on the same folder is storing right now is locked, and
// left alone. Returns how many were removed.
int remove_unreferenced_files(store::database& db, const settings& cfg);

void add_attachment(context& c, const membership& m, std::int64_t task, const std::string& file_name,
                    const std::string& bytes);
void delete_attachment(context& c, const membership& m, std::int64_t task, std::int64_t attachment);
std::string download_url(context& c, const membership& m, std::int64_t task, std::int64_t attachment);

struct download {
  std::string path;
  std::string name;
};
// The file behind a signed address, or nothing when the signature is wrong,
// expired or the attachment is gone.
std::optional<download> open_download(context& c, std::int64_t attachment, std::int64_t expires,
                                      const std::string& signature);

void set_avatar_seed(context& c, std::int64_t user, const std::string& seed);
// Checks a profile photo by its content, reading no more than its headers,
// and returns its kind: what may be refused without decoding is refused here.
media::image_kind check_avatar(const settings& cfg, const std::string& bytes);
// The thumbnail of a checked photo. Decoding takes up to seconds and needs no
// storage, so it runs before the write transaction opens.
std::string avatar_thumbnail(const media::thumbnailer& pictures, const std::string& bytes, media::image_kind kind);
void set_avatar_photo(context& c, std::int64_t user, const std::string& thumbnail);
void reset_avatar(context& c, std::int64_t user);

}  // namespace orbilo::domain
