/*
 * Builds the skins feature of a level: scenery beside the field, an opening button on the merge
 * screen, the window with its paged list, advert button and congratulation card, and two camera
 * rigs outside the canvas. Scenery comes first and stands on its own; the rest needs a skins
 * manager and a current level. The window's parts are wired under an inactive canvas, listed in an
 * Initer and activated at the end. From then on the window's show and hide events switch between
 * the main view and the skins view, and rest and restore the merge board.
 */
#include "content/SkinsWindowBuilder.h"

#include "content/Look.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/Initer.h"
#include "game/flow/LevelManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/merge/Merger.h"
#include "game/skins/AfterGameMaterials.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/localization/LocalizedText.h"
#include "game/skins/EnviromentsManager.h"
#include "game/skins/GrassChangeMat.h"
#include "game/skins/SkinsAd.h"
#include "game/skins/SkinsCameraRotate.h"
#include "game/skins/SkinsRendererTextureResizer.h"
#include "game/skins/SkinsViewer.h"
#include "game/skins/SkinsWindow.h"
#include "game/skins/UIChangeSkinButton.h"
#include "game/skins/UISkinsDawer.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

const Color kInk{0.16f, 0.12f, 0.22f, 1};
const Color kCream{1.0f, 0.97f, 0.90f, 1};
const Color kCard{0.93f, 0.88f, 0.80f, 1};
const Color kGold{1.0f, 0.80f, 0.22f, 1};
const Color kGreen{0.30f, 0.78f, 0.36f, 1};
const Color kViewSky{0.74f, 0.80f, 0.93f, 1};  // the skins view's fog and backdrop
// Far behind the battle camera, where only the preview camera looks.
const Vector3 kPreviewSet{-2000, 0, 0};
constexpr float kCell = 300;  // a skin button's cell, canvas units

// Sets offset and size but leaves the anchors alone, so the position counts from wherever the
// element is already anchored. The object must have a RectTransform, as the result of the lookup
// is used unchecked.
engine::RectTransform& Place(engine::GameObject& o, Vector2 position, Vector2 size) {
    auto& rt = *o.GetComponent<engine::RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// Makes a label on one line that ignores touches, so it does not block the button it lies on. The
// box is 1000 wide whatever the text; callers that need a narrower one set sizeDelta afterwards.
engine::Text& Label(const std::string& name, engine::Transform& parent, const std::string& text, Vector2 at, float size,
                    Color colour, bool outline) {
    engine::Text& t = engine::UI::CreateText(name, parent, text, size, colour);
    Place(t.gameObject(), at, {1000, size * 1.5f});
    t.enableWordWrapping = false;
    t.raycastTarget = false;
    if (outline) {
        t.outlineWidth = 0.09f;
        t.outlineColor = kInk;
        t.shadow = true;
        t.shadowOffset = {0, -size * 0.07f};
    }
    return t;
}

// Builds one cell of the list, from the outside in: a cell of 300, a selection plate of 292, a
// card of 266 and a picture of 242. The plate therefore shows as a gold edge 13 units wide around
// the card.
engine::GameObject& SkinButton() {
    engine::GameObject& root = engine::Runtime::CreateObject("SkinButton");
    root.AddComponent<engine::RectTransform>().sizeDelta = {kCell, kCell};
    auto& b = root.AddComponent<UIChangeSkinButton>();
    engine::Image& select = engine::UI::CreateImage("Select", root.transform(), "panel", kGold);
    Place(select.gameObject(), {0, 0}, {kCell - 8, kCell - 8});
    select.raycastTarget = false;
    // Starts hidden, as does the coming-soon label; the button component gets both objects and can
    // switch them by the state of its skin.
    select.gameObject().SetActive(false);
    engine::Button& card = engine::UI::CreateButton("Card", root.transform(), "", kCard, "panel");
    Place(card.gameObject(), {0, 0}, {kCell - 34, kCell - 34});
    engine::GameObject& iconObject = engine::UI::CreateElement("Icon", card.transform());
    Place(iconObject, {0, 0}, {kCell - 58, kCell - 58});
    auto& icon = iconObject.AddComponent<engine::RawImage>();
    icon.raycastTarget = false;
    // A plain parent for shade and padlock, so switching this one object shows or hides both.
    engine::GameObject& lock = engine::UI::CreateElement("Lock", card.transform());
    Place(lock, {0, 0}, {kCell - 34, kCell - 34});
    engine::Image& shade = engine::UI::CreateImage("Shade", lock.transform(), "panel", Color{0.25f, 0.22f, 0.30f, 0.55f});
    shade.rectTransform().Stretch();
    shade.raycastTarget = false;
    engine::Image& padlock = engine::UI::CreateImage("Padlock", lock.transform(), "lock", Color::White());
    Place(padlock.gameObject(), {0, 0}, {120, 120});
    padlock.raycastTarget = false;
    engine::Text& soon = Label("ComingSoon", card.transform(), "soon", {0, 0}, 54, Color{0.55f, 0.50f, 0.58f, 1}, false);
    LocalizedText::On(soon);
    // Narrows the label's usual 1000 units to 240, which fits inside the card.
    soon.rectTransform().sizeDelta = {kCell - 60, 80};
    soon.gameObject().SetActive(false);
    // The component finds its parts through these fields and not by name, so a part added to the
    // cell must be assigned here as well.
    b.select = &select.gameObject();
    b.btn = &card;
    b.icon = &icon;
    b.lockImage = &lock;
    b.comingSoon = &soon.gameObject();
    return root;
}

engine::GameObject& SkinsPage() {
    engine::GameObject& page = engine::Runtime::CreateObject("SkinsPage");
    // Three cells of 300 in both directions give a page of 900 by 900, room for nine buttons in
    // rows of three.
    page.AddComponent<engine::RectTransform>().sizeDelta = {3 * kCell, 3 * kCell};
    auto& grid = page.AddComponent<engine::GridLayoutGroup>();
    grid.cellSize = {kCell, kCell};
    grid.constraintCount = 3;
    grid.childAlignment = {0.5f, 0.5f};
    return page;
}

// The set the skin pictures are taken in: a turntable on a stage, far from the battle.
SkinsViewer& BuildPreviewSet(WindowAnimations& window) {
    engine::GameObject& set = engine::Runtime::CreateObject("SkinsPreview");
    set.transform().SetPosition(kPreviewSet);
    engine::GameObject& stage = engine::Runtime::CreateObject("Stage", &set.transform());
    Shape("Floor", stage.transform(), engine::PrimitiveType::Cylinder, {0, -0.15f, 0}, {10, 0.15f, 10}, Color{0.86f, 0.82f, 0.92f, 1});
    engine::GameObject& turntable = engine::Runtime::CreateObject("Turntable", &stage.transform());
    // The stage is switched off separately from the set around it, so activating the set alone
    // does not show the floor and turntable.
    stage.SetActive(false);
    engine::GameObject& camObject = engine::Runtime::CreateObject("PreviewCamera", &set.transform());
    // World coordinates, hence the set's origin in the sum: the camera stands 13 back and 9 up and
    // looks at a point 3.2 above the floor.
    camObject.transform().SetPosition(kPreviewSet + Vector3(-13, 9, 0));
    camObject.transform().LookAt(kPreviewSet + Vector3(0, 3.2f, 0));
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.fieldOfView = 42;
    // The battle is about 2000 units away, so a range of 60 keeps it out of the pictures.
    cam.farClipPlane = 60;
    cam.backgroundColor = kCard;
    // It draws only when asked to, one skin at a time.
    cam.SetEnabled(false);
    set.SetActive(false);

    // The viewer lives outside the set, so it stays active while the set it controls is switched
    // off.
    engine::GameObject& viewerObject = engine::Runtime::CreateObject("SkinsViewer");
    auto& viewer = viewerObject.AddComponent<SkinsViewer>();
    viewer.holder = &turntable.transform();
    viewer.camera = &cam;
    viewer.skinsPreview = &set;
    viewer.window = &window;
    return viewer;
}

// The turnable view of the player's own bastion the window shows at its top.
SkinsCameraRotate& BuildSkinsView(SkinsWindow& skins) {
    engine::GameObject& view = engine::Runtime::CreateObject("SkinsView");
    engine::GameObject& rotator = engine::Runtime::CreateObject("Rotator", &view.transform());
    // Moves the turning point away from the view's origin by SkinsWindow's centre offset, so the
    // camera circles that point and not the origin itself.
    rotator.transform().SetLocalPosition({0, 0, -SkinsWindow::centerOffcet});
    // Has to run before the centre is read below: the point is placed in world space, from the
    // rotator's position after the view has been moved.
    skins.ResetPosToPlayer(view.transform());
    engine::GameObject& point = engine::Runtime::CreateObject("Point", &rotator.transform());
    const Vector3 centre = rotator.transform().position() + Vector3(0, 4.2f, 0);
    // The camera's place is a child of the rotator, 15 back and 6.5 above the centre, and is aimed
    // once. Turning the rotator then carries the camera round while it keeps facing the middle.
    point.transform().SetPosition(centre + Vector3(-15, 6.5f, 0));
    point.transform().LookAt(centre);
    engine::GameObject& camObject = engine::Runtime::CreateObject("SkinsCamera", &point.transform());
    auto& cam = camObject.AddComponent<engine::Camera>();
    // Widened at the start by the screen's width, as the view was made for phones.
    cam.fieldOfView = 22;
    cam.farClipPlane = 300;
    cam.backgroundColor = kViewSky;
    // Off until the window is shown; the show and hide listeners in BuildSkins switch it.
    cam.SetEnabled(false);
    auto& rotate = rotator.AddComponent<SkinsCameraRotate>();
    rotate.camera = &cam;
    rotate.speed = 300;
    rotate.gravity = 12;
    return rotate;
}

// One set of colours and a crown shape for a wood; Scenery uses both crown colours, the later one
// through a material kept on the crown.
struct SceneryLook {
    Color crown;
    Color lateCrown;  // once the level list has been completed
    engine::PrimitiveType crownShape;
    Color meadow;
};

// Rows of trees along both sides of the field, clear of the battle, over a strip of meadow.
engine::GameObject& Scenery(const std::string& name, engine::Transform& parent, const SceneryLook& look,
                            AfterGameMaterials& late) {
    // Builds both sides of the field by mirroring z through `side`. Besides making the trees, it
    // hands the trunk renderers to `late`, so calling it for several looks collects the trunks of
    // all of them.
    engine::GameObject& env = engine::Runtime::CreateObject(name, &parent);
    for (float side : {-1.0f, 1.0f}) {
        // A strip 6 wide centred at 18 covers 15 to 21 from the middle line; the trees stand
        // between 16.5 and 19.5, so their trunks are on the meadow.
        engine::GameObject& strip = Shape("Meadow", env.transform(), engine::PrimitiveType::Cube, {34, 0.01f, side * 18},
                                          {130, 0.02f, 6}, look.meadow);
        strip.GetComponent<engine::MeshRenderer>()->castShadows = false;
        if (side > 0) late.grassR = strip.GetComponent<engine::MeshRenderer>();
        for (int i = 0; i < 11; ++i) {
            // A fixed stagger, so every run shows the same wood.
            const float x = -16 + 10.0f * static_cast<float>(i) + (i % 3) * 2.5f;
            // (i * 7) % 4 runs 0, 3, 2, 1 and repeats, so the distance from the middle line goes
            // 16.5, 19.5, 18.5, 17.5.
            const float z = side * (16.5f + static_cast<float>((i * 7) % 4));
            // (i * 5) % 3 runs 0, 2, 1, which gives 1.0, 1.5 and 1.25. The trunk is centred at
            // this height, and the crown below takes its top to be twice that.
            const float h = 1.0f + 0.25f * static_cast<float>((i * 5) % 3);
            engine::GameObject& trunk =
                Shape("Trunk", env.transform(), engine::PrimitiveType::Cylinder, {x, h, z}, {0.45f, h, 0.45f}, Palette::Wood);
            late.treesR.emplace_back(trunk.GetComponent<engine::MeshRenderer>());
            const bool cone = look.crownShape == engine::PrimitiveType::Cone;
            // For h = 1 a cone is 3.6 high and centred at 2 + 1.8 - 0.4 = 3.4, so its base sinks
            // 0.4 below the trunk's top. A sphere is 2.8 across and centred at 3.12, with its
            // underside at 1.72. The overlap hides the joint.
            const Vector3 crownSize = cone ? Vector3(2.6f, 3.6f * h, 2.6f) : Vector3(2.8f * h);
            engine::GameObject& crown = Shape("Crown", env.transform(), look.crownShape,
                                              {x, 2 * h + (cone ? crownSize.y * 0.5f - 0.4f : crownSize.y * 0.4f), z}, crownSize, look.crown);
            // The crown carries its own later material, since that differs from look to look.
            crown.AddComponent<GrassChangeMat>().endGameMat = FlatMaterial(look.lateCrown);
        }
    }
    return env;
}

// Builds three woods under one inactive root and activates it when everything is connected.
// Without a current level it returns before creating anything, because the ground to recolour is
// looked up in that level.
void BuildEnvironments() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (!level) return;
    engine::GameObject& root = engine::Runtime::CreateObject("Enviroments");
    root.SetActive(false);
    auto& initer = root.AddComponent<Initer>();
    auto& late = root.AddComponent<AfterGameMaterials>();
    late.treeWood = FlatMaterial(Color{0.42f, 0.28f, 0.16f, 1});
    late.tree = FlatMaterial(Color{0.86f, 0.52f, 0.18f, 1});
    late.floor = FlatMaterial(Color{0.58f, 0.62f, 0.30f, 1});
    late.grass = FlatMaterial(Color{0.70f, 0.62f, 0.30f, 1});
    late.fog = Color{0.92f, 0.78f, 0.60f, 1};
    // The ground is found by its object name, so renaming it in the level's builder leaves floorR
    // unset here.
    for (auto* r : level->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->gameObject().name == "Ground") late.floorR = r;
    auto& manager = root.AddComponent<EnviromentsManager>();
    const SceneryLook looks[] = {
        {{0.30f, 0.62f, 0.26f, 1}, {0.90f, 0.56f, 0.20f, 1}, engine::PrimitiveType::Sphere, {0.42f, 0.70f, 0.32f, 1}},
        {{0.18f, 0.46f, 0.30f, 1}, {0.80f, 0.42f, 0.16f, 1}, engine::PrimitiveType::Cone, {0.34f, 0.58f, 0.30f, 1}},
        {{0.92f, 0.62f, 0.22f, 1}, {0.82f, 0.30f, 0.16f, 1}, engine::PrimitiveType::Sphere, {0.66f, 0.66f, 0.34f, 1}},
    };
    int i = 0;
    for (const SceneryLook& look : looks) manager.enviroments.emplace_back(&Scenery("Enviroment" + std::to_string(i++), root.transform(), look, late));
    // The order of the list is the manager, then the shared materials, then the crowns, whose
    // components exist because Scenery has already run.
    initer.startables.emplace_back(&manager);
    initer.startables.emplace_back(&late);
    // The root is still inactive at this point, so the search passes true to reach children that
    // are not active.
    for (auto* crown : root.GetComponentsInChildren<GrassChangeMat>(true)) initer.startables.emplace_back(crown);
    root.SetActive(true);
}

}  // namespace

// Builds the scenery and the whole skins window, with its opening button on `hud`. The order
// matters: the behaviours need the widgets, the two camera rigs need `window` and `skins`, and the
// listeners need handles to all of these.
void BuildSkins(engine::Transform& hud) {
    BuildEnvironments();
    BastionSkinsManager* manager = BastionSkinsManager::Instance.get();
    // The scenery is already in place by now, so a scene without a skins manager still has its
    // trees but gets no button and no window.
    if (!manager || !GameManager::CurrentLevel) return;

    engine::GameObject& canvasObject = engine::UI::CreateCanvas("SkinsCanvas", 20);
    // Inactive while it is wired, so every creation hook sees its fields.
    canvasObject.SetActive(false);
    engine::Transform& root = canvasObject.transform();
    auto& initer = canvasObject.AddComponent<Initer>();

    // The window's button on the merge screen, on the left under the level title.
    engine::Button& open = engine::UI::CreateButton("SkinsButton", hud, "", Color{0.46f, 0.36f, 0.86f, 1}, "button");
    auto& openRect = *open.GetComponent<engine::RectTransform>();
    // Anchored to the left edge at 86 percent of the height. With its centre 120 in and a width of
    // 170, the button covers 35 to 205 units from the edge.
    openRect.anchorMin = openRect.anchorMax = {0, 0.86f};
    openRect.anchoredPosition = {120, 0};
    openRect.sizeDelta = {170, 170};
    engine::Image& towerIcon = engine::UI::CreateImage("Icon", open.transform(), "star", Color::White());
    Place(towerIcon.gameObject(), {0, 14}, {92, 92});
    towerIcon.raycastTarget = false;
    engine::Text& openLabel = Label("Label", open.transform(), "skins", {0, -56}, 40, Color::White(), true);
    openLabel.rectTransform().sizeDelta = {170, 50};
    // A translated caption can be longer than the button is wide, so the text may shrink; 40 is
    // its upper limit.
    openLabel.enableAutoSizing = true;
    openLabel.fontSizeMax = 40;
    LocalizedText::On(openLabel);

    // The window: a dimmer and a panel that scales up.
    engine::GameObject& windowObject = engine::UI::CreateElement("SkinsWindow", root);
    windowObject.GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& dim = engine::UI::CreateImage("Dimmer", windowObject.transform(), "", Color{0.08f, 0.06f, 0.14f, 1});
    dim.rectTransform().Stretch();
    engine::GameObject& panel = engine::UI::CreateElement("Panel", windowObject.transform());
    Place(panel, {0, 0}, {1180, 2100});
    engine::Image& card = engine::UI::CreateImage("Card", panel.transform(), "panel", kCream);
    card.rectTransform().Stretch();
    auto& window = windowObject.AddComponent<WindowAnimations>();
    // The dimmer and the panel are siblings, so the panel can be scaled without the dimmer
    // shrinking with it.
    window.SetParts(&dim, &panel.transform());

    LocalizedText::On(Label("Title", panel.transform(), "skins", {0, 955}, 110, kGold, true));
    engine::Button& close = engine::UI::CreateButton("Close", panel.transform(), "", Color{1.0f, 0.42f, 0.36f, 1}, "button");
    // The panel is 1180 by 2100, so its top right corner is at (590, 1050). This button reaches
    // (545, 1020) and stays just inside.
    Place(close.gameObject(), {480, 955}, {130, 130});
    engine::Image& cross = engine::UI::CreateImage("Cross", close.transform(), "close", Color::White());
    Place(cross.gameObject(), {0, 4}, {70, 70});
    cross.raycastTarget = false;

    // The live view of the bastion, turned by a drag on it.
    engine::Image& frame = engine::UI::CreateImage("PreviewFrame", panel.transform(), "panel", kInk);
    Place(frame.gameObject(), {0, 545}, {1110, 730});
    frame.raycastTarget = false;
    engine::GameObject& previewObject = engine::UI::CreateElement("Preview", panel.transform());
    // Has the same centre as the frame but is 30 smaller in both directions, which leaves an edge
    // of 15. Touches are turned off on the frame and not on this image, because the drag happens
    // here.
    auto& previewRect = Place(previewObject, {0, 545}, {1080, 700});
    auto& preview = previewObject.AddComponent<engine::RawImage>();
    LocalizedText::On(Label("DragHint", panel.transform(), "drag_to_turn", {0, 150}, 46, Color{0.50f, 0.46f, 0.56f, 1}, false));

    // The list: pages of nine, slid by the arrows.
    engine::GameObject& holderObject = engine::UI::CreateElement("Pages", panel.transform());
    auto& pageHolder = Place(holderObject, {0, -360}, {3 * kCell, 3 * kCell});
    // The arrow's holder is what the list scales: the button's own press springs back to its size.
    auto arrow = [&](const std::string& name, float x, float turn) -> engine::Button& {
        // With the list 900 wide, its edge is at 450; an arrow at 525 covers 475 to 575, between
        // the list and the panel's edge at 590.
        engine::GameObject& holder = engine::UI::CreateElement(name, panel.transform());
        Place(holder, {x, -360}, {100, 170});
        engine::Button& b = engine::UI::CreateButton("Button", holder.transform(), "", Color{0.46f, 0.36f, 0.86f, 1}, "button");
        b.GetComponent<engine::RectTransform>()->Stretch();
        engine::Image& a = engine::UI::CreateImage("Arrow", b.transform(), "play", Color::White());
        Place(a.gameObject(), {0, 4}, {60, 60});
        a.raycastTarget = false;
        // Both arrows use the same picture; a turn of 180 makes it point the other way for the
        // previous page.
        a.transform().SetLocalEulerAngles({0, 0, turn});
        return b;
    };
    engine::Button& left = arrow("PrevPage", -525, 180);
    engine::Button& right = arrow("NextPage", 525, 0);

    engine::Button& adButton = engine::UI::CreateButton("GetSkin", panel.transform(), "skin_ad", kGreen);
    // Counts on CreateButton naming its caption child "Label"; the lookup is used unchecked, here
    // and for the button on the congratulation card.
    LocalizedText::On(*adButton.transform().Find("Label")->GetComponent<engine::Text>());
    Place(adButton.gameObject(), {0, -935}, {640, 150});

    // Shown over the window when an ad has opened a skin.
    engine::GameObject& congrats = engine::UI::CreateElement("Congrats", panel.transform());
    // Stretched over the panel and created after the list and the buttons, so it comes later among
    // the panel's children than what it covers.
    congrats.GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& congratsDim = engine::UI::CreateImage("Dimmer", congrats.transform(), "panel", Color{0.08f, 0.06f, 0.14f, 0.7f});
    congratsDim.rectTransform().Stretch();
    engine::Image& congratsCard = engine::UI::CreateImage("Card", congrats.transform(), "panel", kCream);
    Place(congratsCard.gameObject(), {0, 0}, {820, 940});
    LocalizedText::On(Label("Title", congrats.transform(), "new_skin", {0, 360}, 100, kGold, true));
    engine::GameObject& wonObject = engine::UI::CreateElement("Icon", congrats.transform());
    Place(wonObject, {0, 20}, {520, 520});
    auto& won = wonObject.AddComponent<engine::RawImage>();
    // The picture takes no touches; the button below is what closes the card.
    won.raycastTarget = false;
    engine::Button& great = engine::UI::CreateButton("Great", congrats.transform(), "great", kGreen);
    LocalizedText::On(*great.transform().Find("Label")->GetComponent<engine::Text>());
    Place(great.gameObject(), {0, -350}, {460, 150});
    // Hidden until an unlock; SkinsAd receives this object as its congratsWindow.
    congrats.SetActive(false);

    // Behaviour.
    auto& skins = windowObject.AddComponent<SkinsWindow>();
    skins.openButton = &open.gameObject();
    // The same colour as the view camera's background, so the fogged distance blends into the
    // backdrop without a visible edge.
    skins.skinsData.color = kViewSky;
    skins.skinsData.min = 30;
    skins.skinsData.max = 110;
    skins.skinsData.lightRot = {40, 120, 0};
    skins.skinsData.shadowLength = 30;

    auto& drawer = holderObject.AddComponent<UISkinsDawer>();
    drawer.pageHolder = &pageHolder;
    // Pages and buttons are templates held by the drawer itself and not entered in the registry,
    // so they have no global names that could clash.
    drawer.page = engine::Template{"SkinsPage", {{"cellWidth", kCell}}, [](const engine::Template&) -> engine::GameObject& { return SkinsPage(); }};
    drawer.skinbtn = engine::Template{"SkinButton", {}, [](const engine::Template&) -> engine::GameObject& { return SkinButton(); }};
    drawer.leftBtn = left.transform().parent();
    drawer.rightBtn = right.transform().parent();
    drawer.skins = &skins;
    // The clicks come from the buttons, while the drawer's leftBtn and rightBtn are their holders;
    // keep the two apart when changing the arrows.
    left.onClick.Add(engine::Bind(&drawer, &UISkinsDawer::PrevPage));
    right.onClick.Add(engine::Bind(&drawer, &UISkinsDawer::NextPage));

    auto& ad = windowObject.AddComponent<SkinsAd>();
    ad.congratsWindow = &congrats;
    ad.icon = &won;
    ad.drawer = &drawer;
    ad.GetSkin = &adButton.gameObject();
    adButton.onClick.Add(engine::Bind(&ad, &SkinsAd::AddSkin));
    // Closing the card just switches it off. The handle is tested first, in case the card has been
    // destroyed.
    great.onClick.Add(engine::Listener<>([c = engine::Handle<engine::GameObject>(&congrats)] {
        if (c) c->SetActive(false);
    }));

    SkinsViewer& viewer = BuildPreviewSet(window);
    viewer.drawer = &drawer;
    // Must follow the creation of `skins`, because the view asks it for the player's position
    // while being built.
    SkinsCameraRotate& rotate = BuildSkinsView(skins);
    rotate.preview = &previewObject;
    auto& resizer = windowObject.AddComponent<SkinsRendererTextureResizer>();
    resizer.previewRect = &previewRect;
    // The resizer links three things: the rectangle on screen, the camera that films the bastion
    // and the image that shows the result.
    resizer.camera = rotate.camera;
    resizer.image = &preview;

    // Opening: the skins view replaces the main one and the board rests; closing puts both back.
    engine::Handle<engine::Camera> viewCamera = rotate.camera;
    engine::Handle<WindowAnimations> windowHandle = &window;
    engine::Handle<SkinsWindow> skinsHandle = &skins;
    engine::Handle<SkinsViewer> viewerHandle = &viewer;
    // Shared by the show and hide listeners, which outlive this function. It starts true, so
    // hiding without a remembered state leaves the board enabled.
    auto boardWasOn = std::make_shared<bool>(true);
    // The buttons do no more than ask the window to show or hide. The real switching hangs on
    // OnShow and OnHide, so it also happens when other code opens or closes the window.
    open.onClick.Add(engine::Listener<>([windowHandle] {
        if (windowHandle) windowHandle->ShowWindow();
    }));
    close.onClick.Add(engine::Listener<>([windowHandle] {
        if (windowHandle) windowHandle->HideWindow(true);
    }));
    // The board's state is saved before the board is disabled. If it was already off when the
    // window opened, for example, false is kept and closing leaves it off. The main view goes off
    // before the skins camera comes on, and the viewer starts last.
    window.OnShow.Add(engine::Listener<>([skinsHandle, viewCamera, viewerHandle, boardWasOn] {
        if (Merger* board = Merger::Instance.get()) {
            *boardWasOn = board->enabled();
            board->SetEnabled(false);
        }
        if (skinsHandle) skinsHandle->ActiveMain(false);
        if (viewCamera) viewCamera->SetEnabled(true);
        if (viewerHandle) viewerHandle->Init();
    }));
    // Brings the main view back before the skins camera is switched off, then gives the board its
    // remembered state. The board is looked up again, since it may have gone while the window was
    // open.
    window.OnHide.Add(engine::Listener<>([skinsHandle, viewCamera, boardWasOn] {
        if (skinsHandle) skinsHandle->ActiveMain(true);
        if (viewCamera) viewCamera->SetEnabled(false);
        if (Merger* board = Merger::Instance.get()) board->SetEnabled(*boardWasOn);
    }));

    // These five must be in the list before the canvas is activated below, as activation is what
    // sets the Initer going. Keep the window ahead of the drawer and the advert component, which
    // refer back to it directly or through the drawer.
    initer.startables.emplace_back(&skins);
    initer.startables.emplace_back(&drawer);
    initer.startables.emplace_back(&ad);
    initer.startables.emplace_back(&rotate);
    initer.startables.emplace_back(&resizer);
    canvasObject.SetActive(true);
}

}  // namespace content
