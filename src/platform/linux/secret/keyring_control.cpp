/*
 * Lets tests change the keyring from outside the store under test. Locking goes through libsecret,
 * while unlocking makes raw D-Bus calls on the connection of a libsecret service. Both open their
 * own service, release it before returning and turn errors into false. secret_tool instead starts
 * a separate program through the shell.
 */
#include "keyring_control.hpp"

#include <libsecret/secret.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace orbilo::credential::testing {
namespace {

// Returns a reference the caller must release, or null on failure.
SecretService* open_service() {
  GError* error = nullptr;
  SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &error);
  g_clear_error(&error);
  return service;
}

// Takes over a floating `args`, so callers can pass g_variant_new results directly. The reply
// belongs to the caller and is null on failure.
GVariant* call(GDBusConnection* bus, const char* interface, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface,
                                                method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_clear_error(&error);
  return reply;
}

}  // namespace

std::string keyring_mode() {
  // getenv gives null for an unset variable, which must not reach the std::string constructor.
  const char* mode = std::getenv("ORBILO_TEST_KEYRING");
  return mode ? mode : "";
}

bool lock_default_collection() {
  SecretService* service = open_service();
  if (!service) return false;
  GError* error = nullptr;
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  g_clear_error(&error);
  bool locked = false;
  if (collection) {
    GList* objects = g_list_append(nullptr, collection);
    // The call returns how many objects it locked; one was passed, so 1 means success.
    locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) == 1;
    g_clear_error(&error);
    // Frees only the list node; the collection's reference is released separately.
    g_list_free(objects);
    g_object_unref(collection);
  }
  g_object_unref(service);
  return locked;
}

bool unlock_default_collection() {
  const char* password = std::getenv("ORBILO_TEST_KEYRING_PASSWORD");
  SecretService* service = password ? open_service() : nullptr;
  if (!service) return false;
  // gnome-keyring's own interface takes the password without a prompt; it is
  // what its test suite and Seahorse use. A "plain" session sends it as is.
  GDBusConnection* bus = g_dbus_proxy_get_connection(G_DBUS_PROXY(service));
  bool unlocked = false;
  GVariant* alias = call(bus, "org.freedesktop.Secret.Service", "ReadAlias", g_variant_new("(s)", "default"));
  GVariant* session =
      call(bus, "org.freedesktop.Secret.Service", "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")));
  if (alias && session) {
    const char* collection_path = nullptr;
    const char* session_path = nullptr;
    // "&o" borrows the path from the variant, so alias and session are released only after the
    // unlock call.
    g_variant_get(alias, "(&o)", &collection_path);
    g_variant_get(session, "(v&o)", nullptr, &session_path);
    // The fields are the session, the cipher parameters, the secret and its content type. A plain
    // session has no parameters, hence the array of length 0.
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session_path, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::char_traits<char>::length(password), 1),
        "text/plain");
    GVariant* reply = call(bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                           g_variant_new("(o@(oayays))", collection_path, secret));
    // The reply's content is not read; getting one at all means the call succeeded.
    unlocked = reply != nullptr;
    if (reply) g_variant_unref(reply);
  }
  if (alias) g_variant_unref(alias);
  if (session) g_variant_unref(session);
  g_object_unref(service);
  return unlocked;
}

// popen gives a pipe in one direction only, so output is captured only when `input` is empty. With
// input, the result is an empty string.
std::string secret_tool(const std::string& args, const std::string& input) {
  const std::string command = "secret-tool " + args;
  std::string output;
  if (input.empty()) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> chunk;
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), n);
    pclose(pipe);
  } else {
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::fwrite(input.data(), 1, input.size(), pipe);
    // Closing the pipe marks the end of the input, and pclose then waits for the tool to exit.
    pclose(pipe);
  }
  return output;
}

}  // namespace orbilo::credential::testing
