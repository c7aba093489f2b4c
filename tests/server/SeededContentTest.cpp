// The content a fresh server seeds from the project's own assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "server/TriviaServer.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"

namespace {

TEST(SeededContent, AFreshServerServesEveryTitleKeyWithPicturesOfItsOwn) {
    char pattern[] = "/tmp/trivia-seeded-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    server::TriviaServerOptions options;
    options.dbPath = (dir / "seeded.db").string();
    options.assetsDir = TRIVIA_ASSETS_DIR;
    options.quiet = true;
    {
        server::TriviaServer trivia(options);
        const auto data = trivia.context().content().TitleData(trivia.baseUrl());
        for (const char* key : {"DesafiosDisponibles", "ServerStatus", "GameVersion", "Terms", "AcercaDe",
                                "ResetTime", "Banner", "InfoTrivolta"}) {
            ASSERT_TRUE(data.count(key)) << key;
            EXPECT_TRUE(nlohmann::json::parse(data.at(key), nullptr, false).contains("Items")) << key;
        }
        // No update prompt until an operator raises the version.
        const auto version = nlohmann::json::parse(data.at("GameVersion"))["Items"].back();
        EXPECT_EQ(version["AndroidVersion"], TRIVIA_VERSION);
        EXPECT_EQ(version["iOSVersion"], TRIVIA_VERSION);

        const std::regex picture(std::regex_replace(trivia.baseUrl(), std::regex(R"([.])"), R"(\.)") +
                                 R"(/pictures/([A-Za-z0-9_/-]+)\.png)");
        size_t pictures = 0;
        for (const auto& [key, value] : data) {
            EXPECT_EQ(value.find("{{BASE_URL}}"), std::string::npos) << key;
            for (std::sregex_iterator it(value.begin(), value.end(), picture), end; it != end;
                 ++it, ++pictures) {
                const auto svg =
                    std::filesystem::path(TRIVIA_ASSETS_DIR) / "pictures" / ((*it)[1].str() + ".svg");
                EXPECT_TRUE(std::filesystem::exists(svg)) << key << " links " << (*it)[0].str();
            }
        }
        EXPECT_GT(pictures, 0u);
        EXPECT_GE(trivia.context().content().QuestionCount(), 400u);
    }
    std::filesystem::remove_all(dir);
}

// The game speaks to the player with "vos": a verb in the "tú" form in a seeded text is a slip. The
// list holds forms that the texts could not mean otherwise ("juega" is also "se juega").
TEST(SeededContent, EveryTitleTextAddressesThePlayerAsVos) {
    char pattern[] = "/tmp/trivia-seeded-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    server::TriviaServerOptions options;
    options.dbPath = (dir / "seeded.db").string();
    options.assetsDir = TRIVIA_ASSETS_DIR;
    options.quiet = true;
    {
        server::TriviaServer trivia(options);
        const std::regex tu(
            "(^|[^[:alpha:]])(tienes|puedes|quieres|eres|sabes|conoces|reconoces|tómate|saborea|"
            "piensa|actualiza|despierta)([^[:alpha:]]|$)",
            std::regex::icase);
        for (const auto& [key, value] : trivia.context().content().TitleData(trivia.baseUrl())) {
            std::smatch found;
            EXPECT_FALSE(std::regex_search(value, found, tu)) << key << ": \"" << found.str(2) << "\"";
            // Addresses a player writes to are the project's own, not a reserved example domain.
            EXPECT_FALSE(std::regex_search(value, std::regex(R"(@[A-Za-z0-9.-]*\.example)"))) << key;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
