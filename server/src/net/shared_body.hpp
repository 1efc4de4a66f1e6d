// A Beast body of two pieces sent one after the other without a copy: bytes
// shared by many answers (a kept snapshot part) and the answer's own end.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "net/beast.hpp"

namespace orbilo::net {

struct shared_body {
  struct value_type {
    std::shared_ptr<const std::string> shared;
    std::string own;
  };

  static std::uint64_t size(const value_type& v) { return (v.shared ? v.shared->size() : 0) + v.own.size(); }

  class writer {
   public:
    using const_buffers_type = std::array<boost::asio::const_buffer, 2>;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& v) : value_(v) {}

    void init(boost::beast::error_code& ec) { ec = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      ec = {};
      if (sent_) return boost::none;
      sent_ = true;
      const_buffers_type pieces{
          value_.shared ? boost::asio::buffer(*value_.shared) : boost::asio::const_buffer(),
          boost::asio::buffer(value_.own)};
      return {{pieces, false}};
    }

   private:
    const value_type& value_;
    bool sent_ = false;
  };
};

}  // namespace orbilo::net
