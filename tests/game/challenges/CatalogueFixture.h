/*
 * Builds the object graph that the challenge catalogue works on and puts fakes in place of the
 * back end, analytics and HTTP. The constructor installs the fakes and creates the context with
 * empty data holders. Tests then fill those holders, through SetChallenges and SetInternal or
 * directly, and call Build, which creates the scene objects and runs the first load; data meant
 * for that load must be in place by then. Results are read back from ListedNames, Writes, popUps
 * and played. The constructor is usable without Build, as the banner tests do.
 */
#pragma once
// The challenge catalogue over the application context, a detail pop-up, four icon slots and an
// availability marker, with a fake back end whose challenge clock is set by the test.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/challenges/ChallengeButton.h"
#include "game/challenges/ChallengeMainMenuIcons.h"
#include "game/challenges/ChallengeMenu.h"
#include "game/challenges/LoadChallenges.h"
#include "game/core/ImageDownloader.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/FakeGameBackend.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

namespace test {

// Server UTC 2026-03-10 15:00:00; the challenge clock reads 12:00:00 that day.
inline const engine::DateTime kServerNow =
    engine::DateTime::FromParts(2026, 3, 10, 15, 0, 0, 0, engine::DateTimeKind::Utc);
// Three hours, or 10800 seconds, behind kServerNow. The parts are marked Utc so that ToUnixSeconds
// takes 12:00 as it stands, with no further shift.
inline const int64_t kChallengeNow =
    engine::DateTime::FromParts(2026, 3, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc).ToUnixSeconds();

inline nlohmann::json Challenge(const std::string& name, const std::string& id, int priority) {
    return {{"Nombre", name},
            {"Id", id},
            {"Priority", priority},
            {"CoolDownDesafioMinutos", 120},
            {"RecompensaTickets", 3},
            {"PreguntasAResponder", 8},
            {"TiempoParaResponder", 12.5},
            {"DescripcionDesafio", "Descripción de " + name},
            {"LinkImagenMarca", "http://img/" + id + "-marca.png"},
            {"LinkIconoDesafio", "http://img/" + id + "-icono.png"},
            {"TieneLeaderboard", true},
            {"LinkImagenFinalDelDesafio", "http://img/" + id + "-final.png"},
            {"CallToAction", "http://cta/" + id}};
}

// Member order is part of the design. The fakes and popUps come before world, so they outlive the
// components that use them during destruction.
struct Catalogue {
    FakeGameBackend backend;
    FakeAnalytics analytics;
    FakeHttpTransport http;
    std::vector<std::string> popUps;  // "type shown"
    World world;
    game::LoadChallenges* catalogue = nullptr;
    game::ChallengeMenu* menu = nullptr;
    game::UserData* data = nullptr;
    game::TitleData* title = nullptr;
    engine::GameObject* marker = nullptr;
    engine::GameObject* list = nullptr;
    std::vector<game::ChallengeMainMenuIcons*> icons;
    int played = 0;
    // Declared last and so destroyed first, before the world that holds the UIManager and the list
    // its handler appends to.
    engine::ScopedConnection popUpConnection;

    // The services, the transport and the server time are all set before Load, so components
    // created there can already reach the fakes.
    Catalogue() {
        services::Services::Install({&backend, &analytics, nullptr, nullptr});
        engine::Http::SetTransport(&http);
        backend.fetchServerTime.Succeed(kServerNow);
        world.Load([this](engine::Scene&) {
            auto* context = engine::GameObject::Create("Singleton");
            context->AddComponent<game::Singleton>();
            auto* ui = engine::GameObject::Create("UIManager", context->transform())
                           ->AddComponent<game::UIManager>();
            // The pop-up type is written as its number, so a type of value 3 being opened is
            // recorded as "3 shown".
            popUpConnection = ui->OnPopUpSelection.Connect([this](game::PopUpType type, bool shown, float) {
                popUps.push_back(std::to_string(static_cast<int>(type)) + (shown ? " shown" : " hidden"));
            });
            engine::GameObject::Create("ImageManager", context->transform())
                ->AddComponent<game::ImageDownloader>();
            data =
                engine::GameObject::Create("DataUser", context->transform())->AddComponent<game::UserData>();
            title = engine::GameObject::Create("DataTitle", context->transform())
                        ->AddComponent<game::TitleData>();
            // SetInternal and SetChallenges dereference these holders, so both need a value, even
            // an empty one, before any test calls them.
            data->InternalData.emplace();
            title->Data.emplace();
        });
    }
    // The transport is a member of this object, so the global pointer to it is cleared before the
    // member goes away.
    ~Catalogue() { engine::Http::SetTransport(nullptr); }

    // The title data holds JSON as text, so the list is wrapped in an "Items" object and dumped to
    // a string. A second call replaces the earlier list.
    void SetChallenges(const nlohmann::json& items) {
        (*title->Data)["DesafiosDisponibles"] = nlohmann::json{{"Items", items}}.dump();
    }
    // Each entry is an object with its text under "Value". Setting a key again overwrites it.
    void SetInternal(const std::string& key, const std::string& value) {
        (*data->InternalData)[key] = {{"Value", value}};
    }

    // Builds the catalogue scene objects and runs the frames of its first load.
    void Build() {
        auto* root = engine::GameObject::Create("Desafios");
        list = engine::GameObject::Create("Lista", root->transform());
        marker = engine::GameObject::Create("Marcador", root->transform());
        // Starts hidden, so if a test finds it active, something after this point turned it on.
        marker->SetActive(false);
        menu = BuildMenu(root);
        for (int i = 0; i < 4; ++i) {
            auto* icon = engine::GameObject::Create("Icono " + std::to_string(i), root->transform());
            auto* c = icon->AddComponent<game::ChallengeMainMenuIcons>();
            c->playChallenge = icon->AddComponent<engine::Button>();
            c->CD = engine::GameObject::Create("CD", icon->transform());
            icons.push_back(c);
        }
        // The component is added first and its references are filled in afterwards, which works
        // because no frame runs until the end of Build. Wiring added later must also stay above
        // that call.
        catalogue = root->AddComponent<game::LoadChallenges>();
        catalogue->container = list->transform();
        catalogue->challengeScreen = menu;
        catalogue->notifification = marker;
        catalogue->icons = icons;
        // Stands in for a prefab: each call makes one complete row under the given parent. The
        // parts must be assigned here, as ListedNames reads challengeName from every row without
        // checking it for null.
        catalogue->challengeButton = [](engine::Transform* parent) {
            auto* object = engine::GameObject::Create("Boton Desafio", parent);
            auto* button = object->AddComponent<game::ChallengeButton>();
            button->currButton = object->AddComponent<engine::Button>();
            button->challengeImage =
                engine::GameObject::Create("Marca", object->transform())->AddComponent<engine::Image>();
            button->challengeName =
                engine::GameObject::Create("Nombre", object->transform())->AddComponent<engine::Text>();
            button->CD = engine::GameObject::Create("CD", object->transform());
            button->CDText =
                engine::GameObject::Create("CDText", button->CD->transform())->AddComponent<engine::Text>();
            return object;
        };
        // Counts the times play is raised, so tests can check that a challenge was started without
        // loading another scene.
        catalogue->play.AddPersistent([this] { ++played; });
        world.Frames(3);
    }

    // Builds the pop-up with two play buttons, one directly under it and one inside the web panel.
    static game::ChallengeMenu* BuildMenu(engine::GameObject* root) {
        auto* object = engine::GameObject::Create("Detalle", root->transform());
        auto* m = object->AddComponent<game::ChallengeMenu>();
        auto text = [&](const char* name, engine::GameObject* parent) {
            return engine::GameObject::Create(name, parent->transform())->AddComponent<engine::Text>();
        };
        m->challengeName = text("Nombre", object);
        m->challengeDescription = text("Descripcion", object);
        // The time text gets a panel of its own, so hiding its parent affects no other text.
        m->challengeTime = text("Tiempo", engine::GameObject::Create("Panel Tiempo", object->transform()));
        auto* plain = engine::GameObject::Create("Jugar", object->transform());
        m->play = plain->AddComponent<engine::Button>();
        // The order of this list matters: index 0 is the image of play and index 1, added below,
        // that of playTwo.
        m->playButtonImage.push_back(plain->AddComponent<engine::Image>());
        auto* ctaPanel = engine::GameObject::Create("Panel Web", object->transform());
        auto* second = engine::GameObject::Create("Jugar Dos", ctaPanel->transform());
        m->playTwo = second->AddComponent<engine::Button>();
        m->playButtonImage.push_back(second->AddComponent<engine::Image>());
        // Shares its parent with the second play button, so switching that panel on or off affects
        // both together.
        auto* web = engine::GameObject::Create("Web", ctaPanel->transform());
        m->webButton = web->AddComponent<engine::Button>();
        m->buttonWebText = text("Texto Web", web);
        return m;
    }

    // Returns the names in child order. Rows already marked for destruction can still be among the
    // children, so they are skipped; otherwise a rebuilt list would show old and new rows
    // together. Children without a ChallengeButton are ignored.
    [[nodiscard]] std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (const auto& child : list->children()) {
            auto* button = child->GetComponent<game::ChallengeButton>();
            if (button && !child->destroyRequested()) names.push_back(button->challengeName->text());
        }
        return names;
    }

    // The values written with "UpdateInternalData", as "key=value", in call order.
    [[nodiscard]] std::vector<std::string> Writes() const {
        // Repeated writes of one key are all kept, so a test can check their number and order as
        // well as the last value. Both arguments must be JSON strings, since get throws on another
        // type.
        std::vector<std::string> writes;
        for (const auto& call : backend.CallsTo("UpdateInternalData"))
            writes.push_back(call.args[0]["idKey"].get<std::string>() + "=" +
                             call.args[0]["idValue"].get<std::string>());
        return writes;
    }
};

}  // namespace test
