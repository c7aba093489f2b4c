// The --smtp address: what reaches libcurl, what the log may show, and what is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "server/identity/SmtpMailer.h"

namespace {

TEST(SmtpRelay, TheUrlLosesItsCredentialsWhichGoApart) {
    const struct {
        const char* url;
        const char* setting;  // $TRIVIA_SMTP_PASSWORD
        const char* shown;
        const char* user;
        const char* password;
        bool tls, local;
    } cases[] = {
        {"smtp://127.0.0.1:2525", "", "smtp://127.0.0.1:2525", "", "", false, true},
        {"smtp://ana:se%40creta@mail.example:587", "", "smtp://mail.example:587", "ana", "se@creta", false,
         false},
        {"smtps://ana@mail.example", "del-entorno", "smtps://mail.example", "ana", "del-entorno", true,
         false},
        {"smtp://ana:en-la-url@localhost:25/", "gana-el-entorno", "smtp://localhost:25", "ana",
         "gana-el-entorno", false, true},
        {"smtp://u:p@[::1]:2525", "", "smtp://[::1]:2525", "u", "p", false, true},
    };
    for (const auto& c : cases) {
        const auto relay = server::SmtpRelay::Parse(c.url, c.setting);
        EXPECT_EQ(relay.url, c.shown) << c.url;
        EXPECT_EQ(relay.user, c.user) << c.url;
        EXPECT_EQ(relay.password, c.password) << c.url;
        EXPECT_EQ(relay.tls, c.tls) << c.url;
        EXPECT_EQ(relay.local, c.local) << c.url;
    }
}

TEST(SmtpRelay, AnythingButAnSmtpUrlWithAHostIsRefused) {
    for (const char* url : {"", "mail.example:25", "http://mail.example", "smtp://", "smtp://ana:x@",
                            "smtp://:25", "smtp://mail example"}) {
        EXPECT_THROW((void)server::SmtpRelay::Parse(url), std::invalid_argument) << url;
    }
}

}  // namespace
