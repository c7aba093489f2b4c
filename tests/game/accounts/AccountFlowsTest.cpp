/*
 * Tests logging in, registering, claiming a prize, refreshing tokens and deleting the account from
 * the screen components down to the exact requests sent. The shared fixture installs fakes for the
 * back end, analytics and account API, loads a small scene and counts the screen manager's hide
 * and show signals. A test queues replies by path, fills the fields, triggers the action and calls
 * `Settle`, which delivers replies and runs frames until the chain of requests is done. It then
 * checks messages, stored tokens, signals and requests, and that secrets stay out of the log. The
 * service registry, the login flag and the platform outlive a single test, so they are set up or
 * put back around each one.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SecureStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/AccountSession.h"
#include "game/accounts/CheckUserLogin.h"
#include "game/accounts/ClaimPriceEndPoint.h"
#include "game/accounts/DeleteAccountSettings.h"
#include "game/accounts/LogInEndPoint.h"
#include "game/accounts/Register.h"
#include "game/accounts/SendInfo.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/tickets/ContextScene.h"
#include "services/Services.h"
#include "support/FakeAccountApi.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/World.h"

using namespace engine;
using game::AccountSession;
using test::FakeAccountApi;

namespace {

// The account flows over a scripted account API and back end, in a scene with the screen manager.
class AccountFlows : public ::testing::Test {
  protected:
    test::FakeGameBackend backend;
    test::FakeAnalytics analytics;
    FakeAccountApi api;
    test::World world;
    int hides = 0;
    int shows = 0;
    ScopedConnection hideCount, showCount;

    // The services are installed before a scene is loaded, because components may use them as soon
    // as they start. The registry holds plain pointers to the fixture's members.
    void SetUp() override {
        backend.signedIn = true;
        services::Services registry;
        registry.gameBackend = &backend;
        registry.analytics = &analytics;
        registry.accountApi = &api;
        services::Services::Install(registry);
        AccountSession::SetLoggedIn(false);
    }
    // The fakes die with the fixture, so the registry must stop pointing at them. Some tests
    // switch to iOS, and that setting would otherwise leak into the next test.
    void TearDown() override {
        services::Services::Install({});
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
    // Builds the context, then `build` under a root object; subscribes the signal counters.
    void Load(const std::function<void(GameObject*)>& build) {
        world.Load([&](Scene&) {
            test::BuildContext();
            build(GameObject::Create("Pantalla"));
        });
        // The manager is looked up after the load, once the context exists. Signals raised during
        // the load itself are therefore not counted.
        auto* manager = game::Singleton::Instance()->UIManager();
        hideCount = manager->onHideObj.Connect([this] { ++hides; });
        showCount = manager->onShowObj.Connect([this] { ++shows; });
    }
    // Answers what is in flight and runs a frame, a few times over.
    void Settle(int rounds = 4) {
        // Each reply may cause another request on a later frame, so a chain needs several rounds.
        // A claim with an expired token takes a report, a refresh and a second report, which is
        // why those tests ask for more than four.
        for (int i = 0; i < rounds; ++i) {
            api.Deliver();
            world.Frames(1);
        }
    }
    static InputField* Field(GameObject* parent, const std::string& name) {
        auto* object = GameObject::Create(name, parent->transform());
        object->AddComponent<Image>();
        return object->AddComponent<InputField>();
    }
    static Text* Message(GameObject* parent, const std::string& name) {
        return GameObject::Create(name, parent->transform())->AddComponent<Text>();
    }
    // Finds the text anywhere in any log line. The tests use it mostly to prove that a token,
    // password or personal detail is absent.
    [[nodiscard]] bool LogMentions(const std::string& text) const {
        for (const auto& line : world.log())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

class LogInScreen : public AccountFlows {
  protected:
    game::LogInEndPoint* login = nullptr;
    int successes = 0, failures = 0;

    void Build() {
        Load([this](GameObject* root) {
            login = root->AddComponent<game::LogInEndPoint>();
            login->inputFieldEmail = Field(root, "E-mail");
            login->inputFieldPassWord = Field(root, "Contraseña");
            login->invalidEmail = Message(root, "Mensaje E-mail");
            login->invalidPassowordOne = Message(root, "Mensaje Contraseña");
            login->inputError = {Color::FromHex(0xFF0000)};
            login->logInSuccessful.AddPersistent([this] { ++successes; });
            login->logInFail.AddPersistent([this] { ++failures; });
        });
        // Lets the components have their first frame before a test uses them.
        world.Frames(1);
    }
    // Cleans before it fills, so a message from the previous attempt cannot satisfy or spoil the
    // next check, and the typed values survive whatever the cleaning resets.
    void Type(const std::string& email, const std::string& password) {
        login->CleanTexts();
        login->inputFieldEmail->SetText(email);
        login->inputFieldPassWord->SetText(password);
    }
};

TEST_F(LogInScreen, BadFieldsShowTheirMessagesAndSendNothing) {
    Build();
    const struct {
        const char* email;
        const char* password;
        const char* emailMessage;
        const char* passwordMessage;
    } cases[] = {
        {"", "", "Debe completar este campo", "Debe completar este campo"},
        {"ana@example", "clave", "Mail inválido", ""},
        {" ana@example.com", "clave", "Mail inválido", ""},
        {"ana gomez@example.com", "clave", "Mail inválido", ""},
        {"ana@@example.com", "clave", "Mail inválido", ""},
        {"ana@example.com", "", "", "Debe completar este campo"},
    };
    // The order of the cases matters: the first leaves a message on both fields, and the second
    // expects none on the password, so a message that is not cleared shows up. The bad addresses
    // lack a dot in the domain, hold a space or have two at signs.
    for (const auto& c : cases) {
        Type(c.email, c.password);
        login->LogIn();
        EXPECT_EQ(login->invalidEmail->text(), c.emailMessage) << c.email;
        EXPECT_EQ(login->invalidPassowordOne->text(), c.passwordMessage) << c.email;
    }
    EXPECT_TRUE(api.requests.empty());
}

TEST_F(LogInScreen, ASuccessStoresBothTokensSignalsOnceAndWritesTheEmail) {
    Build();
    api.replies["public/login"].push_back(FakeAccountApi::Tokens("acceso-1", "refresco-1"));
    Type("Ana@Example.com", "secreto123");
    login->LogIn();
    Settle();
    ASSERT_EQ(api.Count("public/login"), 1u);
    // Compares the raw body, which pins the order of the keys and shows that the email is sent
    // with the capitals as typed.
    EXPECT_EQ(api.requests[0].raw, R"({"type":"user","email":"Ana@Example.com","password":"secreto123"})");
    EXPECT_EQ(SecureStore::Get("token"), "acceso-1");
    EXPECT_EQ(SecureStore::Get("tokenRefresh"), "refresco-1");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(AccountSession::LoggedIn());
    EXPECT_EQ(backend.playerData["email"], "Ana@Example.com");
    EXPECT_TRUE(world.LogContains("User login successful: "));
    // The success line is logged, but neither token nor the password may appear in it or
    // elsewhere.
    EXPECT_FALSE(LogMentions("acceso-1") || LogMentions("refresco-1") || LogMentions("secreto123"));
}

TEST_F(LogInScreen, ARefusalOrAReplyThatIsNoJsonObjectFailsAndKeepsTheTokens) {
    Build();
    (void)SecureStore::Set("token", "viejo");
    // One refusal by status and two successful statuses with an unusable body: the first is not
    // JSON, the second is valid JSON but an array. All three must end in the same message and
    // leave the old token in place.
    for (auto reply :
         {FakeAccountApi::Status(401), FakeAccountApi::Ok("<html>"), FakeAccountApi::Ok("[1]")}) {
        api.replies["public/login"].push_back(reply);
        Type("ana@example.com", "secreto123");
        login->LogIn();
        Settle();
        EXPECT_EQ(login->invalidPassowordOne->text(), "Contraseña o mail inválido");
    }
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(SecureStore::Get("token"), "viejo");
    EXPECT_EQ(hides, 0);
}

TEST_F(LogInScreen, OnIosMessagesLoseTheirAccentsAndTheLoggedInSignalComesFiveTimes) {
    // Set before the scene is built, so that the screen already starts as on iOS.
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    Build();
    api.replies["public/login"].push_back(FakeAccountApi::Status(403));
    Type("ana@example", "x");
    // The address is rejected locally, so nothing is sent and the queued 403 waits for the next
    // attempt.
    login->LogIn();
    EXPECT_EQ(login->invalidEmail->text(), "Mail invalido");
    Type("ana@example.com", "x");
    login->LogIn();
    Settle();
    EXPECT_EQ(login->invalidPassowordOne->text(), "Contrasena o mail invalido");
    api.replies["public/login"].push_back(FakeAccountApi::Tokens("a", "r"));
    // The fields still hold the values of the refused attempt, which is now answered with tokens.
    login->LogIn();
    Settle();
    // The log-in's own signal, then the repeated one: at once and every 2 s, 5 in all.
    EXPECT_EQ(hides, 2);
    // Counting from the success, the repeats fall at 0, 2, 4, 6 and 8 s. Two signals have been
    // counted by now; 9 s brings the other four, making 6. The further 10 s would expose a sixth
    // repeat.
    world.Advance(9);
    EXPECT_EQ(hides, 6);
    world.Advance(10);
    EXPECT_EQ(hides, 6);
}

class RegisterForm : public AccountFlows {
  protected:
    game::Register* form = nullptr;
    GameObject* pageTwo = nullptr;
    int fails = 0, successes = 0;

    // Builds the form and fills it with values that are all valid, so that a test changes only the
    // field it is about and any other message would be a fault.
    void Build() {
        Load([this](GameObject* root) {
            form = root->AddComponent<game::Register>();
            form->inputFieldEmail = Field(root, "E-mail");
            form->inputFieldPassWord = Field(root, "Contraseña");
            form->inputFieldPassWordTwo = Field(root, "Repetir");
            form->inputFieldName = Field(root, "Nombre");
            form->inputFieldSurname = Field(root, "Apellido");
            form->inputFielPhoneNumber = Field(root, "Telefono");
            form->inputFielDNI = Field(root, "DNI");
            // Pairs the address of each message pointer in the form with an object name, so that
            // the loop can assign through it. The first entry names the pair type and the braced
            // ones after it take that type.
            for (auto [field, name] : {std::pair{&form->invalidEmail, "1"},
                                       {&form->invalidPassowordOne, "2"},
                                       {&form->invalidPassowordTwo, "3"},
                                       {&form->invalidName, "4"},
                                       {&form->invalidSurname, "5"},
                                       {&form->invalidPhone, "6"},
                                       {&form->invalidDNI, "7"},
                                       {&form->invalidDate, "8"}})
                *field = Message(root, name);
            // Each list gets a single option, which is thereby the selected one. For the date
            // lists the "0" is only a filler until `Born` replaces it.
            const auto list = [root](const std::string& name, std::vector<std::string> options) {
                auto* d = GameObject::Create(name, root->transform())->AddComponent<Dropdown>();
                d->AddOptions(options);
                return d;
            };
            form->inputFielGenre = list("Genero", {"Femenino"});
            form->inputFielProvince = list("Provincia", {"Córdoba"});
            form->dayDd = list("Dia", {"0"});
            form->monthDd = list("Mes", {"0"});
            form->yearDd = list("Anio", {"0"});
            pageTwo = GameObject::Create("Pagina 2", root->transform());
            form->passTwo = pageTwo;
            form->registerFail.AddPersistent([this] { ++fails; });
            form->registerSuccessful.AddPersistent([this] { ++successes; });
        });
        world.Frames(1);
        form->inputFieldEmail->SetText("ana@example.com");
        form->inputFieldPassWord->SetText("secreto123");
        form->inputFieldPassWordTwo->SetText("secreto123");
        form->inputFieldName->SetText("Ana");
        form->inputFieldSurname->SetText("Gómez");
        form->inputFielPhoneNumber->SetText("+5491155550000");
        form->inputFielDNI->SetText("30123456");
        Born(DateTime::FromParts(1990, 6, 15));
    }
    // Swaps the only option of each date list, so the form reads this day, month and year as the
    // player's choice. It takes a real date, so an impossible one has to be set on the lists
    // directly.
    void Born(DateTime date) {
        form->dayDd->options = {{std::to_string(date.Day())}};
        form->monthDd->options = {{std::to_string(date.Month())}};
        form->yearDd->options = {{std::to_string(date.Year())}};
    }
};

TEST_F(RegisterForm, PhoneAndDniFollowTheirParsingRules) {
    Build();
    const struct {
        const char* phone;
        const char* dni;
        const char* phoneMessage;
        const char* dniMessage;
    } cases[] = {
        {"+5491155550000", "30123456", "", ""},
        {" 1155550000 ", "-1234567", "", ""},
        {"11 5555 0000", "1234567", "Número inválido", "Número inválido"},
        {"", "123456789", "Debe completar este campo", "Número inválido"},
        {"abc", "01234567", "Número inválido", "Número inválido"},
        {"1155550000", "", "", "Debe completar este campo"},
        {"1155550000", "3O123456", "", "Debe completar este campo"},
    };
    // The expected results fit one rule for the DNI: it is read as a number and must be eight
    // characters long when written back. "-1234567" passes with its sign, "01234567" becomes
    // 1234567 and fails, and "3O123456", with a letter, is no number and counts as not filled in.
    // A phone may have a leading plus or outer spaces but no inner ones.
    for (const auto& c : cases) {
        form->ResetValues();
        form->inputFielPhoneNumber->SetText(c.phone);
        form->inputFielDNI->SetText(c.dni);
        form->RegisterUser();
        EXPECT_EQ(form->invalidPhone->text(), c.phoneMessage) << c.phone;
        EXPECT_EQ(form->invalidDNI->text(), c.dniMessage) << c.dni;
    }
    // Only the first two rows have both values valid. A single bad field keeps the whole form from
    // being sent.
    ASSERT_EQ(api.Count("public/register"), 2u);
    EXPECT_EQ(api.requests[1].body["DNI"], -1234567);
    // The name and surname are joined, the phone and DNI go out as numbers, so the plus is gone,
    // and the birthday is padded to two digits. The raw comparison also fixes the order of the
    // keys.
    EXPECT_EQ(
        api.requests[0].raw,
        R"({"email":"ana@example.com","password":"secreto123","fullName":"Ana Gómez","phoneNumber":5491155550000,)"
        R"("genre":"Femenino","DNI":30123456,"birthday":"1990-06-15","province":"Córdoba"})");
}

TEST_F(RegisterForm, EighteenTodayMayRegisterEighteenTomorrowMayNot) {
    Build();
    // Moves the day first and then takes off the years. If today were 10 May 2025, (18, 1) would
    // give 11 May 2007, someone who turns 18 tomorrow, and (18, 0) would give 10 May 2007, who
    // turns 18 today.
    const auto yearsAgo = [](int years, int days) {
        const DateTime day = Clock::Now().AddDays(days);
        return DateTime::FromParts(day.Year() - years, day.Month(), day.Day());
    };
    const struct {
        DateTime born;
        const char* message;
    } cases[] = {
        {yearsAgo(18, 1), "Debes ser 18+"},
        {yearsAgo(18, 0), ""},
    };
    for (const auto& c : cases) {
        Born(c.born);
        form->ResetValues();
        form->RegisterUser();
        EXPECT_EQ(form->invalidDate->text(), c.message);
    }
    // Each number is possible by itself, but 2003 was no leap year, so together they are no date.
    // This is a different message from being too young.
    form->dayDd->options = {{"29"}};
    form->monthDd->options = {{"2"}};
    form->yearDd->options = {{"2003"}};
    form->RegisterUser();
    EXPECT_EQ(form->invalidDate->text(), "Fecha inválida");
    // Only the player who is 18 today got through; the other two attempts stopped before sending.
    EXPECT_EQ(api.Count("public/register"), 1u);
    // Nothing the player entered reaches the log.
    for (const char* value : {"ana@example.com", "30123456", "5491155550000", "Gómez", "secreto123"})
        EXPECT_FALSE(LogMentions(value)) << value;
    EXPECT_TRUE(world.LogContains("Registration sent"));
}

TEST_F(RegisterForm, ATakenEmailShowsItsMessageAndHidesPageTwo) {
    Build();
    api.replies["public/register"].push_back(FakeAccountApi::Status(400));
    form->RegisterUser();
    Settle();
    EXPECT_EQ(form->invalidEmail->text(), "Este Mail esta en uso.");
    // The email field's message is of no use while the second page is in front, so that page is
    // hidden. The refusal also ends the flow: no log-in follows.
    EXPECT_FALSE(pageTwo->activeSelf());
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(api.Count("public/login"), 0u);
}

TEST_F(RegisterForm, ARegistrationWhoseLogInFailsFailsAndOneThatLogsInStoresTheTokens) {
    Build();
    // An accepted registration goes on to log in with the same details, so both paths need a reply
    // for each of the two attempts. The replies are used in order: the first log-in fails, the
    // second gets tokens.
    api.replies["public/register"] = {FakeAccountApi::Ok(R"({"message":"registered"})"),
                                      FakeAccountApi::Ok(R"({"message":"registered"})")};
    api.replies["public/login"] = {FakeAccountApi::Status(500), FakeAccountApi::Tokens("a2", "r2")};
    form->RegisterUser();
    Settle();
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(SecureStore::Get("token").has_value());
    // Unlike a taken email, a failed log-in leaves the second page showing, so the player can
    // press again.
    EXPECT_TRUE(pageTwo->activeSelf());
    form->RegisterUser();
    Settle();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(SecureStore::Get("tokenRefresh"), "r2");
    EXPECT_EQ(hides, 1);
    // The event is counted for each accepted registration, including the one whose log-in failed.
    EXPECT_EQ(analytics.Count("Registro"), 2u);
    EXPECT_EQ(backend.playerData["email"], "ana@example.com");
}

class Claim : public AccountFlows {
  protected:
    game::ClaimPriceEndPoint* sender = nullptr;
    GameObject* failed = nullptr;
    int successes = 0;
    services::ItemInstance item;

    // Stores old tokens before the scene loads and prepares a prize whose challenge name holds the
    // date 5/3/2026. The failure object starts inactive, so finding it active later means that the
    // sender showed it.
    void Build() {
        item.ItemInstanceId = "INST1";
        item.CustomData = services::TextMap{{"NombreDesafio", "Desafío Cine 5/3/2026"}};
        (void)SecureStore::Set("token", "acceso-viejo");
        (void)SecureStore::Set("tokenRefresh", "refresco-viejo");
        Load([this](GameObject* root) {
            sender = root->AddComponent<game::ClaimPriceEndPoint>();
            failed = GameObject::Create("Fallo", root->transform());
            failed->SetActive(false);
            sender->failSendInfo = failed;
            sender->sendInfoSuccess.AddPersistent([this] { ++successes; });
        });
    }
};

TEST_F(Claim, TheDateIsTheFirstDayFirstDateOfTheChallengeOrItsWholeName) {
    const struct {
        const char* name;
        const char* date;
    } cases[] = {
        {"Desafío 5/3/2024", "2024-03-05"},       {"Desafío 05-03-2024", "2024-03-05"},
        {"Desafío 5/3-2024", "Desafío 5/3-2024"}, {"Desafío 31/02/2024", "Desafío 31/02/2024"},
        {"Gran Desafío", "Gran Desafío"},         {"1/1/2024 o 2/2/2025", "2024-01-01"},
    };
    // The day comes first, so 5/3 is 5 March. Both separators must be the same and the date must
    // exist: "5/3-2024" and 31 February fall back to the whole name. With two dates in the name,
    // the first wins.
    for (const auto& c : cases) EXPECT_EQ(game::ClaimPriceEndPoint::DateFromName(c.name), c.date) << c.name;
}

TEST_F(Claim, AnExpiredTokenIsRefreshedOnceAndTheReportRepeatedOnce) {
    Build();
    api.replies["public/winner"] = {FakeAccountApi::Status(401),
                                    FakeAccountApi::Ok(R"({"message":"reported"})")};
    api.replies["public/refresh-token"] = {FakeAccountApi::Tokens("acceso-nuevo", "refresco-nuevo")};
    sender->LoadEmail(item, "INST1");
    sender->LoadEmail(item, "INST1");  // a second press while the first runs
    // Six rounds leave room for the report, the refresh, the repeated report and the claim at the
    // back end.
    Settle(6);
    // Two reports are the original and its repeat after the refresh, so the second press added
    // none. The requests are therefore, in order, report, refresh, report.
    ASSERT_EQ(api.Count("public/winner"), 2u);
    EXPECT_EQ(api.requests[0].raw, R"({"playfabId":"player-1","date":"2026-03-05","user":""})");
    EXPECT_EQ(api.requests[0].bearer, "acceso-viejo");
    EXPECT_EQ(api.requests[1].body["token"], "refresco-viejo");
    // The repeat must carry the new token; with the old one it would be refused again.
    EXPECT_EQ(api.requests[2].bearer, "acceso-nuevo");
    EXPECT_EQ(SecureStore::Get("tokenRefresh"), "refresco-nuevo");
    EXPECT_EQ(backend.Count("ClaimReward"), 1u);
    // The prize is claimed only after the report was accepted. The parentheses keep the macro from
    // taking the comma inside the braces as the start of another argument.
    EXPECT_EQ(backend.Last("ClaimReward")->args[0], (nlohmann::json{{"ItemInstance", "INST1"}}));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(failed->activeSelf());
    EXPECT_FALSE(LogMentions("acceso-") || LogMentions("refresco-"));
}

TEST_F(Claim, AReportThatFailsAgainAfterTheRefreshShowsTheFailureWithoutAThirdTry) {
    Build();
    // The refresh works but the repeated report fails for another reason. That must end in the
    // failure screen, with the prize left unclaimed, rather than in another refresh.
    api.replies["public/winner"] = {FakeAccountApi::Status(401), FakeAccountApi::Status(500)};
    api.replies["public/refresh-token"] = {FakeAccountApi::Tokens("a", "r")};
    sender->LoadEmail(item, "INST1");
    Settle(8);
    EXPECT_EQ(api.Count("public/winner"), 2u);
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(backend.Count("ClaimReward"), 0u);
    EXPECT_FALSE(AccountSession::LoggedIn());
    // A failed refresh shows the failure at once, for a claim of another prize.
    item.ItemInstanceId = "INST2";
    // Hidden again, or the first failure would already satisfy the last check.
    failed->SetActive(false);
    api.replies["public/winner"] = {FakeAccountApi::Status(401)};
    api.replies["public/refresh-token"] = {FakeAccountApi::Status(401)};
    sender->LoadEmail(item, "INST2");
    Settle(6);
    // Two from the first claim and one from this one: with no new token there is nothing to repeat
    // the report with.
    EXPECT_EQ(api.Count("public/winner"), 3u);
    EXPECT_TRUE(failed->activeSelf());
}

TEST_F(AccountFlows, TheSilentRefreshSendsNothingWithoutATokenAndKeepsThemWhenItFails) {
    Load([](GameObject* root) { root->AddComponent<game::CheckUserLogin>(); });
    Settle();
    EXPECT_TRUE(api.requests.empty());

    // A token that an older version left in the preferences moves to the protected store.
    PlayerPrefs::SetString("tokenRefresh", "del-pasado");
    // The read itself does the move: it returns the old value, deletes the preference and writes
    // the protected store. This also supplies the token for the second load below.
    EXPECT_EQ(AccountSession::RefreshToken(), "del-pasado");
    EXPECT_FALSE(PlayerPrefs::HasKey("tokenRefresh"));
    EXPECT_EQ(SecureStore::Get("tokenRefresh"), "del-pasado");

    api.replies["public/refresh-token"] = {FakeAccountApi::Status(401)};
    // A second scene with a fresh component runs the check again, this time with a token to send.
    Load([](GameObject* root) { root->AddComponent<game::CheckUserLogin>(); });
    Settle();
    EXPECT_EQ(api.Count("public/refresh-token"), 1u);
    // A failed refresh must not log the player out for good, so the token stays for a later try,
    // and no screen is hidden because nobody was logged in.
    EXPECT_EQ(SecureStore::Get("tokenRefresh"), "del-pasado");
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(world.LogContains("Token refresh failed: HTTP/1.1 401"));
}

TEST_F(AccountFlows, DeletingTheAccountErasesTheBackEndThenEveryLocalValueAndQuits) {
    // Needed before the load, since on another platform the component switches its own object off,
    // as the next test shows.
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    game::DeleteAccountSettings* deletion = nullptr;
    Load([&](GameObject* root) { deletion = root->AddComponent<game::DeleteAccountSettings>(); });
    world.Frames(1);
    PlayerPrefs::SetInt("Tutorial", 1);
    (void)SecureStore::Set("token", "t");
    (void)SecureStore::Set("tokenRefresh", "r");
    // The first call fails and the second succeeds, so a count of two proves that the deletion is
    // retried. The local values and the quit come with the success of the back end.
    backend.ServerFunction("BorrarCuenta").FailOnce({services::ErrorCode::ServerError, "caído"});
    deletion->DeleteAccount();
    world.Advance(1);
    EXPECT_EQ(backend.Count("BorrarCuenta"), 2u);
    EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial"));
    EXPECT_FALSE(SecureStore::Get("token").has_value());
    EXPECT_FALSE(SecureStore::Get("tokenRefresh").has_value());
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(AccountFlows, TheDeletionIsOfferedOnIosOnly) {
    GameObject* control = nullptr;
    Load([&](GameObject* root) {
        // The component sits on a child of its own, because it deactivates the object it is on;
        // the platform here is the usual Linux one.
        control = GameObject::Create("Eliminar", root->transform());
        control->AddComponent<game::DeleteAccountSettings>();
    });
    world.Frames(1);
    EXPECT_FALSE(control->activeSelf());
}

}  // namespace

namespace {

TEST_F(AccountFlows, TheFormSenderChecksItsFieldsThenPostsOneFieldAndClaims) {
    game::SendInfo* sender = nullptr;
    std::map<std::string, InputField*> fields;
    Text* warning = nullptr;
    Load([&](GameObject* root) {
        sender = root->AddComponent<game::SendInfo>();
        // The map lets the cases below fill the fields by name, while the sender gets the same
        // pointers in its own members.
        for (const char* name : {"fullName", "dni", "email", "phone"}) fields[name] = Field(root, name);
        sender->fullName = fields["fullName"];
        sender->dni = fields["dni"];
        sender->email = fields["email"];
        sender->phoneNumber = fields["phone"];
        sender->warningText = warning = Message(root, "Aviso");
    });
    services::ItemInstance item;
    // The form's field id travels with the prize, and the request uses it as the key of the one
    // value it posts.
    item.CustomData = services::TextMap{{"NombreDesafio", "Copa"}, {"FormEntryID", "entry.42"}};
    const struct {
        const char* email;
        const char* dni;
        const char* name;
        const char* phone;
        const char* warning;
    } cases[] = {
        {"ana.example.com", "1", "Ana", "1", "No es un email valido."},
        {"ana@example.com", "", "Ana", "1", "Por favor ingrese el numero de DNI."},
        {"ana@example.com", "1", "", "1", "Por favor ingrese su nombre Completo."},
        {"ana@example.com", "1", "Ana", "", "Por favor ingrese su numero de telefono."},
    };
    // Each row has exactly one faulty value, so its warning shows which check stopped it.
    for (const auto& c : cases) {
        fields["email"]->SetText(c.email);
        fields["dni"]->SetText(c.dni);
        fields["fullName"]->SetText(c.name);
        fields["phone"]->SetText(c.phone);
        sender->SendData(item, "INST9");
        EXPECT_EQ(warning->text(), c.warning);
    }
    EXPECT_TRUE(api.requests.empty());
    // The other fields keep the values of the last row, so with a phone number the form is
    // complete. This is why the posted text below has a DNI of 1.
    fields["phone"]->SetText("1155550000");
    sender->SendData(item, "INST9");
    // A second press while the first request is still unanswered must send nothing, and so must
    // not claim the prize twice.
    sender->SendData(item, "INST9");
    Settle();
    ASSERT_EQ(api.requests.size(), 1u);
    EXPECT_EQ(api.requests[0].path, "forms/formResponse");
    // The answers are packed into one text, each label on a line followed by its value on the
    // next, starting with the challenge's name.
    EXPECT_EQ(api.requests[0].body["entry.42"],
              "Desafio: \nCopa\nNombre Completo: \nAna\nDNI: \n1\nEmail: \nana@example.com\nTelefono: "
              "\n1155550000");
    EXPECT_EQ(backend.Count("ClaimReward"), 1u);
}

}  // namespace
