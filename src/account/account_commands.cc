#include "account/account_commands.h"

#include "account/account_route.h"

namespace tavro {

namespace {

constexpr uint64_t kAccountTimeout = 20;

json account_call(std::string_view route, const json& params) {
  return account_relay(route, params, kAccountTimeout, {{"ok", false}, {"unavailable", true}});
}

}  // namespace

json team_signup(OptionalText base_url, std::string email, std::string password, OptionalText name,
                 OptionalText team_name) {
  return account_call("team_signup", {{"baseUrl", text_or_null(base_url)},
                                      {"email", email},
                                      {"password", password},
                                      {"name", name.value_or("")},
                                      {"teamName", team_name.value_or("Personal workspace")}});
}

json team_login(OptionalText base_url, std::string email, std::string password) {
  return account_call("team_login",
                      {{"baseUrl", text_or_null(base_url)}, {"email", email}, {"password", password}});
}

json team_start(OptionalText base_url, std::string email) {
  return account_call("team_start", {{"baseUrl", text_or_null(base_url)}, {"email", email}});
}

json team_verify_email(OptionalText base_url, std::string email, std::string code) {
  return account_call("team_verify_email",
                      {{"baseUrl", text_or_null(base_url)}, {"email", email}, {"code", code}});
}

json team_resend_code(OptionalText base_url, std::string email) {
  return account_call("team_resend_code", {{"baseUrl", text_or_null(base_url)}, {"email", email}});
}

json team_auth0_login(OptionalText base_url, OptionalText access_token, OptionalText id_token,
                      OptionalText code, OptionalText code_verifier, OptionalText redirect_uri,
                      OptionalText team_name) {
  json params = {{"baseUrl", text_or_null(base_url)}, {"teamName", text_or_null(team_name)}};
  auto add_given = [&](const char* key, const OptionalText& value) {
    if (value && !value->empty()) params[key] = *value;
  };
  add_given("accessToken", access_token);
  add_given("idToken", id_token);
  add_given("code", code);
  add_given("codeVerifier", code_verifier);
  add_given("redirectUri", redirect_uri);
  return account_call("team_auth0_login", params);
}

json team_logout() { return account_call("team_logout", json::object()); }

json team_session() {
  return account_relay("team_session", json::object(), kAccountTimeout,
                       {{"signedIn", false}, {"unavailable", true}});
}

}  // namespace tavro
