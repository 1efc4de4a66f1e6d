#pragma once
// A small asset table built at run time, for tests and benchmarks.

#include <brotli/encode.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/assets/asset_table.hpp"

namespace orbilo::assets {

class test_table {
 public:
  void add(const std::string& key, const std::string& bytes) {
    files_[key] = compress(bytes);
    sizes_[key] = bytes.size();
  }
  // An entry whose bytes are not a Brotli stream.
  void add_corrupt(const std::string& key, std::size_t claimed_size) {
    files_[key] = "\x1b\xff\xff\xff not brotli";
    sizes_[key] = claimed_size;
  }
  void add_global_hash(std::string source) { globals_.push_back(std::move(source)); }
  void add_document_hash(std::string key, hash_source::kind kind, std::string source) {
    doc_hashes_[std::move(key)].push_back({kind, std::move(source)});
  }

  const asset_table& table() {
    entries_.clear();
    for (const auto& [key, data] : files_)
      entries_.push_back({key, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, sizes_[key]});
    global_views_.assign(globals_.begin(), globals_.end());
    hash_views_.clear();
    documents_.clear();
    for (const auto& [key, list] : doc_hashes_) {
      auto& views = hash_views_.emplace_back();
      for (const auto& h : list) views.push_back({h.first, h.second});
      documents_.push_back({key, views});
    }
    table_ = {entries_, global_views_, documents_};
    return table_;
  }

  static std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(size);
    return out;
  }

 private:
  std::map<std::string, std::string> files_;
  std::map<std::string, std::size_t> sizes_;
  std::vector<std::string> globals_;
  std::map<std::string, std::vector<std::pair<hash_source::kind, std::string>>> doc_hashes_;

  std::vector<asset_entry> entries_;
  std::vector<std::string_view> global_views_;
  std::deque<std::vector<hash_source>> hash_views_;
  std::vector<document_hashes> documents_;
  asset_table table_;
};

}  // namespace orbilo::assets
