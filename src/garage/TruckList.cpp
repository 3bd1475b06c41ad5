/*
 * Fills the dealership with truck and trailer cards, shows a truck's details, sells entries and
 * swaps the truck being driven. A truck card leads to ShowDetail and from there to Buy or Drive, a
 * trailer card straight to BuyTrailer; both purchases meet in BuyEntry, which asks first and is
 * called again with isSure after a yes. Prefs holds level, money, ownership and the current truck.
 * The cards are a view of that state: SetList builds them, while BuyEntry and Drive patch them in
 * place. They are found by entry name, which is also the key for ownership.
 */
#include "garage/TruckList.h"

#include <cmath>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/DashboardButtons.h"
#include "driving/Init.h"
#include "driving/Vdx_DashboardInputs.h"
#include "driving/Vdx_MobileButtons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/social/GamesService.h"
#include "platform/store/PlainStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TruckController.h"
#include "world/VehicleCameraController.h"

namespace game {

REGISTER_COMPONENT(TruckList)
REGISTER_OPERATION(TruckList, SetList)
REGISTER_OPERATION(TruckList, Close)
REGISTER_OPERATION(TruckList, ShowDetail)
REGISTER_OPERATION(TruckList, Drive)
REGISTER_OPERATION(TruckList, CloseDialog)

namespace {

// Card layout in content units: two truck columns, one trailer column, each card placed by its
// bottom-left corner.
constexpr float kTruckColumnX[2] = { 50.0f, 520.0f };
// The y values are negative because rows run downwards from the top of the content.
constexpr float kTruckFirstRowY = -200.0f;
constexpr float kTruckRowStep = 210.0f;
constexpr float kTruckListMargin = 40.0f;
constexpr float kTrailerX = 25.0f;
constexpr float kTrailerFirstY = -140.0f;
constexpr float kTrailerStep = 150.0f;
constexpr float kTrailerListMargin = 20.0f;
// Locked pictures are dimmed: trucks a little less than trailers.
constexpr float kLockedTruckAlpha = 150.0f / 255.0f;
constexpr float kLockedTrailerAlpha = 120.0f / 255.0f;

// Plain flags set once the games service took the collector achievements.
constexpr const char* kAllTrucksReported = "trnasdbaoogn2sd";
// Both strings are storage keys: with another spelling the stored flag would not be found and the
// report would go out again.
constexpr const char* kAllTrailersReported = "tra3xnasdbaoogn2sd";

// Null in, null out. The helpers below build on this, so a part missing from the page is passed
// over and callers can chain paths without checks.
engine::GameObject* Child(engine::GameObject* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

void SetActive(engine::GameObject* root, std::string_view path, bool active)
{
    if (engine::GameObject* object = Child(root, path)) object->SetActive(active);
}

void SetText(engine::GameObject* root, std::string_view path, const std::string& value)
{
    engine::GameObject* object = Child(root, path);
    if (auto* text = object ? object->Get<engine::Text>() : nullptr) text->text = value;
}

engine::Button* ButtonOf(engine::GameObject* object) { return object ? object->Get<engine::Button>() : nullptr; }

// Every click action goes, the document's included: each card and button carries only the one
// its entry gives it.
void ClearClicks(engine::Button* button)
{
    if (!button) return;
    // Handlers added in code and bindings from the document are held separately, so both are
    // emptied. Without this, each visit to the shared detail panel would add another handler and
    // one click would act for several trucks.
    button->onClick.Clear();
    button->onClick.bindings.list.clear();
}

void ShowPicture(engine::GameObject* card, std::string_view path, const CatalogueImage& image)
{
    engine::GameObject* object = Child(card, path);
    // The sprite may still be null when its picture has not been rendered yet; RefreshPictures
    // sets it again later.
    if (auto* picture = object ? object->Get<engine::Image>() : nullptr) picture->sprite = image.Sprite();
}

void DimPicture(engine::GameObject* card, float alpha)
{
    engine::GameObject* object = Child(card, "Truck");
    if (auto* picture = object ? object->Get<engine::Image>() : nullptr)
        picture->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
}

void PlaceCard(engine::GameObject* card, glm::vec2 at)
{
    if (auto* rect = card->Get<engine::UiRect>()) rect->SetAnchoredPosition(at);
}

void SetContentHeight(engine::GameObject* content, float height)
{
    if (auto* rect = content ? content->Get<engine::UiRect>() : nullptr) rect->SetSizeDelta(glm::vec2(0.0f, height));
}

void DestroyChildren(engine::GameObject* content)
{
    if (!content) return;
    // Counting upwards works because destruction waits for the end of the frame. If children left
    // the list at once, the rest would move up and every second card would be missed.
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        // Gone at the end of the frame; out of sight and unnamed now, so the new cards of the
        // same names are the ones found.
        engine::GameObject* card = content->Child(i);
        card->SetActive(false);
        card->SetName("");
        engine::Scene::Destroy(card);
    }
}

std::string LevelText(int32_t level) { return "Lvl " + std::to_string(level); }

} // namespace

void TruckList::Truck::Reflect(engine::Reflector& r)
{
    r.Field("Name", Name);
    r.Field("Price", Price);
    r.Field("Hp", Hp);
    r.Field("Image", Image);
    r.Field("Level", Level);
}

void TruckList::Reflect(engine::Reflector& r)
{
    r.Field("Trucks", Trucks);
    r.Field("Trailers", Trailers);
    r.Field("sampleTruck", sampleTruck);
    r.Field("sampleTrailer", sampleTrailer);
    r.Field("title", title);
}

void TruckList::OnActivate()
{
    // The catalogue alone (the "Garage" template the job board and the pictures read) has no
    // page to fill.
    if (TruckContent()) SetList();
}

engine::GameObject* TruckList::Page() const
{
    // The trailer list and the purchase dialog hang under the parent, not under this object, so
    // both are reached through here.
    engine::Transform* parent = gameObject().transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

engine::GameObject* TruckList::TruckContent() const { return gameObject().Find("ScrollView/Viewport/Content"); }

engine::GameObject* TruckList::TrailerContent() const { return Child(Page(), "Trailers/ScrollView/Viewport/Content"); }

const TruckList::Truck* TruckList::GetTruckByName(std::string_view Name) const
{
    // Trucks are searched first, so a name used in both lists finds the truck. The pointer leads
    // into the vector and holds only as long as that list is not changed.
    for (const Truck& truck : Trucks)
        if (truck.Name == Name) return &truck;
    for (const Truck& trailer : Trailers)
        if (trailer.Name == Name) return &trailer;
    return nullptr;
}

void TruckList::SetList()
{
    // OnActivate calls SetList as well, so opening the page can run it twice; the isListSet test
    // below reduces the later run to a refresh.
    gameObject().SetActive(true);
    engine::GameObject* trucks = TruckContent();
    engine::GameObject* trailers = TrailerContent();
    if (!trucks || !trailers || !sampleTruck || !sampleTrailer) {
        engine::Log::Warn("garage: {}: the card lists or card templates are missing; the dealership stays empty",
            gameObject().Path());
        return;
    }
    // Both lists open at their tops.
    for (engine::GameObject* content : { trucks, trailers })
        if (auto* rect = content->Get<engine::UiRect>()) rect->SetAnchoredPosition(glm::vec2(0.0f));

    const int32_t level = Prefs::Level;
    // The cards are rebuilt only when the level has changed, since that decides the locks.
    // Purchases and a change of truck are patched onto the existing cards by BuyEntry and Drive;
    // anything else shown on a card needs the same care or it stays stale until the next level.
    if (isListSet && level == lastLevel) {
        RefreshPictures();
        return;
    }
    lastLevel = level;
    engine::Scene& scene = *gameObject().GetScene();
    const std::string current = Prefs::CurrentTruck;

    DestroyChildren(trucks);
    int column = 0;
    float row = kTruckFirstRowY;
    for (const Truck& entry : Trucks) {
        engine::GameObject* card = scene.Clone(*sampleTruck, trucks, true);
        card->SetName(entry.Name);
        card->SetActive(true);
        SetActive(card, "Header/Driving", current == entry.Name);
        SetText(card, "Header/Text", entry.Name);
        PlaceCard(card, glm::vec2(kTruckColumnX[column], row));
        ShowPicture(card, "Truck", entry.Image);
        // Ownership is tested before the level, so a truck the player owns shows no lock on its
        // card even when its level is higher than the player's.
        if (Prefs::GetTruckBought(entry.Name)) {
            SetActive(card, "Price/Owned", true);
            SetActive(card, "Price/Value", false);
        } else {
            if (level < entry.Level) {
                SetActive(card, "Lvl", true);
                SetText(card, "Lvl/Text", LevelText(entry.Level));
                DimPicture(card, kLockedTruckAlpha);
            }
            SetText(card, "Price/Value", RvTools::MoneyStr(entry.Price));
        }
        SetText(card, "HP/Value", std::to_string(entry.Hp) + " HP");
        if (engine::Button* button = ButtonOf(card)) {
            ClearClicks(button);
            // The click comes long after this loop, so the handler keeps its own copy of the name
            // and ShowDetail looks the entry up afresh.
            std::string name = entry.Name;
            button->onClick.Add(*this, [this, name] { ShowDetail(name); });
        }
        // Fills left to right, then steps down. The fourth truck (index 3) lands in column 1 of
        // the second row, at (520, -410); the fifth starts the third row at (50, -620).
        if (++column == 2) {
            column = 0;
            row -= kTruckRowStep;
        }
    }
    // Rounded up so that an odd last card gets a full row: 5 trucks give 3 rows, 3 * 210 + 40 =
    // 670 units.
    SetContentHeight(trucks, std::ceil(float(Trucks.size()) * 0.5f) * kTruckRowStep + kTruckListMargin);

    DestroyChildren(trailers);
    for (size_t i = 0; i < Trailers.size(); ++i) {
        const Truck& entry = Trailers[i];
        engine::GameObject* card = scene.Clone(*sampleTrailer, trailers, true);
        card->SetActive(true);
        card->SetName(entry.Name);
        // The third trailer (index 2) stands at -140 - 150 * 2 = -440.
        PlaceCard(card, glm::vec2(kTrailerX, kTrailerFirstY - kTrailerStep * float(i)));
        SetText(card, "Header/Text", entry.Name);
        ShowPicture(card, "Truck", entry.Image);
        engine::Button* button = ButtonOf(card);
        ClearClicks(button);
        if (Prefs::GetTruckBought(entry.Name)) {
            SetActive(card, "Price/Owned", true);
            SetActive(card, "Price/Value", false);
            // Trailers have no detail panel, so an owned one has nothing left to click. The
            // `continue` also skips the lock and the price.
            if (button) button->SetInteractable(false);
            continue;
        }
        if (level < entry.Level) {
            SetActive(card, "Lvl", true);
            SetText(card, "Lvl/Text", LevelText(entry.Level));
            DimPicture(card, kLockedTrailerAlpha);
            if (button) button->SetInteractable(false);
        } else if (button) {
            std::string name = entry.Name;
            // False makes BuyEntry ask before it sells.
            button->onClick.Add(*this, [this, name] { BuyTrailer(name, false); });
        }
        SetText(card, "Price/Value", RvTools::MoneyStr(entry.Price));
    }
    SetContentHeight(trailers, float(Trailers.size()) * kTrailerStep + kTrailerListMargin);
    // Set only after both lists are complete. The early return for missing parts leaves it false,
    // so the next call tries to build again.
    isListSet = true;
}

void TruckList::RefreshPictures()
{
    auto refresh = [](engine::GameObject* content, const std::vector<Truck>& entries) {
        // Goes by card name, so it relies on SetList having named each card after its entry; an
        // entry without a card is skipped.
        for (const Truck& entry : entries)
            ShowPicture(Child(content, entry.Name), "Truck", entry.Image);
    };
    refresh(TruckContent(), Trucks);
    refresh(TrailerContent(), Trailers);
}

void TruckList::Close() { gameObject().SetActive(false); }

void TruckList::CloseDialog(std::string_view which)
{
    // The two dialogs have different roots: "Detail" lies below this object, "Buy" below the page.
    if (which == "Detail")
        SetActive(&gameObject(), "Detail", false);
    else if (which == "Buy")
        SetActive(Page(), "Buy", false);
    else
        engine::Log::Info("garage: no dialog '{}' to close", which);
}

void TruckList::ShowDetail(std::string_view Name)
{
    const Truck* entry = GetTruckByName(Name);
    if (!entry) {
        engine::Log::Warn("garage: no truck '{}' in the catalogue", Name);
        return;
    }
    engine::GameObject* detail = gameObject().Find("Detail");
    if (!detail) {
        engine::Log::Warn("garage: {}: no detail panel", gameObject().Path());
        return;
    }
    detail->SetActive(true);
    const bool owned = Prefs::GetTruckBought(entry->Name);
    ShowPicture(detail, "Panel/Image", entry->Image);
    SetText(detail, "Panel/Header/Text", entry->Name);
    SetActive(detail, "Panel/Header/Balance", !owned);
    if (!owned) {
        SetText(detail, "Panel/Header/Balance", "Balance: " + RvTools::MoneyStr(Prefs::Money));
        SetText(detail, "Panel/Price/Value", RvTools::MoneyStr(entry->Price));
    }
    SetActive(detail, "Panel/Price/Value", !owned);
    SetActive(detail, "Panel/Price/Owned", owned);
    // One panel serves all trucks, so the lock label is hidden first; otherwise it would remain
    // from a locked truck shown before.
    SetActive(detail, "Panel/Lvl", false);
    SetText(detail, "Panel/Hp/Value", std::to_string(entry->Hp));

    engine::GameObject* buy = detail->Find("Panel/BuyButton");
    engine::GameObject* drive = detail->Find("Panel/DriveButton");
    ClearClicks(ButtonOf(buy));
    ClearClicks(ButtonOf(drive));
    // Here the level outranks ownership: below it, both buttons are hidden even for an owned
    // truck, in line with Drive, which refuses such a truck too.
    if (int32_t(Prefs::Level) < entry->Level) {
        SetActive(detail, "Panel/Lvl", true);
        SetText(detail, "Panel/Lvl/Text", LevelText(entry->Level));
        if (buy) buy->SetActive(false);
        if (drive) drive->SetActive(false);
    } else {
        std::string name = entry->Name;
        if (engine::Button* button = ButtonOf(buy)) button->onClick.Add(*this, [this, name] { Buy(name, false); });
        // Bound even while the truck is not owned, because BuyEntry merely reveals this button
        // after the sale and binds nothing.
        if (engine::Button* button = ButtonOf(drive)) button->onClick.Add(*this, [this, name] { Drive(name); });
        if (buy) buy->SetActive(!owned);
        if (drive) drive->SetActive(owned);
    }
    // The truck already being driven keeps its button visible but not clickable. This is also set
    // while the button is hidden, ready for BuyEntry to show it.
    if (engine::Button* button = ButtonOf(drive))
        button->SetInteractable(static_cast<std::string>(Prefs::CurrentTruck) != entry->Name);
}

void TruckList::Buy(std::string_view Name, bool isSure)
{
    const Truck* entry = GetTruckByName(Name);
    if (!entry) {
        engine::Log::Warn("garage: no truck '{}' to buy", Name);
        return;
    }
    BuyEntry(*entry, false, isSure);
}

void TruckList::BuyTrailer(std::string_view Name, bool isSure)
{
    const Truck* entry = GetTruckByName(Name);
    if (!entry) {
        engine::Log::Warn("garage: no trailer '{}' to buy", Name);
        return;
    }
    BuyEntry(*entry, true, isSure);
}

void TruckList::BuyEntry(const Truck& entry, bool isTrailer, bool isSure)
{
    // Runs twice for a normal sale: first with isSure false to put the question, then from the Yes
    // button with isSure true. The second pass repeats the level and money tests, so a change
    // between question and answer counts.
    engine::GameObject* dialog = Child(Page(), "Buy");
    if (!dialog) {
        engine::Log::Warn("garage: {}: no purchase dialog; nothing bought", gameObject().Path());
        return;
    }
    // Locked entries have no buy button; a stray call must not sell them either.
    if (int32_t(Prefs::Level) < entry.Level) {
        engine::Log::Info("garage: the {} needs level {}; not sold", entry.Name, entry.Level);
        return;
    }
    const float money = Prefs::Money;
    dialog->SetActive(true);
    // Money equal to the price is enough and leaves a balance of 0.
    if (money < entry.Price) {
        SetActive(dialog, "NeedMoney", true);
        SetActive(dialog, "Sure", false);
        SetText(dialog, "NeedMoney/Price",
            RvTools::MoneyStr(entry.Price) + " needed, " + RvTools::MoneyStr(money) + " in hand");
        return;
    }
    if (!isSure) {
        SetActive(dialog, "NeedMoney", false);
        SetActive(dialog, "Sure", true);
        SetText(dialog, "Sure/Text",
            std::string("Do you want to buy this ") + (isTrailer ? "trailer" : "truck") + " for "
                + RvTools::MoneyStr(entry.Price) + " ?");
        if (engine::Button* yes = ButtonOf(dialog->Find("Sure/Yes"))) {
            // The dialog is shared by all entries. A handler left from an earlier question that
            // was not answered with yes would buy that entry as well.
            ClearClicks(yes);
            std::string name = entry.Name;
            // Holds copies of the name and the kind, since the `entry` reference need not outlive
            // this call.
            yes->onClick.Add(*this, [this, name, isTrailer] {
                if (isTrailer)
                    BuyTrailer(name, true);
                else
                    Buy(name, true);
            });
        }
        return;
    }
    // Stops before any money moves, so a repeated confirmed call cannot charge for the same entry
    // twice.
    if (Prefs::GetTruckBought(entry.Name)) return;

    // With 12000 in hand and a price of 9500, Money becomes 2500 and MoneySpent grows by 9500. The
    // amount read at the top is used, so nothing between there and here may change Money.
    Prefs::Money = money - entry.Price;
    Prefs::MoneySpent = Prefs::MoneySpent + entry.Price;
    Prefs::SetTruckBought(entry.Name);
    dialog->SetActive(false);

    if (isTrailer) {
        // Brings the card to the state SetList would give an owned trailer, because SetList will
        // not rebuild it while the level stays the same.
        engine::GameObject* card = Child(TrailerContent(), entry.Name);
        if (engine::Button* button = ButtonOf(card)) {
            ClearClicks(button);
            button->SetInteractable(false);
        }
        SetActive(card, "Price/Value", false);
        SetActive(card, "Price/Owned", true);
    } else {
        // The detail panel is still open behind the dialog, so it switches from buying to driving
        // without another ShowDetail.
        SetActive(&gameObject(), "Detail/Panel/BuyButton", false);
        SetActive(&gameObject(), "Detail/Panel/DriveButton", true);
        SetActive(&gameObject(), "Detail/Panel/Header/Balance", false);
        SetActive(&gameObject(), "Detail/Panel/Price/Value", false);
        SetActive(&gameObject(), "Detail/Panel/Price/Owned", true);
        engine::GameObject* card = Child(TruckContent(), entry.Name);
        SetActive(card, "Price/Value", false);
        SetActive(card, "Price/Owned", true);
    }
    // Comes after the payment because it reads the new balance from Prefs.
    ShowBalance();
    ReportCollection(!isTrailer);
}

void TruckList::ShowBalance()
{
    const std::string money = RvTools::MoneyStr(Prefs::Money);
    engine::GameObject* page = Page();
    // Two levels up from this object: the balances belong to the menu around the page. With either
    // parent missing, root is null and nothing is written.
    engine::Transform* menu = page ? page->transform().parent() : nullptr;
    engine::GameObject* root = menu ? &menu->gameObject() : nullptr;
    SetText(root, "Navigation/Panel/Profile/Panel/Balance", money);
    SetText(root, "Header/coins/Balance", money);
}

void TruckList::ReportCollection(bool trucks)
{
    const char* flag = trucks ? kAllTrucksReported : kAllTrailersReported;
    // The stored flag and the sign-in are tested before the list is walked; a single entry not yet
    // bought then ends the report.
    if (engine::PlainStore::Main().GetInt(flag) != 0) return;
    engine::GamesService& games = engine::GamesService::Get();
    if (!games.IsSignedIn()) return;
    for (const Truck& entry : trucks ? Trucks : Trailers)
        if (!Prefs::GetTruckBought(entry.Name)) return;
    const std::string id = games.Config().ReportIdOf(trucks ? "truckstacker" : "trailerstacker");
    // The flag is stored only when the service accepts, so a refused report does not count as
    // made. The callback keeps its own copy of the key and does not use this object, so the answer
    // may arrive after the page is gone.
    games.ReportProgress(id, 100.0, [flag = std::string(flag)](bool accepted) {
        if (accepted) engine::PlainStore::Main().SetInt(flag, 1);
    });
}

void TruckList::Drive(std::string_view Name)
{
    // A copy, since CurrentTruck is overwritten below while the old name is still needed to undo a
    // failed swap and to clear the old card's mark.
    const std::string current = Prefs::CurrentTruck;
    if (current == Name) return;
    const Truck* entry = GetTruckByName(Name);
    // The null test has to stand first, as entry->Level is read in the same condition.
    if (!entry || !Prefs::GetTruckBought(Name) || int32_t(Prefs::Level) < entry->Level) {
        engine::Log::Warn("garage: the {} is not the player's to drive", Name);
        return;
    }
    engine::Scene& scene = *gameObject().GetScene();
    Init* init = Init::Of(scene);
    if (!init) {
        engine::Log::Warn("garage: no game scene controller; the {} stays in the garage", Name);
        return;
    }
    const std::string name(Name);

    // Saved under the old truck: CurrentTruck still names it.
    if (engine::GameObject* gauge = scene.Find("UI/DashBoard/Fuel/Radial"))
        if (auto* image = gauge->Get<engine::Image>()) Prefs::Fuel = image->fillAmount();
    Prefs::CurrentTruck = name;
    engine::GameObject* placed = init->ReplaceTruck(name);
    if (!placed) {
        // No card has been touched at this point, so putting the old name back keeps the setting
        // in step with the marks on the cards.
        Prefs::CurrentTruck = current;
        return;
    }
    SetActive(Child(TruckContent(), current), "Header/Driving", false);
    SetActive(Child(TruckContent(), name), "Header/Driving", true);

    if (engine::GameObject* gauge = scene.Find("UI/DashBoard/RPM/TruckDamage/Radial"))
        if (auto* image = gauge->Get<engine::Image>()) image->SetFillAmount(Prefs::TruckDamage);

    // The old truck is out of the running: every part below finds the new one.
    if (VehicleCameraController* cameras = init->vcc.get()) cameras->SetCamera(&placed->transform());
    init->SetTruck();
    // SetController binds the touch controls to the current truck, so it has to follow
    // ReplaceTruck. Each of these parts may be absent from the scene and is then skipped.
    if (auto* touch = scene.FindOfType<Vdx_MobileButtons>(true)) touch->SetController();
    if (auto* buttons = scene.FindOfType<DashboardButtons>(true)) buttons->SetButtons();
    if (auto* readouts = scene.FindOfType<Vdx_DashboardInputs>(true)) readouts->SetLabels();

    if (auto* controller = scene.FindOfType<engine::TruckController>()) {
        controller->engineRunning = true;
        controller->fuelInput = 1.0f;
        // Takes the gear mode from the stored setting; only the exact text "Auto" selects
        // automatic.
        controller->automaticGear = static_cast<std::string>(Prefs::Gear) == "Auto";
    }
    // Closing the panel means the next ShowDetail works out the drive button afresh for the new
    // current truck.
    SetActive(&gameObject(), "Detail", false);
}

} // namespace game
