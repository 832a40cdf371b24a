#include "services/linux/libsecret_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <string>

namespace pagewell::services {
namespace {

const SecretSchema* token_schema() {
  static const SecretSchema schema = {"com.kestrix.pagewell.desktop.SessionToken",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// A bare "Could not connect" would not tell the user that the keyring itself is missing.
Error error_from(GError* error) {
  std::string message = error && error->message && *error->message
                            ? error->message
                            : "error code " + std::to_string(error ? error->code : -1);
  bool unreachable = error && (error->domain == G_IO_ERROR || error->domain == G_DBUS_ERROR);
  g_clear_error(&error);
  return Error{unreachable ? "the Secret Service is not available: " + message : message};
}

const std::string kService(kSecretService);

}  // namespace

Result<std::optional<std::string>> LibsecretStore::lookup(std::string_view account) {
  std::string account_text(account);
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(token_schema(), nullptr, &error,
                                                          "service", kService.c_str(), "account",
                                                          account_text.c_str(), nullptr);
  if (error) {
    return error_from(error);
  }
  if (!value) {
    return std::optional<std::string>{};
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::string secret(bytes, length);
  secret_value_unref(value);
  return std::optional<std::string>{std::move(secret)};
}

Result<Done> LibsecretStore::store(std::string_view account, std::string_view secret) {
  std::string account_text(account);
  SecretValue* value =
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  GError* error = nullptr;
  // The Secret Service requires a label; the account names the item in keyring managers.
  gboolean stored = secret_password_store_binary_sync(
      token_schema(), SECRET_COLLECTION_DEFAULT, account_text.c_str(), value, nullptr, &error,
      "service", kService.c_str(), "account", account_text.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored || error) {
    return error_from(error);
  }
  return Done{};
}

Result<Done> LibsecretStore::remove(std::string_view account) {
  std::string account_text(account);
  GError* error = nullptr;
  // FALSE without an error means nothing matched, which is what clearing wants.
  secret_password_clear_sync(token_schema(), nullptr, &error, "service", kService.c_str(),
                             "account", account_text.c_str(), nullptr);
  if (error) {
    return error_from(error);
  }
  return Done{};
}

}  // namespace pagewell::services
