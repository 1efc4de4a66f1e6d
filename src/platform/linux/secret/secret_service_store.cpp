#include "secret_service_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "credential_command.hpp"
#include "utf16.hpp"

namespace orbilo::credential {
namespace {

struct unref_object {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using object_ptr = std::unique_ptr<T, unref_object>;

struct unref_table {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

struct free_items {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using item_list = std::unique_ptr<GList, free_items>;

// Our items carry exactly these two attributes. DONT_MATCH_NAME keeps the
// lookups from requiring libsecret's own "xdg:schema" attribute, so an item
// that another tool wrote under the same attributes is found too.
const SecretSchema* token_schema() {
  static const SecretSchema schema = {
      "com.corvane.quil",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

std::unique_ptr<GHashTable, unref_table> token_attributes() {
  const std::string service(service_name);
  const std::string account(account_name);
  return std::unique_ptr<GHashTable, unref_table>(secret_attributes_build(
      token_schema(), "service", service.c_str(), "account", account.c_str(), nullptr));
}

// The cause is dropped on purpose: every failure reads the same to the page.
// Takes the error's address so that it is read after the call has set it.
template <class T>
T* checked(T* made, GError** error) {
  g_clear_error(error);
  return made;
}

// Opens a fresh connection to the service for each call, so nothing about the
// store (or the token) outlives the call, and a restarted daemon is picked up.
object_ptr<SecretCollection> open_default_collection(object_ptr<SecretService>& service) {
  GError* error = nullptr;
  service.reset(checked(
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error), &error));
  if (!service) return nullptr;
  error = nullptr;
  object_ptr<SecretCollection> collection(checked(
      secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                                       &error),
      &error));
  // A search in a locked collection finds nothing and reports no error, which
  // would read as "no token" and sign the user out. A locked store is a failure.
  if (!collection || secret_collection_get_locked(collection.get())) return nullptr;
  return collection;
}

result<item_list> find_items(SecretCollection* collection, SecretSearchFlags flags) {
  GError* error = nullptr;
  const auto attributes = token_attributes();
  GList* found = secret_collection_search_sync(collection, token_schema(), attributes.get(),
                                               static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | flags), nullptr,
                                               &error);
  if (error) {
    g_error_free(error);
    g_list_free_full(found, g_object_unref);
    return store_error::unavailable;
  }
  item_list items(found);
  for (GList* it = items.get(); it; it = it->next) {
    if (secret_item_get_locked(SECRET_ITEM(it->data))) return store_error::unavailable;
  }
  return items;
}

// Another tool may have added a second item with our attributes; the one
// written last holds the current token.
SecretItem* newest_item(GList* items) {
  SecretItem* newest = nullptr;
  for (GList* it = items; it; it = it->next) {
    auto* item = SECRET_ITEM(it->data);
    if (!newest || secret_item_get_modified(item) > secret_item_get_modified(newest)) newest = item;
  }
  return newest;
}

}  // namespace

result<secret_buffer> secret_service_store::read() {
  object_ptr<SecretService> service;
  const auto collection = open_default_collection(service);
  if (!collection) return store_error::unavailable;
  auto items = find_items(collection.get(), SECRET_SEARCH_LOAD_SECRETS);
  if (!items) return items.error();

  SecretItem* newest = newest_item(items.value().get());
  if (!newest) return store_error::no_entry;

  SecretValue* value = secret_item_get_secret(newest);
  if (!value) return store_error::unavailable;
  gsize size = 0;
  const gchar* bytes = secret_value_get(value, &size);
  result<secret_buffer> token = store_error::bad_data;
  if (is_utf8({bytes, size})) {
    token = secret_buffer({reinterpret_cast<const std::uint8_t*>(bytes), size});
  }
  // libsecret keeps secrets in its own locked memory and zeroes them when freed.
  secret_value_unref(value);
  return token;
}

result<> secret_service_store::write(std::string_view token) {
  const auto units = utf16_length(token);
  if (!units) return units.error();
  if (units.value() > max_token_units) return store_error::too_long;

  object_ptr<SecretService> service;
  const auto collection = open_default_collection(service);
  if (!collection) return store_error::unavailable;
  auto items = find_items(collection.get(), SECRET_SEARCH_NONE);
  if (!items) return items.error();

  // Either call swaps the secret in one step, so there is never a moment
  // without a token. An existing item is updated in place even when another
  // tool wrote it with other attributes besides ours.
  SecretValue* value = secret_value_new(token.data(), static_cast<gssize>(token.size()), "text/plain");
  GError* error = nullptr;
  bool stored = false;
  if (SecretItem* current = newest_item(items.value().get())) {
    stored = secret_item_set_secret_sync(current, value, nullptr, &error);
  } else {
    const auto attributes = token_attributes();
    object_ptr<SecretItem> item(secret_item_create_sync(collection.get(), token_schema(), attributes.get(),
                                                        "Orbilo refresh token", value, SECRET_ITEM_CREATE_REPLACE,
                                                        nullptr, &error));
    stored = item != nullptr;
  }
  g_clear_error(&error);
  secret_value_unref(value);
  return stored ? result<>{} : store_error::unavailable;
}

result<> secret_service_store::remove() {
  object_ptr<SecretService> service;
  const auto collection = open_default_collection(service);
  if (!collection) return store_error::unavailable;
  auto items = find_items(collection.get(), SECRET_SEARCH_NONE);
  if (!items) return items.error();
  if (!items.value()) return store_error::no_entry;
  for (GList* it = items.value().get(); it; it = it->next) {
    GError* error = nullptr;
    if (!secret_item_delete_sync(SECRET_ITEM(it->data), nullptr, &error)) {
      if (error) g_error_free(error);
      return store_error::unavailable;
    }
  }
  return {};
}

std::unique_ptr<credential_store> make_platform_store() { return std::make_unique<secret_service_store>(); }

}  // namespace orbilo::credential
