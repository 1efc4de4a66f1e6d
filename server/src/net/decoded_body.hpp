// A Beast body sent as the plain text of shared Brotli bytes, decoded piece by piece
// while it is written, then the answer's own end: a reader that takes no Brotli
// gets a kept snapshot part without the server ever holding its plain text whole.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "net/beast.hpp"

struct BrotliDecoderStateStruct;

namespace orbilo::net {

struct decoded_body {
  struct value_type {
    std::shared_ptr<const std::string> packed;  // flushed Brotli stream
    std::size_t plain_size = 0;                 // what it decodes to
    std::string own;
  };

  static std::uint64_t size(const value_type& v) { return v.plain_size + v.own.size(); }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& v) : value_(v) {}
    ~writer();

    void init(boost::beast::error_code& ec);
    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec);

   private:
    const value_type& value_;
    BrotliDecoderStateStruct* state_ = nullptr;
    const std::uint8_t* next_in_ = nullptr;
    std::size_t available_in_ = 0;
    std::size_t decoded_ = 0;
    bool own_sent_ = false;
    std::unique_ptr<std::array<char, 64 * 1024>> piece_;
  };
};

}  // namespace orbilo::net
