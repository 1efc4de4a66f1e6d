#pragma once
// The credential store on Linux: one Secret Service item (service
// "com.corvane.quil", account "refresh") in the default collection, holding
// the token as UTF-8 text, the form secret-tool and Seahorse show.

#include "credential_store.hpp"

namespace orbilo::credential {

class secret_service_store final : public credential_store {
 public:
  result<secret_buffer> read() override;
  result<> write(std::string_view token) override;
  result<> remove() override;
};

}  // namespace orbilo::credential
