/*
 * Leaderboard requests are answered from maps filled by Standings::Set, the board under test
 * writes the replies into rows made by MakeSlots, and Shown reads those rows back as plain text to
 * compare. Install hands the back end lambdas that point to the Standings object, so that object
 * must stay in place and outlive the requests. The maps are read at each request, so Set works
 * before or after Install. IconFolder is independent of this and acts through an environment
 * variable.
 */
#pragma once
// Shared pieces of the leaderboard tests: rows built as a layout would, a scripted back end whose
// leaderboards answer from standings per statistic and version, and profile icons written to a
// private pictures folder.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AtomicFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "services/Services.h"
#include "support/FakeGameBackend.h"

namespace test {

// The texts and portrait hang under normalSlot, while loadingSweep is its sibling, so the content
// and the loading state can be switched separately.
inline game::LeaderboardSlot* MakeSlot(const std::string& name, engine::GameObject* parent) {
    auto* row = engine::GameObject::Create(name, parent->transform());
    auto* slot = row->AddComponent<game::LeaderboardSlot>();
    slot->normalSlot = engine::GameObject::Create("Normal", row->transform());
    slot->loadingSweep = engine::GameObject::Create("Cargando", row->transform());
    auto* content = slot->normalSlot->transform();
    slot->nameSlot = engine::GameObject::Create("Nombre", content)->AddComponent<engine::Text>();
    slot->pointsText = engine::GameObject::Create("Puntos", content)->AddComponent<engine::Text>();
    slot->positionText = engine::GameObject::Create("Puesto", content)->AddComponent<engine::Text>();
    slot->portraitImage = engine::GameObject::Create("Retrato", content)->AddComponent<engine::Image>();
    return slot;
}

// Names count from 0, so the prefix "Fila " with 3 rows gives "Fila 0" to "Fila 2".
inline std::vector<game::LeaderboardSlot*> MakeSlots(const std::string& prefix, engine::GameObject* parent,
                                                     int count) {
    std::vector<game::LeaderboardSlot*> slots;
    for (int i = 0; i < count; ++i) slots.push_back(MakeSlot(prefix + std::to_string(i), parent));
    return slots;
}

// Values are kept as displayed, not as numbers, since a player without a rank shows "-". The
// defaulted comparison covers all three texts.
struct Row {
    std::string name, points, rank;
    bool operator==(const Row&) const = default;
};

// What a slot shows, or nullopt when the row is hidden.
inline std::optional<Row> Shown(const game::LeaderboardSlot* slot) {
    if (!slot->gameObject()->activeSelf()) return std::nullopt;
    return Row{slot->nameSlot->text(), slot->pointsText->text(), slot->positionText->text()};
}

// Looks at the sweep's own switch only, so it gives an answer even when the row or the board above
// it is inactive.
inline bool Loading(const game::LeaderboardSlot* slot) {
    return slot->loadingSweep->activeSelf();
}

// Standings per statistic and version, ranked as given; the player's own entry is found by id.
struct Standings {
    // The version that answers a request which names none.
    std::map<std::string, int> currentVersion;
    std::map<std::pair<std::string, int>, std::vector<services::LeaderboardEntry>> boards;

    // n players "Jugador k" with falling scores; the player "player-1" among them at `own` (0-based).
    void Set(const std::string& statistic, int version, int n, std::optional<int> own = std::nullopt) {
        auto& entries = boards[{statistic, version}];
        // Setting the same statistic and version again replaces the board instead of adding to it.
        entries.clear();
        for (int i = 0; i < n; ++i) {
            const bool mine = own && *own == i;
            // The position is 0-based and the scores fall by 1000. With n = 7 and version 0, the
            // first entry has 7000 and the last 1000; adding the version makes the same rank
            // differ between versions, 7001 in version 1.
            entries.push_back({i, 1000 * (n - i) + version, mine ? "player-1" : "p" + std::to_string(i),
                               mine ? "Yo" : "Jugador " + std::to_string(i + 1), ""});
        }
        // The current version only moves up, so an older version can be filled in afterwards
        // without becoming the current one.
        if (!currentVersion.count(statistic) || currentVersion[statistic] < version)
            currentVersion[statistic] = version;
    }

    void Install(FakeGameBackend& backend) {
        // The arguments are statistic, first position, count and version, where null asks for the
        // current version.
        backend.fetchLeaderboard.Answer([this](const nlohmann::json& args) {
            const std::string statistic = args[0];
            const int version = args[3].is_null() ? currentVersion[statistic] : args[3].get<int>();
            services::LeaderboardResult result{{}, version};
            // Indexing creates an empty board for an unknown pair, so the reply is then a success
            // without entries and not an error.
            const auto& entries = boards[{statistic, version}];
            // The range is cut at the end of the board: start 5 and count 5 on 7 entries give
            // positions 5 and 6.
            for (int i = args[1].get<int>();
                 i < static_cast<int>(entries.size()) && i < args[1].get<int>() + args[2].get<int>(); ++i)
                result.Leaderboard.push_back(entries[static_cast<size_t>(i)]);
            return Script<services::LeaderboardResult>::Reply(result);
        });
        // The version is the third argument here, not the fourth. The reply holds the player's
        // entry alone, or nothing when the player is not on that board.
        backend.fetchLeaderboardAroundPlayer.Answer([this](const nlohmann::json& args) {
            const std::string statistic = args[0];
            const int version = args[2].is_null() ? currentVersion[statistic] : args[2].get<int>();
            services::LeaderboardResult result{{}, version};
            for (const auto& e : boards[{statistic, version}])
                if (e.PlayerId == "player-1") result.Leaderboard.push_back(e);
            return Script<services::LeaderboardResult>::Reply(result);
        });
    }
};

// Writes one-colour profile icons under <folder>/profile-icons and points the resource store at
// the folder for the life of the object.
class IconFolder {
  public:
    IconFolder(const std::string& folder, const std::vector<std::pair<std::string, uint32_t>>& icons) {
        std::filesystem::create_directories(folder + "/profile-icons");
        // Sixteen equal pixels per icon, so a test can recognise an icon by a single colour.
        for (const auto& [name, rgba] : icons) {
            engine::Texture picture(4, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, rgba);
            (void)engine::AtomicFile::Write(folder + "/profile-icons/" + name + ".png",
                                            *engine::PictureCodec::EncodePng(picture));
        }
        ::setenv("TRIVIA_PICTURES", folder.c_str(), 1);
    }
    // The variable belongs to the whole process, so the lifetimes of two folders must not overlap:
    // the later one overwrites it and either destructor clears it.
    ~IconFolder() { ::unsetenv("TRIVIA_PICTURES"); }
    // A destroyed copy would clear the variable while the original is still in use.
    IconFolder(const IconFolder&) = delete;
    IconFolder& operator=(const IconFolder&) = delete;
};

}  // namespace test
