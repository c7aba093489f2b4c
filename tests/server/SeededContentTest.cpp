// The content a fresh server seeds from the project's own assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "server/core/ServerContext.h"
#include "server/TriviaServer.h"
#include "server/content/Content.h"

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

}  // namespace
