/*
 * Assembles the ranking tab as three cards of one size at one spot, of which a segment bar shows
 * one at a time. The two season cards share a single LeaderboardManager, while the challenge card
 * has a selector that is given its own board. The builders create the objects and store pointers
 * to them in the components' fields; the rows' texts start empty. Once both boards exist, a
 * LeaderboardRefresh receives them, and from then on choosing a segment recolours the bar,
 * switches the cards and tells that component which board is on view.
 */
#include "scenes/LeaderboardTab.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/AddPlayerToLeaderboard.h"
#include "game/leaderboards/ChallengeLeaderboardButton.h"
#include "game/leaderboards/LeaderboardChallengeSelector.h"
#include "game/leaderboards/LeaderboardChallenges.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "game/leaderboards/LeaderboardPageLabel.h"
#include "game/leaderboards/LeaderboardRankBadge.h"
#include "game/leaderboards/LeaderboardRefresh.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "game/widgets/LoadingSweep.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

constexpr Color kRow = Color::FromHex(0xF5F0FC);
constexpr Color kPlaceholder = Color::FromHex(0xE4DAF4);
constexpr Color kMuted = Color::FromHex(0x2A0E52, 0.55f);
// Both the face of a new challenge item and the selector's normalColor, so an item looks the same
// before its first selection and after it loses one.
constexpr Color kChip = Color::FromHex(0xF1EAFB);
constexpr Color kChipSelected = Color::FromHex(0xFFD9EC);

// Centred at kCardY, the card runs from -830 to 360 in the tab. The segment bar's lower edge is at
// 380, which leaves 20 between them.
constexpr Vector2 kCardSize{980, 1190};
constexpr float kCardY = -235;
constexpr float kRowWidth = 920;
constexpr float kRowHeight = 108;
// Centre to centre: rows 108 high leave a gap of 10.
constexpr float kRowStride = 118;
// The own row is 124 high, so it spans -557 to -433 and ends 38 above the card's lower edge at
// -595.
constexpr float kOwnRowY = -495;

// A shimmer over grey placeholders, clipped to the row, shown while the row waits for data.
GameObject* LoadingRow(GameObject* row, Vector2 size, bool own) {
    const Color placeholder = own ? Color::white().WithAlpha(0.35f) : kPlaceholder;
    // Takes the row's own size and colour, so the placeholders appear to lie on the row itself.
    auto* sweep =
        SceneKit::Panel("Cargando", row, {0, 0}, size, own ? Palette::kMagenta : kRow, 30)->gameObject();
    // The shine starts and ends outside the panel and is twice its height; without the mask it
    // would show over the card and the neighbouring rows.
    sweep->AddComponent<engine::RectMask2D>();
    SceneKit::Panel("Puesto", sweep, {-400, 0}, {76, 76}, placeholder, 38);
    SceneKit::Panel("Nombre", sweep, {-120, 0}, {400, 34}, placeholder, 17);
    SceneKit::Panel("Puntos", sweep, {350, 0}, {150, 34}, placeholder, 17);
    // For a width of 920 the shine starts at -540 and this marker stands at 540. Tilted by 18
    // degrees, the band reaches about 72 to each side in the own row, so the margin of 80 hides it
    // completely at both ends.
    auto* end = SceneKit::Rect("Fin", sweep, {size.x / 2 + 80, 0}, {10, 10});
    auto* shine = SceneKit::Panel("Brillo", sweep, {-size.x / 2 - 80, 0}, {70, size.y * 2},
                                  Color::white().WithAlpha(own ? 0.2f : 0.5f), 0);
    shine->transform()->SetLocalEulerZ(-18);
    shine->raycastTarget = false;
    shine->gameObject()->AddComponent<game::LoadingSweep>()->endPos = end->transform();
    return sweep;
}

// One row: rank badge, profile icon, name and points. The own row is magenta with white texts.
game::LeaderboardSlot* Row(const std::string& name, GameObject* parent, float y, bool own) {
    const Vector2 size{kRowWidth, own ? kRowHeight + 16 : kRowHeight};
    auto* face = SceneKit::Panel(name, parent, {0, y}, size, own ? Palette::kMagenta : kRow, 30);
    face->raycastTarget = false;
    auto* row = face->gameObject();
    // The component sits on the row's face, with the content and the loading panel as separate
    // children, so either can be switched off without deactivating the object that carries the
    // slot.
    auto* slot = row->AddComponent<game::LeaderboardSlot>();
    slot->normalSlot = SceneKit::Rect("Contenido", row, {0, 0}, size);
    auto* content = slot->normalSlot;

    // Built before the position text, which has the same place and size, so that the number is
    // drawn over the badge.
    auto* badge = SceneKit::Panel("Insignia", content, {-400, 0}, {76, 76}, Color::FromHex(0xEDE4FA), 38);
    slot->positionText = SceneKit::Label("Puesto", content, {-400, 0}, {76, 76}, "", 36, Palette::kInk, true);
    // Shares the slot's position text: the badge has no rank of its own handed to it here.
    auto* rank = row->AddComponent<game::LeaderboardRankBadge>();
    rank->positionText = slot->positionText;
    rank->badge = badge;
    if (own) rank->plainColor = Color::white();

    slot->portraitImage = SceneKit::Panel("Retrato", content, {-302, 0}, {84, 84}, Color::white(), 0);
    slot->portraitImage->preserveAspect = true;
    slot->portraitImage->raycastTarget = false;
    const Color text = own ? Palette::kWhite : Palette::kInk;
    // The columns are fixed and must not overlap: the portrait ends at -260, the name runs from
    // -240 to 220 and the points from 235 to 445, within a row edge of 460. Widening one means
    // moving the others.
    slot->nameSlot =
        SceneKit::Label("Nombre", content, {-10, 0}, {460, 70}, "", 40, text, false, TextAnchor::MiddleLeft);
    slot->pointsText =
        SceneKit::Label("Puntos", content, {340, 0}, {210, 70}, "", 44,
                        own ? Palette::kWhite : Palette::kMagenta, true, TextAnchor::MiddleRight);
    // Comes after the content so that it covers the content while it is shown.
    slot->loadingSweep = LoadingRow(row, size, own);
    return slot;
}

// Returns the rows from top to bottom, so the index in the vector is the place on the page. Names
// count from 1: with firstY 385, "Fila 1" is at 385, "Fila 2" at 267 and "Fila 3" at 149.
std::vector<game::LeaderboardSlot*> Rows(const std::string& prefix, GameObject* card, float firstY,
                                         int count) {
    std::vector<game::LeaderboardSlot*> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            Row(prefix + std::to_string(i + 1), card, firstY - kRowStride * static_cast<float>(i), false));
    return rows;
}

// The caption's centre is written as the rows' left edge, -460, plus half its own width, which
// lines its text up with the rows. Its lower edge at -427 stays 6 above the row.
game::LeaderboardSlot* OwnRow(GameObject* card) {
    SceneKit::Label("Tu Posicion", card, {-460 + 230, kOwnRowY + 90}, {460, 44}, "Tu posición", 30, kMuted,
                    true, TextAnchor::MiddleLeft);
    return Row("Propia", card, kOwnRowY, true);
}

GameObject* Card(const std::string& name, GameObject* parent) {
    return SceneKit::Panel(name, parent, {0, kCardY}, kCardSize, Palette::kWhite, 48)->gameObject();
}

// "‹ n ›" at the right end of a card's header; answers the page label.
struct Pager {
    engine::Button* previous;
    engine::Button* next;
    engine::Text* label;
};

// Builds the controls without any behaviour; the caller connects them. The card's name goes into
// the button names to tell the pagers apart. Two buttons of 120 at -110 and 110 fill the width of
// 340 exactly and leave 100 between them for the number.
Pager MakePager(GameObject* parent, float y, const std::string& card) {
    auto* pager = SceneKit::Rect("Paginas", parent, {300, y}, {340, 120});
    Pager p{};
    p.previous = SceneKit::Button("Pagina Anterior (" + card + ")", pager, {-110, 0}, {120, 120}, "‹", kChip,
                                  Palette::kMagenta);
    p.label = SceneKit::Label("Pagina", pager, {0, 0}, {100, 80}, "1", 44, Palette::kInk, true);
    p.next = SceneKit::Button("Pagina Siguiente (" + card + ")", pager, {110, 0}, {120, 120}, "›", kChip,
                              Palette::kMagenta);
    return p;
}

// Both texts run from -460, the rows' left edge, to 0, clear of the pager, which begins at 130.
void Header(GameObject* card, const std::string& title, const std::string& caption) {
    SceneKit::Label("Encabezado", card, {-230, 538}, {460, 60}, title, 44, Palette::kInk, true,
                    TextAnchor::MiddleLeft);
    SceneKit::Label("Detalle", card, {-230, 491}, {460, 40}, caption, 28, kMuted, false,
                    TextAnchor::MiddleLeft);
}

// Connects a pager to one of the board's two seasons; `old` picks the page that the buttons move
// and the one that the label follows. The handlers keep no page number. They move the board's page
// first and then ask for the update, so the request is made with the new page already set.
void BindPager(const Pager& pager, game::LeaderboardManager* board, bool old) {
    auto* label = pager.label->gameObject()->AddComponent<game::LeaderboardPageLabel>();
    label->text = pager.label;
    label->mainBoard = board;
    label->previousSeason = old;
    pager.previous->onClick.AddPersistent([board, old] {
        old ? board->PageDownOLD() : board->PageDown();
        board->UpdateLeaderboard(game::LeaderboardManager::kMainStatistic);
    });
    pager.next->onClick.AddPersistent([board, old] {
        old ? board->PageUpOLD() : board->PageUp();
        board->UpdateLeaderboard(game::LeaderboardManager::kMainStatistic);
    });
}

// The main game's two seasons, one card each, under one board.
game::LeaderboardManager* BuildSeasons(GameObject* parent, GameObject*& current, GameObject*& previous) {
    // Hands the two cards back through the reference parameters for the segment bar to switch. The
    // manager sits on their common parent, so hiding either card leaves it active.
    auto* seasons = SceneKit::Stretch("Temporadas", parent);
    auto* board = seasons->AddComponent<game::LeaderboardManager>();
    // The first row's top edge is then at 439, just under the pager, which ends at 455.
    const float firstY = 385;

    current = Card("Temporada Actual", seasons);
    Header(current, "Temporada actual", "Trivolta · los mejores puntajes");
    BindPager(MakePager(current, 515, "Actual"), board, false);
    board->leaderSlots = Rows("Fila ", current, firstY, game::LeaderboardManager::kPageSize);
    board->ownLeaderSlot = OwnRow(current);
    // Lies on the card among the rows and starts hidden; the board gets the pointer with which to
    // show it.
    board->emptyBoard =
        SceneKit::Label("Ranking Vacio", current, {0, 120}, {860, 300},
                        "Todavía nadie jugó esta temporada.\n¡Jugá y llegá primero!", 44, kMuted, true)
            ->gameObject();
    board->emptyBoard->SetActive(false);

    previous = Card("Temporada Anterior", seasons);
    Header(previous, "Temporada anterior", "Así terminó la última temporada");
    BindPager(MakePager(previous, 515, "Anterior"), board, true);
    board->oldLeaderSlots = Rows("Fila Anterior ", previous, firstY, game::LeaderboardManager::kPageSize);
    board->oldOwnLeaderSlot = OwnRow(previous);
    board->noPreviousSeason =
        SceneKit::Label(
            "Sin Temporada Anterior", previous, {0, 120}, {860, 300},
            "Todavía no terminó ninguna temporada.\nCuando termine la primera, acá vas a ver cómo quedó.", 44,
            kMuted, true)
            ->gameObject();
    board->noPreviousSeason->SetActive(false);
    previous->SetActive(false);
    return board;
}

// Makes one entry of the challenge list; the selector receives this function as its buttonPrefab.
// The position is left at zero because the list's layout group places the entry.
GameObject* ChallengeItem(engine::Transform* parent) {
    auto* face = SceneKit::Panel("Desafio", parent->gameObject(), {0, 0}, {290, 130}, kChip, 36);
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    auto* item = face->gameObject()->AddComponent<game::ChallengeLeaderboardButton>();
    item->buttonChallenge = button;
    auto* icon =
        SceneKit::Rect("Icono", face->gameObject(), {-85, 0}, {96, 96})->AddComponent<engine::RawImage>();
    icon->raycastTarget = false;
    item->rawImage = icon;
    item->titleText = SceneKit::Label("Nombre", face->gameObject(), {50, 0}, {170, 110}, "", 30,
                                      Palette::kInk, true, TextAnchor::MiddleLeft);
    return face->gameObject();
}

// Gives the card three sibling parts: the list of challenges, the table of the chosen one and the
// message for an empty list. As the table and the message are separate objects, the selector can
// show one without the other.
game::LeaderboardChallengeSelector* BuildChallenges(GameObject* parent, GameObject*& view) {
    view = Card("Desafios", parent);
    auto* selector = view->AddComponent<game::LeaderboardChallengeSelector>();

    auto* list = SceneKit::Rect("Lista Desafios", view, {0, 505}, {920, 130});
    auto* row = list->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 24;
    row->childAlignment = TextAnchor::MiddleCenter;
    // Items keep their own 290 x 130. Three of them with two gaps of 24 take 918 of the list's
    // 920; a fourth would overflow it.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    selector->container = list->transform();
    selector->buttonPrefab = ChallengeItem;
    selector->normalColor = kChip;
    selector->selectedColor = kChipSelected;

    // As large as the card and centred on it, so positions inside mean the same as on the card and
    // OwnRow fits unchanged.
    auto* boardView = SceneKit::Rect("Tabla Desafio", view, {0, 0}, kCardSize);
    auto* board = boardView->AddComponent<game::LeaderboardChallenges>();
    selector->board = board;
    selector->boardView = boardView;
    board->selectedChallenge =
        SceneKit::Rect("Imagen Desafio", boardView, {-410, 365}, {90, 90})->AddComponent<engine::RawImage>();
    board->selectedChallenge->raycastTarget = false;
    board->selectedChallengeName = SceneKit::Label("Nombre Desafio", boardView, {-165, 365}, {380, 90}, "",
                                                   42, Palette::kInk, true, TextAnchor::MiddleLeft);
    // Unlike the season pagers, this one gets no handlers here: its buttons are handed to the
    // challenge board.
    const Pager pager = MakePager(boardView, 365, "Desafio");
    board->challengeDownButton = pager.previous;
    board->challengeUpButton = pager.next;
    auto* label = pager.label->gameObject()->AddComponent<game::LeaderboardPageLabel>();
    label->text = pager.label;
    label->challengeBoard = board;
    // Starts lower than the season rows to leave room for the list and the challenge's name. Five
    // rows from 240 put the last at -232, ending at -286, above the own row's caption, whose top
    // is at -383.
    board->leaderSlots = Rows("Fila Desafio ", boardView, 240, LeaderboardTab::kChallengeRows);
    board->ownLeaderSlot = OwnRow(boardView);

    auto* empty = SceneKit::Rect("Sin Desafios", view, {0, 0}, {900, 400});
    SceneKit::Label("Mensaje", empty, {0, 0}, {860, 300},
                    "Todavía no hay desafíos con ranking.\n¡Muy pronto vas a poder competir acá!", 42, kMuted,
                    true);
    empty->SetActive(false);
    selector->emptyState = empty;
    return selector;
}

struct Segment {
    engine::Image* face;
    engine::Text* caption;
    GameObject* view;
};

}  // namespace

void LeaderboardTab::Build(GameObject* content, game::UIHomeScreenManager* homeManager) {
    SceneKit::Label("Titulo", content, {0, 590}, {900, 150}, "Ranking", 96, Palette::kWhite, true);

    GameObject* current = nullptr;
    GameObject* previous = nullptr;
    GameObject* challenges = nullptr;
    auto* boards = SceneKit::Stretch("Tablas", content);
    auto* mainBoard = BuildSeasons(boards, current, previous);
    auto* selector = BuildChallenges(boards, challenges);
    challenges->SetActive(false);

    // The switch between the three cards.
    auto* bar = SceneKit::Panel("Selector", content, {0, 440}, {960, 120}, Palette::kInk.WithAlpha(0.45f), 60)
                    ->gameObject();
    // The order is a rule: the index picks the card below, and `select` takes the last one for the
    // challenges. A new segment needs both places changed.
    constexpr std::array<const char*, 3> kCaptions{"Temporada", "Anterior", "Desafíos"};
    // Shared because `select` is copied into the buttons' handlers, which are used after Build has
    // returned.
    auto segments = std::make_shared<std::vector<Segment>>();
    std::vector<engine::Button*> buttons;
    for (size_t i = 0; i < kCaptions.size(); ++i) {
        // Centres at -316, 0 and 316 with a width of 308 leave gaps of 8 and a margin of 10 at the
        // bar's ends.
        auto* button = SceneKit::Button(std::string("Ver ") + kCaptions[i], bar,
                                        {-316 + 316.0f * static_cast<float>(i), 0}, {308, 100}, kCaptions[i],
                                        Color::clear(), Palette::kWhite);
        auto* face = button->gameObject()->GetComponent<engine::Image>();
        // Relies on SceneKit::Button making the caption the button's first child.
        auto* caption =
            button->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
        caption->fontSize = 40;
        segments->push_back({face, caption, i == 0 ? current : i == 1 ? previous : challenges});
        buttons.push_back(button);
    }
    // On the tab's content, not on a card, so switching cards does not deactivate it.
    auto* refresh = content->AddComponent<game::LeaderboardRefresh>();
    refresh->homeManager = homeManager;
    refresh->mainBoard = mainBoard;
    refresh->challengeSelector = selector;
    refresh->enrolment = content->AddComponent<game::AddPlayerToLeaderboard>();

    auto select = [segments, refresh](size_t chosen) {
        for (size_t i = 0; i < segments->size(); ++i) {
            const Segment& s = (*segments)[i];
            s.face->color = i == chosen ? Palette::kMagenta : Color::clear();
            s.caption->color = i == chosen ? Palette::kWhite : Palette::kWhite.WithAlpha(0.7f);
            s.view->SetActive(i == chosen);
        }
        using Board = game::LeaderboardRefresh::Board;
        // The current and previous seasons, 0 and 1, both answer Seasons because one manager
        // serves them; 2 answers Challenges.
        refresh->ShowBoard(chosen == segments->size() - 1 ? Board::Challenges : Board::Seasons);
    };
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->onClick.AddPersistent([select, i] { select(i); });
    // Puts colours, cards and refresh into one agreed state. It must stay after the refresh fields
    // are filled, since it calls ShowBoard.
    select(0);
}

}  // namespace scenes
