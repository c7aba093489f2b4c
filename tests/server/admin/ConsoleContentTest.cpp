// The console's content pages over real HTTP: challenge records checked member by member and seen by
// another server on the same database, question files imported whole or not at all, the winners'
// reports for operators only, and the bank downloaded while an operator edits it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "ConsoleFixture.h"
#include "server/content/Content.h"

namespace {

using test::ConsoleTest;

// A complete record that the save endpoint accepts as it stands, so a test can spoil or change one
// member and know that the answer is about that member. Each call builds a new value, and changing
// one copy leaves the next call's untouched. The member types matter: Id is digits in a string,
// while CoolDownDesafioMinutos must be a JSON number, so the text "720" is refused.
nlohmann::json Challenge() {
    return {{"Nombre", "Desafío de prueba"},
            {"Id", "201"},
            {"CoolDownDesafioMinutos", 720},
            {"PuntosBasicos", 100},
            {"DesafioFinaliza", "si"},
            {"HoraDeFinalizacion", 22},
            {"BonusRacha", 10},
            {"BonusTiempo", 5},
            {"Prendido", "si"},
            {"DescripcionDesafio", "Diez preguntas de geografía."},
            {"RecompensaTickets", 2},
            {"Priority", 1},
            {"PreguntasAResponder", 10},
            {"TiempoParaResponder", 15},
            {"LinkIconoDesafio", "{{BASE_URL}}/pictures/banner.png"},
            {"LinkImagenMarca", "{{BASE_URL}}/pictures/banner.png"},
            {"LinkImagenAdentroDesafio", "{{BASE_URL}}/pictures/banner.svg"},
            {"LinkImagenFinalDelDesafio", "https://marca.example/final.png"},
            {"TieneLeaderboard", true},
            {"PreguntasServer", true},
            {"LinkVideo", "{{BASE_URL}}/videos/clip.mp4"},
            {"esLinkWeb", "si"},
            {"LinkWeb", "https://marca.example/promo"},
            {"TextoBotonWeb", "Conocé la marca y ganá {tickets}"},
            {"ImagenBotonWeb", "{{BASE_URL}}/pictures/banner.png"},
            {"CallToAction", ""},
            {"RecompensaBotonWeb", 1},
            {"Categorias", {"geografia"}}};
}

// Reads the stored text straight from the server's content, not through the console, so it shows
// what was really saved. An absent key gives an empty string, which lets the tests compare with ""
// to prove that no challenge was ever stored.
std::string StoredChallenges(test::TestServer& server) {
    const auto data = server.context().content().TitleData("");
    const auto it = data.find("DesafiosDisponibles");
    return it == data.end() ? "" : it->second;
}

// The order of the steps carries the test. The refusals run while no challenge is stored, so any
// write by them would show. The second server then reads the content before the first save, and
// only after that come the adds and edits it has to notice.
TEST_F(ConsoleTest, AChallengeIsCheckedMemberByMemberAndReachesAnotherServerOnTheDatabase) {
    struct Case {
        const char* member;
        nlohmann::json value;  // null: the member left out
        // A fragment of the expected message, enough to tell which rule refused the record without
        // fixing the whole wording.
        const char* fault;
    };
    // Each row breaks one rule, often just past its limit: hour 24 where 23 is the last, 0
    // questions where 1 is the least. The cooldown limit of 366 days is 366 * 1440 = 527040
    // minutes, so 600000 is over it. A link must name a file that exists and suits its member, so
    // an existing video is still refused as a picture. An empty required link counts as missing,
    // and a date inside the name must be a real day.
    const Case cases[] = {
        {"LinkImagenMarca", "{{BASE_URL}}/pictures/no-such-picture.png", "does not have"},
        {"LinkIconoDesafio", "", "is missing"},
        {"ImagenBotonWeb", "", "is missing"},
        {"LinkImagenAdentroDesafio", "{{BASE_URL}}/videos/clip.mp4", "not a video"},
        {"LinkImagenAdentroDesafio", "{{BASE_URL}}/pictures/banner.mp4", "does not have"},
        {"LinkVideo", "{{BASE_URL}}/videos/none.mp4", "does not have"},
        {"LinkWeb", "marca.example", "is no link"},
        {"CoolDownDesafioMinutos", -5, "366 days"},
        {"CoolDownDesafioMinutos", 600000, "366 days"},
        {"CoolDownDesafioMinutos", 1.5, "whole number"},
        {"CoolDownDesafioMinutos", "720", "whole number"},
        {"HoraDeFinalizacion", 24, "from 0 to 23"},
        {"Nombre", "Desafío del 31/02/2026", "no day"},
        {"Id", "2a", "whole number"},
        {"Prendido", "quizá", "\"si\" or \"no\""},
        {"TieneLeaderboard", "si", "true or false"},
        {"PreguntasAResponder", 0, "from 1 to 100"},
        {"Categorias", {"Astrología"}, "no category"},
        {"DescripcionDesafio", nullptr, "is missing"},
    };
    // Every round starts from a fresh valid record, so no fault is carried over from the case
    // before and the message can only be about this one.
    for (const auto& c : cases) {
        nlohmann::json record = Challenge();
        if (c.value.is_null())
            record.erase(c.member);
        else
            record[c.member] = c.value;
        const auto reply = Post("challenges/save", {{"challenge", record}}, csrf_);
        EXPECT_EQ(reply.status, 400) << c.member << " " << c.value;
        const std::string message = reply.body["error"].value("message", "");
        // The space after the name makes the match end where the member's name ends, so a longer
        // name that merely begins with it does not pass.
        EXPECT_NE(message.find(std::string(c.member) + " "), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        // Checked after each refusal, not once at the end, so a case that stored something is
        // named in the failure.
        EXPECT_EQ(StoredChallenges(server_), "") << c.member;
    }

    // Another server on the same database, as behind the balancer: it reads the content revision.
    server::TriviaServerOptions options;
    // The same database path is what joins the two servers; they share no objects. The assets
    // directory is the same too, so both have the same pictures and videos.
    options.dbPath = server_.dbLocation();
    options.assetsDir = (server_.dir() / "assets").string();
    options.quiet = true;
    server::TriviaServer other(options);
    // This read comes before any save on purpose. Whatever the second server keeps from it lacks
    // the challenges, so finding them later proves that it noticed the change and not merely that
    // it loaded the content late.
    ASSERT_EQ(other.context().content().TitleData("").count("DesafiosDisponibles"), 0u);

    const auto added = Post("challenges/save", {{"challenge", Challenge()}}, csrf_);
    ASSERT_EQ(added.status, 200) << added.body;
    // A different name with the Id still 201 is refused, so the Id alone makes a duplicate. With
    // 202 the same record is accepted and becomes the second item.
    nlohmann::json second = Challenge();
    second["Nombre"] = "Otro desafío";
    EXPECT_EQ(Post("challenges/save", {{"challenge", second}}, csrf_).status, 400) << "the same Id twice";
    second["Id"] = "202";
    ASSERT_EQ(Post("challenges/save", {{"challenge", second}}, csrf_).status, 200);
    nlohmann::json edited = Challenge();
    edited["CoolDownDesafioMinutos"] = 60;
    // Pasted from the game with this server's address: stored portable, as the placeholder.
    edited["LinkImagenMarca"] = server_.baseUrl() + "/pictures/banner.png";
    // The member "replaces" turns an add into an edit of the record with that Id, which is why Id
    // 201 is no duplicate here. The edited record keeps its place in the list, as the checks on
    // Items[0] and Items[1] below rely on.
    ASSERT_EQ(Post("challenges/save", {{"challenge", edited}, {"replaces", "201"}}, csrf_).status, 200);
    EXPECT_EQ(StoredChallenges(server_).find(server_.baseUrl()), std::string::npos);
    // No stored challenge has the Id 999, so there is nothing to replace. That is answered as a
    // conflict, 409, and the record is not added as a new one.
    EXPECT_EQ(Post("challenges/save", {{"challenge", edited}, {"replaces", "999"}}, csrf_).status, 409);

    nlohmann::json seen;
    // Polls because the other server takes up the change in its own time: 50 tries with 50 ms
    // between them give it about 2.5 seconds before the test fails.
    for (int i = 0; i < 50 && seen.is_null(); ++i) {
        const auto data = other.context().content().TitleData("");
        if (data.count("DesafiosDisponibles")) {
            const auto value = nlohmann::json::parse(data.at("DesafiosDisponibles"));
            // Both conditions are needed to recognise the final state. One item means only the
            // first add was seen, and two items with a cooldown of 720 mean the edit was not seen
            // yet.
            if (value["Items"].size() == 2 && value["Items"][0]["CoolDownDesafioMinutos"] == 60) seen = value;
        }
        if (seen.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(seen.is_null()) << "the other server never saw the edit";
    EXPECT_EQ(seen["Items"][1]["Nombre"], "Otro desafío");

    // The other keys: JSON whose records the client can decode.
    EXPECT_EQ(Post("titledata/save", {{"key", "ServerStatus"}, {"value", "{\"Items\": ["}}, csrf_).status,
              400);
    // Well-formed JSON is not enough: Status is a number here, while the accepted record below has
    // text.
    EXPECT_EQ(
        Post("titledata/save", {{"key", "ServerStatus"}, {"value", R"({"Items":[{"Status":1}]})"}}, csrf_)
            .status,
        400);
    // The record's member stands at the top level without the Items array around it, and that is
    // refused as well.
    EXPECT_EQ(
        Post("titledata/save", {{"key", "ServerStatus"}, {"value", R"({"Status":"Off"})"}}, csrf_).status,
        400);
    ASSERT_EQ(Post("titledata/save",
                   {{"key", "ServerStatus"},
                    {"value", R"({"Items":[{"Status":"Off","Message":"Volvemos pronto"}]})"}},
                   csrf_)
                  .status,
              200);
    // The value is kept exactly as it was sent, character for character, not parsed and written
    // out again in another form.
    EXPECT_EQ(server_.context().content().TitleData("").at("ServerStatus"),
              R"({"Items":[{"Status":"Off","Message":"Volvemos pronto"}]})");

    auto tx = server_.context().store().Begin(server::TxMode::Read);
    // Four entries: challenges 201 and 202 added, 201 edited, and one title data value set. The
    // many refused requests above leave no entry under these actions, or the count would be
    // higher.
    EXPECT_EQ(tx->QueryOne("SELECT COUNT(*) FROM operator_audit WHERE action IN ('challenge.add', "
                           "'challenge.edit', 'titledata.set')")
                  ->Int(0),
              4);
}

// The same file of 500 questions is first sent with one record spoilt at a time and then whole.
// The count of the bank and the text of question 3 tell whether any part of a refused file got in.
TEST_F(ConsoleTest, AnImportTakesAllItsRecordsOrNoneAndNamesTheBadOne) {
    nlohmann::json file = nlohmann::json::array();
    // The text numbers start at 1001 so that an imported question can be told from the bank's own.
    // Record i has the ID imp-i and the text of question 1000 + i.
    for (int i = 1; i <= 500; ++i) {
        auto record = test::FixtureQuestion(1000 + i);
        record["ID"] = "imp-" + std::to_string(i);
        file.push_back(record);
    }
    // Index 2 is the record made with i = 3, so its text is that of question 1003. Taking over ID
    // 3 makes it a replacement, and the bank's size does not grow by it.
    file[2]["ID"] = "3";  // replaces a question of the bank
    const size_t before = server_.context().content().QuestionCount();
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        const char* fault;
    };
    // Messages count from 1 while the array counts from 0, so spoiling f[316] must name question
    // 317. Spoiling the last record, f[499], shows that the 499 good ones before it are not kept
    // either. Setting f[9] to imp-9 repeats the ID of f[8].
    const Case cases[] = {
        {"a member missing", [](nlohmann::json& f) { f[316].erase("right"); }, "question 317 (ID imp-317)"},
        {"two answers alike", [](nlohmann::json& f) { f[499]["wrong"] = f[499]["right"]; }, "question 500"},
        {"an ID twice", [](nlohmann::json& f) { f[9]["ID"] = "imp-9"; }, "appears twice"},
        {"not a record", [](nlohmann::json& f) { f[41] = "texto"; }, "question 42 is not an object"},
    };
    for (const auto& c : cases) {
        nlohmann::json spoilt = file;
        c.spoil(spoilt);
        const auto reply = Post("questions/import", {{"name", "lote.json"}, {"file", spoilt}}, csrf_);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_NE(reply.body["error"].value("message", "").find(c.fault), std::string::npos) << reply.body;
        EXPECT_EQ(server_.context().content().QuestionCount(), before) << c.name;
    }
    // The replacement in the file was valid in every refused import, yet question 3 still has its
    // old text.
    EXPECT_EQ(Served("3")["question"], "¿Pregunta número 3?");

    // Here the questions are wrapped in an object under "questions", while the refused files were
    // bare arrays; the endpoint reads both shapes.
    const auto reply =
        Post("questions/import", {{"name", "lote.json"}, {"file", {{"questions", file}}}}, csrf_);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body["imported"], 500);
    EXPECT_EQ(reply.body["replaced"], 1);
    // Of the 500 records one replaced question 3, so the bank grows by 499.
    EXPECT_EQ(server_.context().content().QuestionCount(), before + 499);
    EXPECT_EQ(Served("3")["question"], "¿Pregunta número 1003?");
}

TEST_F(ConsoleTest, WinnersReportsAreForOperatorsOnlyAndTheirCsvDefusesFormulas) {
    {
        // The rows are written directly to the database. The report points at account 1, so the
        // account inserted here has to be the first one. The block closes the transaction before
        // the requests below, and without the commit they would find no report.
        auto tx = server_.context().store().Begin(server::TxMode::Write);
        tx->Execute(
            "INSERT INTO accounts (email, email_key, password_hash, full_name, phone_number, genre, dni, "
            "birthday, province, created_ms) VALUES ('ana@correo.example', 'ana@correo.example', 'x', "
            "'=HYPERLINK(\"https://robo.example\")', 1155550000, 'Mujer', 30111222, '1990-05-04', "
            "'Córdoba, Argentina', 0)");
        tx->Execute(
            "INSERT INTO winner_reports (account_id, player_public_id, item_instance_id, challenge_date, "
            "reported_ms) VALUES (1, 'ABC123', 'inst-1', '2026-03-05', 0)");
        tx->Commit();
    }
    // Without the cookie both forms are refused, and the body is searched for the identity number
    // so that a 401 carrying the data would still fail.
    for (const char* path : {"winners", "winners.csv"}) {
        const auto refused = Get(path, false);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << path;
        EXPECT_EQ(refused->body.find("30111222"), std::string::npos) << path;
    }
    const auto listed = Get("winners");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->status, 200);
    EXPECT_EQ(listed->get_header_value("Cache-Control"), "no-store");
    const auto reports = nlohmann::json::parse(listed->body)["reports"];
    ASSERT_EQ(reports.size(), 1u);
    // The number was inserted as an integer but is listed as text.
    EXPECT_EQ(reports[0]["DNI"], "30111222");
    EXPECT_EQ(reports[0]["province"], "Córdoba, Argentina");

    const auto csv = Get("winners.csv");
    ASSERT_TRUE(csv);
    ASSERT_EQ(csv->status, 200);
    EXPECT_EQ(csv->get_header_value("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(csv->get_header_value("Cache-Control"), "no-store");
    // The name begins with an equals sign, so it gets a leading apostrophe that makes a
    // spreadsheet show it as text. It also holds quotes, so the field is quoted and each inner
    // quote doubled. The province is quoted for its comma. Lines end in CRLF, and a report time of
    // 0 ms prints as the start of 1970.
    EXPECT_EQ(csv->body,
              "reported,playerId,challengeDate,itemInstance,email,fullName,DNI,phoneNumber,birthday,genre,"
              "province\r\n"
              "1970-01-01 00:00:00 UTC,ABC123,2026-03-05,inst-1,ana@correo.example,"
              "\"'=HYPERLINK(\"\"https://robo.example\"\")\",30111222,1155550000,1990-05-04,Mujer,"
              "\"Córdoba, Argentina\"\r\n");
    auto tx = server_.context().store().Begin(server::TxMode::Read);
    // Only the successful CSV download is recorded under this action; the refused attempt and the
    // JSON listing are not.
    EXPECT_EQ(tx->QueryOne("SELECT COUNT(*) FROM operator_audit WHERE action = 'winners.export'")->Int(0), 1);
}

TEST_F(ConsoleTest, LiveFiguresCountTheFrontsRefusalsAndFailuresOfThisHour) {
    // The figures are running counts, so the test compares two readings and does not expect
    // absolute values. The last of the 24 entries is the current hour.
    const auto first = nlohmann::json::parse(Get("figures")->body);
    const auto before = first["answersByHour"].back();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server_.Get("/no/such/path").status, 404);
    const auto figures = nlohmann::json::parse(Get("figures")->body);
    ASSERT_EQ(figures["answersByHour"].size(), 24u);
    // If the hour changed between the readings, the last entries belong to different hours and
    // their difference means nothing.
    if (figures["firstHourMs"] != first["firstHourMs"]) GTEST_SKIP() << "the hour turned meanwhile";
    const auto hour = figures["answersByHour"].back();
    EXPECT_EQ(hour["clientErrors"].get<int>() - before["clientErrors"].get<int>(), 3);
    // Three refused paths plus the first figures request make 4. A figures request is not yet
    // counted in its own answer, so the second one is missing from the sum.
    EXPECT_EQ(hour["answers"].get<int>() - before["answers"].get<int>(), 4);  // and the first figures
    EXPECT_EQ(hour["serverErrors"], before["serverErrors"]);
}

// Unpacks a whole gzip body. A body that is cut short or damaged gives a marker text that is not
// JSON, so the caller's parse fails on it.
std::string Gunzip(const std::string& data) {
    z_stream stream{};
    // Adding 16 to the window bits tells zlib to expect a gzip header and trailer and not the zlib
    // format.
    EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[1 << 16];
    int status = Z_OK;
    // Runs until inflate reports something other than progress: Z_STREAM_END when the data is
    // complete, or an error. Input that stops early ends the loop too, since inflate returns
    // Z_BUF_ERROR once it can neither read nor write.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // Only the part of the buffer that inflate filled is appended; avail_out is what it left
        // unused.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : "(torn gzip)";
}

// Pages are cut from one snapshot of the bank, tagged by their bytes and compressed per text: a client
// downloading while an operator saves gets the page of the old bank or of the new, whole, and a tag
// always names the same bytes.
TEST_F(ConsoleTest, ADownloadDuringAnEditGetsTheOldOrTheNewQuestionNeverATornPage) {
    const nlohmann::json original = Served("1");
    // Questions 2 to 5 are never edited, so they must be identical on every page, whichever
    // version of the bank it came from.
    std::vector<nlohmann::json> others;
    for (int i = 2; i <= 5; ++i) others.push_back(Served(std::to_string(i)));
    // The only three texts that question 1 may show: the original and the two that the editor
    // alternates between.
    std::set<std::string> texts = {original["question"]};
    for (int i = 0; i < 2; ++i) texts.insert("¿Texto editado número " + std::to_string(i) + "?");
    std::atomic<bool> editing{true};
    std::thread editor([&] {
        // Even rounds write text 0 and odd rounds text 1. Each save therefore changes the bank,
        // while earlier page contents keep coming back for the check of tags against bytes.
        for (int i = 0; i < 40; ++i) {
            nlohmann::json record = original;
            record["question"] = "¿Texto editado número " + std::to_string(i % 2) + "?";
            EXPECT_EQ(Save(record).status, 200);
        }
        editing = false;
    });
    // Guards bodyOfTag, which both download threads fill; the counters are atomic and need no
    // lock.
    std::mutex mutex;
    std::map<std::string, std::string> bodyOfTag;
    std::atomic<int> pages{0}, revalidated{0};
    const auto download = [&](bool gzip) {
        httplib::Client client("127.0.0.1", server_.server().port());
        client.set_decompress(false);  // the raw bytes, to see what each coding carries
        std::string lastTag;
        while (editing || pages < 20) {
            httplib::Headers headers;
            if (gzip) headers.emplace("Accept-Encoding", "gzip");
            if (!lastTag.empty() && pages % 3 == 0) headers.emplace("If-None-Match", lastTag);
            const auto reply = client.Get("/public/questions?limit=5&page=1", headers);
            ASSERT_TRUE(reply);
            if (reply->status == 304) {
                ++revalidated;
                continue;
            }
            ASSERT_EQ(reply->status, 200);
            // Both codings are reduced to the plain text before comparing, so a tag seen by both
            // threads must stand for the same page.
            const std::string body =
                reply->get_header_value("Content-Encoding") == "gzip" ? Gunzip(reply->body) : reply->body;
            // Parsing with exceptions off turns a broken page into a discarded value, which the
            // next line reports with the body; an exception leaving the thread would end the whole
            // process.
            const auto page = nlohmann::json::parse(body, nullptr, false);
            ASSERT_FALSE(page.is_discarded()) << body;
            ASSERT_EQ(page["questions"].size(), 5u);
            EXPECT_TRUE(texts.count(page["questions"][0]["question"])) << page["questions"][0];
            for (size_t i = 1; i < 5; ++i) EXPECT_EQ(page["questions"][i], others[i - 1]);
            lastTag = reply->get_header_value("ETag");
            std::lock_guard lock(mutex);
            // emplace keeps the first body stored under a tag and returns it, so a later page with
            // that tag is compared with the first one ever seen.
            auto [it, fresh] = bodyOfTag.emplace(lastTag, body);
            EXPECT_EQ(it->second, body) << "one tag, two texts";
            ++pages;
        }
    };
    std::thread plain(download, false), compressed(download, true);
    // All three threads use local variables of this test by reference, so they must be joined
    // before it returns.
    plain.join();
    compressed.join();
    editor.join();
    // With a single tag every page came from one state of the bank, and the checks above would
    // have proved nothing about edits.
    EXPECT_GE(bodyOfTag.size(), 2u) << "the downloads never met an edit";
}

}  // namespace
