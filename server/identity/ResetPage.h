#pragma once
// The page a password-reset link opens: a form for the new password that posts to
// "/identity/v1/resetPassword" with the link's token, or a notice that the link is spent.
#include <string>

namespace server {

[[nodiscard]] std::string ResetPage(bool linkValid);

}  // namespace server
