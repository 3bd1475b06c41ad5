/*
 * Describes the achievements or leaderboards page as JSON, has SceneBuilder turn it into objects,
 * and closes it again. The small helpers each return one component or node; AchievementRows and
 * LeaderboardCards combine them into the body, which Build wraps in a header, panel, backdrop and
 * canvas. Names, scores and unlocks are read from the GamesService while building, so nothing here
 * updates a screen that is already open. Clicks are connected once the objects exist, and both
 * closing controls lead to Close.
 */
#include "platform/social/GamesServiceScreen.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/NumberFormat.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneManager.h"
#include "platform/social/GamesService.h"
#include "platform/social/GamesServiceIcons.h"
#include "platform/ui/Button.h"

namespace engine {

REGISTER_COMPONENT(GamesServiceScreen)
REGISTER_OPERATION(GamesServiceScreen, Close)

namespace {

using Json = nlohmann::json;

const Json kPanel = { 0.06, 0.08, 0.11, 1.0 };
const Json kRowColor = { 1, 1, 1, 0.06 };
const Json kWhite = { 1, 1, 1, 1 };
const Json kDim = { 0.72, 0.76, 0.82, 1 };
const Json kGreen = { 102 / 255.0, 1.0, 41 / 255.0, 200 / 255.0 };
const Json kRed = { 1.0, 0.0, 0.0, 200 / 255.0 };
const Json kGold = { 1.0, 0.82, 0.25, 1 };
const Json kLocked = { 0.55, 0.58, 0.63, 1 };

// With equal anchors, size is the rectangle's own width and height. Where the anchors span the
// parent, size is added to that span, so a negative value leaves a margin, as in Fill.
Json RectAt(Json anchorMin, Json anchorMax, Json pivot, Json position, Json size)
{
    return { { "type", "UiRect" }, { "anchorMin", anchorMin }, { "anchorMax", anchorMax }, { "pivot", pivot },
        { "anchoredPosition", position }, { "sizeDelta", size } };
}

/// A rectangle from the top left of its parent: x, y down, width, height.
Json TopLeft(float x, float y, float width, float height)
{
    return RectAt({ 0, 1 }, { 0, 1 }, { 0, 1 }, { x, -y }, { width, height });
}

// The inset is doubled because both sides share the change: Fill(20) makes each axis 40 smaller,
// which leaves 36 units for the cross inside the 76-unit close button.
Json Fill(float inset = 0) { return RectAt({ 0, 0 }, { 1, 1 }, { 0.5, 0.5 }, { 0, 0 }, { -2 * inset, -2 * inset }); }

// Labels take no clicks, so they do not block the control they lie on, and rich text is off so
// that tags in a player name or title show as plain characters.
Json Label(std::string_view text, int size, const Json& color, const char* alignment, bool bold = false)
{
    Json label = { { "type", "Text" }, { "text", text }, { "fontSize", size }, { "color", color },
        { "alignment", alignment }, { "raycastTarget", false }, { "richText", false } };
    if (bold) label["fontStyle"] = "Bold";
    return label;
}

Json Picture(std::string_view sprite, const Json& color)
{
    return { { "type", "Image" }, { "sprite", sprite }, { "color", color }, { "raycastTarget", false },
        { "preserveAspect", true } };
}

Json Panel(const Json& color)
{
    return { { "type", "Image" }, { "sprite", "RoundedPanel" }, { "imageType", "Sliced" }, { "color", color } };
}

Json Node(std::string name, Json components, Json children = Json::array())
{
    return { { "name", std::move(name) }, { "components", std::move(components) },
        { "children", std::move(children) } };
}

constexpr float kPanelWidth = 1120;
constexpr float kPanelHeight = 660;
constexpr float kPadding = 30;
constexpr float kBodyTop = 130; ///< below the title and the summary line

std::string Grouped(int64_t value)
{
    std::string text = NumberFormat::English().FormatGrouped(static_cast<double>(value));
    return text.empty() ? "0" : text;
}

// Lays the achievements out column by column, the first half on the left. The count is added to
// unlockedCount, which the caller must have set to zero.
Json AchievementRows(const GamesService& service, int& unlockedCount)
{
    const auto& achievements = service.Config().achievements;
    Json rows = Json::array();
    // Rounds up so that an odd one goes left: 7 achievements give columns of 4 and 3.
    size_t perColumn = (achievements.size() + 1) / 2;
    float columnWidth = (kPanelWidth - 3 * kPadding) / 2;
    float available = kPanelHeight - kBodyTop - kPadding;
    // Rows shrink once a column would overflow the 500 units available (660 - 130 - 30): 6 rows
    // keep 72 units, 10 rows get 50. The test keeps an empty table from dividing by zero.
    float rowHeight = perColumn ? std::min(72.0f, available / static_cast<float>(perColumn)) : 72.0f;
    for (size_t i = 0; i < achievements.size(); ++i) {
        const GamesServiceEntry& entry = achievements[i];
        bool unlocked = service.IsUnlocked(entry.plainId);
        if (unlocked) ++unlockedCount;
        // The quotient picks the column and the remainder the row. With 7 achievements, index 5
        // gives 5 / 4 = 1 and 5 % 4 = 1, so x = 30 + 545 = 575 and y = 130 + 72 = 202.
        float x = kPadding + static_cast<float>(i / std::max<size_t>(perColumn, 1)) * (columnWidth + kPadding);
        float y = kBodyTop + static_cast<float>(i % std::max<size_t>(perColumn, 1)) * rowHeight;
        // A 72-unit row draws a 64-unit card, so its 50-unit icon has 7 units above and below. The
        // text offsets that follow are built on the icon's size and move with it.
        float icon = rowHeight - 22;
        rows.push_back(Node(entry.plainId,
            { TopLeft(x, y, columnWidth, rowHeight - 8), Panel(unlocked ? Json { 1, 0.82, 0.25, 0.12 } : kRowColor) },
            { Node("Icon",
                  { RectAt({ 0, 0.5 }, { 0, 0.5 }, { 0, 0.5 }, { 12, 0 }, { icon, icon }),
                      Picture(unlocked ? GamesServiceIcons::kTrophy : GamesServiceIcons::kLock,
                          unlocked ? kGold : kLocked) }),
                Node("Title",
                    { RectAt({ 0, 1 }, { 1, 1 }, { 0, 1 }, { icon + 26, -5 }, { -(icon + 36), rowHeight * 0.45f }),
                        Label(entry.title, 24, unlocked ? kWhite : kDim, "MiddleLeft", true) }),
                Node("Description",
                    { RectAt({ 0, 0 }, { 1, 0 }, { 0, 0 }, { icon + 26, 5 }, { -(icon + 36), rowHeight * 0.36f }),
                        Label(entry.description, 18, kDim, "MiddleLeft") }),
                Node(unlocked ? "Unlocked" : "Locked",
                    { RectAt({ 1, 1 }, { 1, 1 }, { 1, 1 }, { -10, -4 }, { 120, 26 }),
                        Label(unlocked ? "Unlocked" : "Locked", 18, unlocked ? kGreen : kLocked, "UpperRight") }) }));
    }
    return rows;
}

// An empty leaderboardId selects every configured board. When nothing matches, the array comes
// back empty and Build puts a notice in its place.
Json LeaderboardCards(const GamesService& service, std::string_view leaderboardId)
{
    std::vector<const GamesServiceEntry*> boards;
    for (const GamesServiceEntry& entry : service.Config().leaderboards)
        if (leaderboardId.empty() || entry.plainId == leaderboardId) boards.push_back(&entry);
    Json cards = Json::array();
    if (boards.empty()) return cards;
    // Two boards side by side; more share the width.
    float gap = kPadding;
    // The width is shared by at most four cards: two get (1120 - 3 * 30) / 2 = 515 units each,
    // four get 242.5. Boards after the fourth are not drawn.
    float count = static_cast<float>(std::min<size_t>(boards.size(), 4));
    float width = (kPanelWidth - (count + 1) * gap) / count;
    // A lone board has a fixed width and is centred, with 240 units on each side.
    if (boards.size() == 1) width = 640;
    float left = boards.size() == 1 ? (kPanelWidth - width) / 2 : gap;
    float height = kPanelHeight - kBodyTop - kPadding;
    const GamesService::Player& player = service.LocalPlayer();
    for (size_t i = 0; i < boards.size() && i < 4; ++i) {
        const GamesServiceEntry& board = *boards[i];
        std::optional<int64_t> best = service.BestScore(board.plainId);
        Json rows = Json::array();
        rows.push_back(Node("Icon", { TopLeft(24, 20, 56, 56), Picture(GamesServiceIcons::kPodium, kGold) }));
        rows.push_back(
            Node("Title", { TopLeft(96, 16, width - 120, 40), Label(board.title, 28, kWhite, "MiddleLeft", true) }));
        rows.push_back(Node(
            "Description", { TopLeft(96, 54, width - 120, 30), Label(board.description, 18, kDim, "MiddleLeft") }));
        rows.push_back(
            Node("Header", { TopLeft(24, 104, width - 48, 30), Label("Rank      Player", 18, kDim, "MiddleLeft") }));
        // The row needs both a sign-in and a best score; while signed out, a score the service
        // already has stays hidden behind the sign-in notice. Only the local player is listed, so
        // the rank is the fixed text 1.
        if (service.IsSignedIn() && best) {
            Json row = Node("Me", { TopLeft(16, 140, width - 32, 76), Panel(Json { 1, 1, 1, 0.92 }) },
                { Node("Rank",
                      { RectAt({ 0, 0 }, { 0, 1 }, { 0, 0.5 }, { 14, 0 }, { 60, 0 }),
                          Label("1", 30, { 0, 0, 0, 1 }, "MiddleCenter", true) }),
                    Node("Picture",
                        { RectAt({ 0, 0.5 }, { 0, 0.5 }, { 0, 0.5 }, { 86, 0 }, { 60, 60 }),
                            Picture(player.pictureSprite.empty() ? "Disc" : player.pictureSprite,
                                player.pictureSprite.empty() ? kLocked : kWhite) }),
                    Node("Name",
                        { RectAt({ 0, 0 }, { 1, 1 }, { 0, 0.5 }, { 160, 0 }, { -330, 0 }),
                            Label(player.name, 26, { 0, 0, 0, 1 }, "MiddleLeft", true) }),
                    Node("Score",
                        { RectAt({ 1, 0 }, { 1, 1 }, { 1, 0.5 }, { -16, 0 }, { 170, 0 }),
                            Label(Grouped(*best), 28, { 0.05, 0.45, 0.0, 1 }, "MiddleRight", true) }) });
            rows.push_back(std::move(row));
            rows.push_back(Node("Footer",
                { TopLeft(24, 232, width - 48, 60), Label("Your best score so far.", 18, kDim, "UpperLeft") }));
        } else {
            std::string notice = service.IsSignedIn() ? "No score yet: deliver a job to get on the board."
                                                      : "Sign in to see your rank on this board.";
            rows.push_back(
                Node("Empty", { TopLeft(24, 150, width - 48, 80), Label(notice, 22, kDim, "MiddleCenter") }));
        }
        cards.push_back(Node(board.plainId,
            { TopLeft(left + static_cast<float>(i) * (width + gap), kBodyTop, width, height), Panel(kRowColor) },
            rows));
    }
    return cards;
}

} // namespace

// Creates the screen among the scene manager's kept objects and returns its root, or null when
// nothing was built. A page value other than kAchievements shows the leaderboards.
GameObject* GamesServiceScreen::Build(const GamesService& service, int page, std::string_view leaderboardId)
{
    GamesServiceIcons::RegisterOnce();
    bool achievements = page == kAchievements;
    std::string title = achievements ? "Achievements" : "Leaderboards";
    if (!achievements && !leaderboardId.empty())
        if (const GamesServiceEntry* board = service.Config().FindLeaderboard(leaderboardId)) title = board->title;

    std::string summary;
    Json body;
    if (achievements) {
        int unlocked = 0;
        body = AchievementRows(service, unlocked);
        summary = fmt::format("{} of {} unlocked", unlocked, service.Config().achievements.size());
    } else {
        body = LeaderboardCards(service, leaderboardId);
        summary = service.IsSignedIn() ? fmt::format("Signed in as {}", service.LocalPlayer().name) : "Not signed in";
    }
    // Both body builders return an array, even when it is empty, so push_back is valid here.
    if (body.empty())
        body.push_back(Node("Empty",
            { TopLeft(kPadding, kBodyTop, kPanelWidth - 2 * kPadding, 200),
                Label("Nothing to show yet.", 24, kDim, "MiddleCenter") }));

    Json header = Json::array({
        Node("Title", { TopLeft(kPadding, 22, kPanelWidth - 200, 52), Label(title, 36, kWhite, "MiddleLeft", true) }),
        Node("Summary", { TopLeft(kPadding, 76, kPanelWidth - 200, 34), Label(summary, 22, kGreen, "MiddleLeft") }),
        Node("Close",
            { RectAt({ 1, 1 }, { 1, 1 }, { 1, 1 }, { -22, -22 }, { 76, 76 }), Panel(kRed),
                { { "type", "Button" }, { "pressedColor", { 0.6, 0.6, 0.6, 1 } } } },
            Json::array({ Node("Cross", { Fill(20), Picture("Cross", kWhite) }) })),
    });
    // The body nodes join the header's as children of Panel, which is why their positions count
    // from the panel's top left corner.
    for (Json& node : body)
        header.push_back(std::move(node));

    // Covers the whole canvas with a button, so that a click outside the panel closes the screen.
    Json backdrop = Node("Backdrop",
        { Fill(), { { "type", "Image" }, { "color", { 0, 0, 0, 0.6 } } },
            { { "type", "Button" }, { "pressedColor", { 1, 1, 1, 1 } } } },
        Json::array({ Node("Panel",
            { RectAt({ 0.5, 0.5 }, { 0.5, 0.5 }, { 0.5, 0.5 }, { 0, 0 }, { kPanelWidth, kPanelHeight }), Panel(kPanel),
                // The panel takes the clicks that miss its controls, so they do not close it.
                { { "type", "Button" }, { "pressedColor", { 1, 1, 1, 1 } } },
                { { "type", "RevealAnimation" }, { "kind", "ScaleIn" }, { "ease", "Back" }, { "duration", 0.25 },
                    { "scaleFrom", 0.8 }, { "useRealTime", true } } },
            header) }));
    // Against the 1280 by 720 reference, the panel leaves 80 units at each side and 30 above and
    // below. The component is attached by its type name and gets its page through the field that
    // Reflect exposes.
    Json root = Node("GamesServiceScreen",
        { { { "type", "UiRect" } },
            { { "type", "Canvas" }, { "referenceResolution", { 1280, 720 } }, { "sortingOrder", kSortingOrder } },
            { { "type", "GamesServiceScreen" }, { "page", page } } },
        Json::array({ backdrop }));

    // The pointer and the reference passed to the builder both name this shared copy, which can
    // outlive Build; root cannot.
    auto document = std::make_shared<const Json>(root);
    std::vector<GameObject*> built
        = SceneBuilder::BuildAll(SceneManager::Kept(), document, *document, "games-service screen", nullptr, true);
    if (built.empty()) return nullptr;
    GameObject* screen = built.front();
    // Wired in code: the screen is the service's, and no document names it.
    auto* self = screen->Get<GamesServiceScreen>();
    // These paths repeat the node names given above, and a renamed node would go unwired without
    // an error. The panel's own button gets no handler, which is how it swallows clicks.
    for (const char* path : { "Backdrop", "Backdrop/Panel/Close" })
        if (GameObject* control = screen->Find(path))
            if (auto* button = control->Get<Button>()) button->onClick.Add(*self, [self] { self->Close(); });
    return screen;
}

// The name must match the "page" key that Build writes into the component.
void GamesServiceScreen::Reflect(Reflector& r) { r.Field("page", page); }

void GamesServiceScreen::Close()
{
    // A screen the service holds as its current one is closed through the service, so that the
    // service takes part in letting it go. One it does not hold, or one left with no service, is
    // destroyed directly.
    if (GamesService* service = GamesService::Find(); service && service->Screen() == &gameObject())
        service->CloseScreen();
    else
        Scene::Destroy(&gameObject());
}

} // namespace engine
