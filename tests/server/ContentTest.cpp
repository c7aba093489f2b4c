/*
 * Checks how the server's content behaves: paging through the question bank, all-or-nothing
 * imports, title data and the start-up seed. Each test starts its own TestServer, whose argument
 * is the number of fixture questions in the bank. Changes go in through imports, title data writes
 * or the seed, and are read back as the JSON that clients get or through the content's own
 * getters. Two tests also reach beneath the content object: one writes through a second store on
 * the same database, the other deletes the record of what was seeded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "server/content/Content.h"
#include "server/http/ApiError.h"
#include "server/store/SqliteStore.h"
#include "support/TestServer.h"

namespace {

// Parses the serialized page so that tests can look into its fields. The result of QuestionPage is
// dereferenced unchecked, so it must hold a value.
nlohmann::json Page(server::Content& content, int64_t limit, int64_t page) {
    return nlohmann::json::parse(*content.QuestionPage(limit, page));
}

TEST(Content, PagesOfEveryLimitCoverTheBankWithoutGapsOrRepeats) {
    test::TestServer server(23);
    auto& content = server.context().content();
    // The limits sit around the bank size of 23: single records, uneven last pages, one record
    // short of everything, an exact fit and far more than there is.
    for (int64_t limit : {1, 5, 10, 22, 23, 10000}) {
        std::vector<std::string> ids;
        const auto first = Page(content, limit, 1);
        const int64_t pages = first["totalPages"];
        // Division rounded up: limit 10 gives 32 / 10 = 3 pages, limit 22 gives 44 / 22 = 2 and
        // limit 23 gives 45 / 23 = 1.
        EXPECT_EQ(pages, (23 + limit - 1) / limit) << limit;
        for (int64_t p = 1; p <= pages; ++p) {
            const auto page = Page(content, limit, p);
            for (const auto& q : page["questions"]) ids.push_back(q["ID"]);
        }
        ASSERT_EQ(ids.size(), 23u) << limit;
        // The two counts work together: 23 ids in total and 23 different ones mean that no record
        // is missing and none comes twice.
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 23u) << limit;
        // Asking past the last page gives an empty list and not an error.
        EXPECT_TRUE(Page(content, limit, pages + 1)["questions"].empty()) << limit;
    }
}

TEST(Content, PageLinksPointAtTheNeighboursAndTheLimitIsCapped) {
    test::TestServer server(23);
    auto& content = server.context().content();
    const auto middle = Page(content, 10, 2);
    EXPECT_EQ(middle["currentPage"], 2);
    EXPECT_EQ(middle["total"], 23);
    // Links are relative and carry the limit along, so following them keeps the page size. At the
    // first and last page the missing neighbour is an empty string.
    EXPECT_EQ(middle["nextPage"], "public/questions?limit=10&page=3");
    EXPECT_EQ(middle["prevPage"], "public/questions?limit=10&page=1");
    EXPECT_EQ(Page(content, 10, 3)["nextPage"], "");
    EXPECT_EQ(Page(content, 10, 1)["prevPage"], "");
    EXPECT_EQ(Page(content, 50000, 1)["nextPage"], "");
    EXPECT_EQ(Page(content, 50000, 1)["totalPages"], 1);
}

TEST(Content, AnImportWithOneBadRecordImportsNothing) {
    test::TestServer server(3);
    auto& content = server.context().content();
    // Three ways to be invalid: no right answer, wrong answers equal to the right one, and a
    // question that is not text.
    auto noAnswer = test::FixtureQuestion(9);
    noAnswer.erase("right");
    auto sameAnswers = test::FixtureQuestion(10);
    sameAnswers["wrong"] = sameAnswers["right"];
    auto numberQuestion = test::FixtureQuestion(11);
    numberQuestion["question"] = 5;
    for (const auto& bad : {noAnswer, sameAnswers, numberQuestion}) {
        // The good record comes first, so an import that stopped at the bad one without undoing
        // its work would leave question 8 behind and the final count would be 4.
        const nlohmann::json batch = nlohmann::json::array({test::FixtureQuestion(8), bad});
        EXPECT_THROW((void)content.ImportQuestions(batch), server::ApiError) << bad.dump();
    }
    // An id may repeat one already in the bank, which replaces it, but not another in the same
    // batch.
    const nlohmann::json twice = nlohmann::json::array({test::FixtureQuestion(8), test::FixtureQuestion(8)});
    EXPECT_THROW((void)content.ImportQuestions(twice), server::ApiError);
    EXPECT_EQ(content.QuestionCount(), 3u);
}

// Also covers the second accepted shape, an object with a questions list, where the other tests
// pass a bare array.
TEST(Content, AnImportReplacesRecordsByIdAndAppendsTheRest) {
    test::TestServer server(3);
    auto& content = server.context().content();
    auto changed = test::FixtureQuestion(2);
    changed["question"] = "¿Cambiada?";
    (void)content.ImportQuestions({{"questions", {changed, test::FixtureQuestion(4)}}});
    const auto page = Page(content, 10, 1)["questions"];
    ASSERT_EQ(page.size(), 4u);
    // Record 2 keeps its place at index 1 when it is replaced, and the new record 4 goes to the
    // end.
    EXPECT_EQ(page[1]["question"], "¿Cambiada?");
    EXPECT_EQ(page[3]["ID"], "4");
}

TEST(Content, AWriteByAnotherProcessOnTheDatabaseIsServedSoonAfter) {
    test::TestServer server(3);
    const std::string before = *server.context().content().TitleDataReply(server.baseUrl());
    {
        // What the content sub-commands do: their own store and content over the same file.
        auto store = server::TriviaServer::OpenStore(server.dbLocation());
        server::Content other(*store, [] { return int64_t{0}; });
        other.SetTitleData("ServerStatus", R"({"Items":[{"Status":"Off","Message":"Mantenimiento"}]})");
        (void)other.ImportQuestions(nlohmann::json::array({test::FixtureQuestion(7)}));
    }
    // The running server notices outside changes by a check made at intervals, so the test waits
    // one interval plus a margin of 20 ms. Without the wait it could still be given the old
    // content.
    std::this_thread::sleep_for(std::chrono::milliseconds(server::Content::kRevisionCheckMs + 20));
    const auto data =
        nlohmann::json::parse(*server.context().content().TitleDataReply(server.baseUrl()))["data"];
    EXPECT_NE(data["ServerStatus"].get<std::string>().find("Off"), std::string::npos);
    // The three fixture questions plus number 7 from the other store.
    EXPECT_EQ(server.context().content().QuestionCount(), 4u);
}

TEST(Content, TitleDataServesTheBaseUrlInPlaceOfThePlaceholder) {
    test::TestServer server(1);
    const auto data =
        nlohmann::json::parse(*server.context().content().TitleDataReply(server.baseUrl()))["data"];
    const std::string banner = data["Banner"];
    // Finding the real address is not enough, since a second placeholder could remain; the next
    // check rules that out.
    EXPECT_NE(banner.find(server.baseUrl() + "/pictures/banner.png"), std::string::npos);
    EXPECT_EQ(banner.find("{{BASE_URL}}"), std::string::npos);
}

TEST(Content, TitleDataKeysAreChecked) {
    test::TestServer server(1);
    auto& content = server.context().content();
    // An empty key, a space, path characters and letters outside ASCII are each refused.
    for (const char* key : {"", "con espacio", "../x", "ñandú"}) {
        EXPECT_THROW(content.SetTitleData(key, "{}"), server::ApiError) << key;
    }
    // Here the key is fine and the value is at fault: C3 opens a two-byte UTF-8 sequence, but 28
    // cannot continue it.
    EXPECT_THROW(content.SetTitleData("Ok", std::string("\xC3\x28")), server::ApiError);
}

}  // namespace

// The start-up seed against a database that already holds content: what the store lacks is added,
// what still holds the last seed's text takes the shipped one, and an operator's change is kept. A
// database seeded by a version that kept no record of its seed keeps whatever differs.
TEST(Content, TheSeedAddsWhatIsMissingAndNeverUndoesAnOperatorsChange) {
    test::TestServer server(3);
    auto& content = server.context().content();
    const auto assets = server.dir() / "assets";
    // Plays the release of a new version: rewrites the shipped files and runs the seed over them.
    // An empty text keeps the fixture's own wording for that id.
    const auto ship = [&](const std::map<int, std::string>& texts, const std::string& status) {
        nlohmann::json bank = nlohmann::json::array();
        for (const auto& [id, text] : texts) {
            auto record = test::FixtureQuestion(id);
            if (!text.empty()) record["question"] = text;
            bank.push_back(record);
        }
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the seed reads them.
        std::ofstream(assets / "questions" / "fixture.json") << bank.dump();
        std::ofstream(assets / "title-data" / "ServerStatus.json")
            << R"({"Items":[{"Status":")" << status << R"(","Message":""}]})";
        std::ofstream(assets / "title-data" / "Terms.json") << R"({"Items":[{"Terminos":"Términos"}]})";
        (void)content.SeedFromAssets(assets.string());
    };
    const auto question = [&](const std::string& id) -> std::string {
        const auto page = nlohmann::json::parse(*content.QuestionPage(100, 1));
        for (const auto& q : page["questions"])
            if (q["ID"] == id) return q["question"];
        // A marker no question uses, so a missing record cannot be taken for one with an empty
        // text.
        return "(absent)";
    };
    const auto status = [&] {
        return nlohmann::json::parse(content.TitleData("").at("ServerStatus"))["Items"][0]["Status"];
    };

    // The operator's changes are made before the new version ships: question 2 gets another
    // wording and Banner an empty list.
    auto edited = test::FixtureQuestion(2);
    edited["question"] = "¿Corregida por el operador?";
    (void)content.ImportQuestions(nlohmann::json::array({edited}));
    content.SetTitleData("Banner", R"({"Items":[]})");
    // Question 1 is untouched and takes the new text, 2 was edited and stays, 3 is the same on
    // both sides, and 4 and 5 are added, which makes five.
    ship({{1, "¿Nueva 1?"}, {2, "¿Nueva 2?"}, {3, ""}, {4, ""}, {5, ""}}, "Maintenance");
    EXPECT_EQ(question("1"), "¿Nueva 1?");  // as seeded until now: takes the shipped text
    EXPECT_EQ(question("2"), "¿Corregida por el operador?");
    EXPECT_EQ(question("5"), "¿Pregunta número 5?");
    EXPECT_EQ(content.QuestionCount(), 5u);
    EXPECT_EQ(status(), "Maintenance");
    EXPECT_EQ(content.TitleData("").at("Banner"), R"({"Items":[]})");
    EXPECT_EQ(content.TitleData("").count("Terms"), 1u);

    // As a database of the version before: no record of what was seeded.
    {
        auto tx = server.context().store().Begin(server::TxMode::Write);
        // Without these rows the seed cannot tell an old shipped text from an operator's edit.
        tx->Execute("DELETE FROM content_seeds");
        tx->Commit();
    }
    ship({{1, "¿Otra 1?"}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}}, "Closed");
    // The store holds the text of the first shipment and the files now say something else. With no
    // record to compare against, the difference is kept, while question 6 is simply missing and
    // gets added.
    EXPECT_EQ(question("1"), "¿Nueva 1?");
    EXPECT_EQ(question("6"), "¿Pregunta número 6?");
    EXPECT_EQ(status(), "Maintenance");
    // What equals the shipped text is known as seeded from now on, and follows the next version.
    ship({{1, "¿Otra 1?"}, {2, ""}, {3, "¿Nueva 3?"}, {4, ""}, {5, ""}, {6, ""}}, "Closed");
    // Question 3 matched the shipped text in the previous run and was recorded then, so this
    // change reaches it; question 2 did not match and still keeps the operator's wording.
    EXPECT_EQ(question("3"), "¿Nueva 3?");
    EXPECT_EQ(question("2"), "¿Corregida por el operador?");
    EXPECT_EQ(content.QuestionCount(), 6u);
}
