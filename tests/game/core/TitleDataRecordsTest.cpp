/*
 * Pins down the JSON form of the game's title data records and how they behave once decoded. One
 * test encodes default records and compares their member names, and two others decode sample text
 * with missing, unknown, null or differently typed values. The last test copies a decoded kind of
 * record into a shared challenge object and checks where each value ends up.
 */
#include <gtest/gtest.h>

#include "engine/json/JsonHelper.h"
#include "game/core/About.h"
#include "game/core/BannerInfo.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/Challenges.h"
#include "game/core/GameVersion.h"
#include "game/core/QuestionsSerializable.h"
#include "game/core/ResetTimeInfo.h"
#include "game/core/ServerStatusTrivo.h"
#include "game/core/Terms.h"
#include "game/core/TrivoltaInfo.h"
#include "support/World.h"

using engine::JsonHelper;
using namespace game;

namespace {
// The member names of a record as it encodes itself, in order.
template <class T>
std::vector<std::string> MemberNames() {
    // A default record is encoded and its keys are collected, so no sample data is needed. The
    // order is compared as well, which is why the ordered encoding is used.
    std::vector<std::string> names;
    const auto encoded = JsonHelper::Ordered(T{});
    for (const auto& [key, value] : encoded.items()) names.push_back(key);
    return names;
}
}  // namespace

TEST(TitleDataRecords, DeclareTheirMembersLetterForLetterInOrder) {
    using Names = std::vector<std::string>;
    // These names are the JSON keys, so renaming, adding or moving a member of a record makes this
    // test fail.
    EXPECT_EQ(MemberNames<Challenges>(), (Names{"Nombre",
                                                "Id",
                                                "CoolDownDesafioMinutos",
                                                "PuntosBasicos",
                                                "DesafioFinaliza",
                                                "HoraDeFinalizacion",
                                                "BonusRacha",
                                                "BonusTiempo",
                                                "Prendido",
                                                "DescripcionDesafio",
                                                "RecompensaTickets",
                                                "Priority",
                                                "PreguntasAResponder",
                                                "TiempoParaResponder",
                                                "LinkIconoDesafio",
                                                "LinkImagenMarca",
                                                "LinkImagenAdentroDesafio",
                                                "LinkImagenFinalDelDesafio",
                                                "TieneLeaderboard",
                                                "PreguntasServer",
                                                "LinkVideo",
                                                "esLinkWeb",
                                                "LinkWeb",
                                                "TextoBotonWeb",
                                                "RecompensaBotonWeb",
                                                "ImagenBotonWeb",
                                                "CallToAction",
                                                "Categorias"}));
    EXPECT_EQ(MemberNames<ServerStatusTrivo>(), (Names{"Status", "Message"}));
    EXPECT_EQ(MemberNames<GameVersion>(), (Names{"iOSVersion", "AndroidVersion", "PopupTitle", "PopupDesc"}));
    EXPECT_EQ(MemberNames<Terms>(), (Names{"Terminos"}));
    EXPECT_EQ(MemberNames<About>(), (Names{"Acerca"}));
    EXPECT_EQ(MemberNames<ResetTimeInfo>(),
              (Names{"Desafio", "Dia", "Hora", "Min", "Seg", "TotalDiasHastaElReset"}));
    EXPECT_EQ(MemberNames<BannerInfo>(), (Names{"LinkBanner", "URLBanner"}));
    EXPECT_EQ(MemberNames<TrivoltaInfo>(), (Names{"Descripcion", "Info"}));
    // "worngTwo" is the actual key. The decoding test further down reads the same spelling, so
    // changing it on one side alone would lose the value.
    EXPECT_EQ(MemberNames<Questions>(), (Names{"question", "right", "wrong", "worngTwo", "wrongThree",
                                               "category", "SubTipo", "Dificultad", "ID"}));
    EXPECT_EQ(MemberNames<QuestionsSerializable>(),
              (Names{"total", "totalPages", "currentPage", "nextPage", "prevPage", "questions"}));
}

TEST(TitleDataRecords, AChallengeDecodesWithAnIntegerSecondsValue) {
    test::World world;
    // The list is taken from the "Items" array of the outer object. The sample leaves out many
    // members and adds an unknown one, "Desconocido", and neither may stop the decoding.
    auto list = JsonHelper::FromJson<Challenges>(
        R"({"Items":[{"Nombre":"Mundial","Id":"12","CoolDownDesafioMinutos":60,
        "Prendido":"si","Priority":2,"PreguntasAResponder":10,"TiempoParaResponder":15,"TieneLeaderboard":true,
        "PreguntasServer":false,"LinkVideo":"https://v.example/a.mp4","Desconocido":1}]})");
    ASSERT_EQ(list.size(), 1u);
    const Challenges& c = list[0];
    EXPECT_EQ(c.Nombre, "Mundial");
    EXPECT_EQ(c.Id, "12");
    EXPECT_EQ(c.CoolDownDesafioMinutos, 60);
    // The JSON holds the integer 15 while the member is a floating point number, so the decoder
    // has to convert it.
    EXPECT_FLOAT_EQ(c.TiempoParaResponder, 15.0f);
    EXPECT_TRUE(c.TieneLeaderboard);
    // Members absent from the JSON keep their defaults, here an empty text and 0.
    EXPECT_EQ(c.DescripcionDesafio, "");
    EXPECT_EQ(c.RecompensaTickets, 0);
}

TEST(TitleDataRecords, AQuestionPageDecodesAndAnEmptyCategoryShowsAsCategoria) {
    test::World world;
    // The page has a null nextPage and no prevPage at all, and the second question carries just
    // two of its nine members. The page must decode all the same.
    auto page = JsonHelper::Decode<QuestionsSerializable>(
        R"({"total":2,"totalPages":1,"currentPage":1,"nextPage":null,
        "questions":[{"question":"¿Capital de Perú?","right":"Lima","wrong":"Quito","worngTwo":"Bogotá","wrongThree":"Caracas",
        "category":"Geografía","SubTipo":"capitales","Dificultad":"fácil","ID":"q1"},{"question":"¿2+2?","category":""}]})");
    // Stops the test when decoding failed, before page is dereferenced below.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->total, 2);
    EXPECT_EQ(page->nextPage, "");  // null is no text
    ASSERT_EQ(page->questions.size(), 2u);
    EXPECT_EQ(page->questions[0].worngTwo, "Bogotá");
    EXPECT_EQ(page->questions[0].DisplayCategory(), "Geografía");
    // The second question has an empty category, so the display text falls back to "Categoria"; a
    // filled one is shown unchanged, as the line above checks.
    EXPECT_EQ(page->questions[1].DisplayCategory(), "Categoria");
}

TEST(ChallengeInformation, TwoNamedObjectsThatAChallengeWrites) {
    test::World world;
    // Both accessors hand out references to existing objects, so what SetFrom writes below goes
    // into the shared challenge object and not into a copy.
    auto& trivolta = ChallengeInformation::Trivolta();
    auto& challenge = ChallengeInformation::Challenge();
    EXPECT_EQ(trivolta.name, "Trivolta");
    EXPECT_EQ(trivolta.challengeName, "Trivolta");
    EXPECT_TRUE(trivolta.IsMainGame());
    EXPECT_FALSE(challenge.IsMainGame());

    Challenges c;
    c.Nombre = "Mundial";
    // The id is text in the record and a floating point number in the target, and the fraction
    // shows that it is not cut down to an integer.
    c.Id = "12.5";
    c.RecompensaTickets = 3;
    c.PreguntasAResponder = 8;
    c.TiempoParaResponder = 20;
    c.TieneLeaderboard = true;
    c.PreguntasServer = true;
    c.LinkImagenFinalDelDesafio = "https://i.example/fin.png";
    c.LinkVideo = "https://v.example/v.mp4";
    c.CallToAction = "https://sponsor.example";
    // Set before the copy because SetFrom must leave it alone: the value is still 4 afterwards,
    // although the record has no such member.
    challenge.extraPoints = 4;
    challenge.SetFrom(c);
    EXPECT_FLOAT_EQ(challenge.challengeId, 12.5f);
    EXPECT_EQ(challenge.extraPoints, 4);
    EXPECT_EQ(challenge.ticketReward, 3);
    EXPECT_EQ(challenge.totalQuestions, 8);
    EXPECT_FLOAT_EQ(challenge.questionTime, 20);
    EXPECT_TRUE(challenge.hasLeaderboard);
    EXPECT_TRUE(challenge.questionsFromServer);
    EXPECT_EQ(challenge.challengeName, "Mundial");
    // Of the record's several image links, the texture comes from LinkImagenFinalDelDesafio.
    EXPECT_EQ(challenge.texture, "https://i.example/fin.png");
    EXPECT_EQ(challenge.linkVideo, "https://v.example/v.mp4");
    EXPECT_EQ(challenge.callToAction, "https://sponsor.example");
    // The copy changes challengeName to "Mundial", but the object's own name stays.
    EXPECT_EQ(challenge.name, "Challenge");

    // An id that is not a number gives 0 and a log entry quoting the text. The id was 12.5 before,
    // so the 0 shows that the old value is overwritten and not kept.
    c.Id = "doce";
    challenge.SetFrom(c);
    EXPECT_EQ(challenge.challengeId, 0);
    EXPECT_TRUE(world.LogContains("Challenge id is not a number: doce"));
}
