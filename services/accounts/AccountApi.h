#pragma once
// The account API transport: the game's own service for accounts with personal data. Every request
// is one POST that ends in exactly one `done` call on the main thread, with the reply's body on
// success (a status below 400) or the transport's error text on failure; the error text of an HTTP
// refusal holds its status code in decimal ("HTTP/1.1 400 Bad Request"), which the forms read.
// Nothing here logs: bodies carry passwords and tokens.
#include <functional>
#include <string>

#include "services/accounts/AccountRecords.h"

namespace services {

struct AccountReply {
    bool ok = false;
    std::string text;  // the body on success, the error text on failure
    int status = 0;    // 0 when no answer arrived
};

class AccountApi {
  public:
    using Done = std::function<void(const AccountReply&)>;

    virtual ~AccountApi() = default;
    // "public/login" with UserLoginData.
    virtual void UserLogin(const UserLoginData& login, Done done) = 0;
    // "public/register" with UserRegistration.
    virtual void RegisterNewUser(const UserRegistration& registration, Done done) = 0;
    // "public/refresh-token" with Token.
    virtual void RefreshToken(const std::string& refreshToken, Done done) = 0;
    // "public/winner" with SendUserInfo and "Authorization: Bearer <accessToken>".
    virtual void SendWinner(const SendUserInfo& info, const std::string& accessToken, Done done) = 0;
    // A web form's post: `url` with the single URL-encoded field `key` = `text`.
    virtual void PostForm(const std::string& url, const std::string& key, const std::string& text,
                          Done done) = 0;
};

}  // namespace services
