// The account and session commands: each hands its arguments to the Zelko
// route of its own name, which keeps the session with the team server, and
// answers the route's data, or its fallback when the server is down or the
// call fails.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

using OptionalText = std::optional<std::string>;

json team_signup(OptionalText base_url, std::string email, std::string password, OptionalText name,
                 OptionalText team_name);
json team_login(OptionalText base_url, std::string email, std::string password);
json team_start(OptionalText base_url, std::string email);
json team_verify_email(OptionalText base_url, std::string email, std::string code);
json team_resend_code(OptionalText base_url, std::string email);
// Each of the five token keys goes to the route only when given and not empty.
json team_auth0_login(OptionalText base_url, OptionalText access_token, OptionalText id_token,
                      OptionalText code, OptionalText code_verifier, OptionalText redirect_uri,
                      OptionalText team_name);
json team_logout();
// Its fallback says `unavailable`: the state could not be read, which is not
// the same as signed out.
json team_session();

}  // namespace tavro
