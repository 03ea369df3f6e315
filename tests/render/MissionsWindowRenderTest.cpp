// The daily missions window through the real renderer: opened by its button in the merge
// phase, it lists the day's quests with their progress; a done quest pays and flies into the chest.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/WindowAnimations.h"
#include "game/localization/LocalizationManager.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIChest.h"
#include "game/missions/UIDailyMissions.h"
#include "game/missions/UIMissionItem.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Tap;

namespace {

// Checks the daily missions window in a running game, from saved progress to the pixels on screen.
// The fixture first brings a level to its merge phase and finds the quests' owner and the list
// that shows them. Each test then writes progress into the saved prefs, opens the window by
// tapping its button and steps frames so that counting, paying and animation can happen. After
// that it compares quest state, saved points, row texts and sampled colours. Progress is written
// before the window opens.
template <class T>
T* Named(const std::string& name) {
    // The first match wins, so a name shared by two components of type T gives whichever the
    // search lists first.
    for (T* c : Runtime::FindObjectsOfType<T>(true))
        if (c->gameObject().name == name) return c;
    return nullptr;
}

class MissionsWindowPictureTest : public BattleRenderTest {
protected:
    void SetUp() override {
        BattleRenderTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that function, so it has
        // to be asked about here before a game is built on it.
        if (IsSkipped() || HasFatalFailure()) return;
        game = std::make_unique<RealGame>(1);
        ASSERT_TRUE(game->WaitForLevel());
        // A player past the first levels: the missions have begun.
        game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(3));
        game->Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
        // Both prefs are saved before this start, so the level begins with them in place.
        ASSERT_TRUE(game->StartAt(1));
        ASSERT_TRUE(battle_render::StepUntil(battle_render::LevelUp, 60));
        Runtime::StepFrames(60);
        missions = Runtime::FindObjectOfType<DailyMissions>(true);
        list = Runtime::FindObjectOfType<UIDailyMissions>(true);
        // The tests use these pointers and the quest set unchecked; a fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(missions && missions->quests && list);
    }

    // Opens the window with a person's tap on its button and waits for it to stand.
    void Open() {
        Button* button = Named<Button>("MissionsButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << "no missions button in the merge phase";
        Tap(button->GetComponent<RectTransform>()->screenPosition());
        Runtime::StepFrames(40);
        ASSERT_TRUE(list->window && list->window->isShowed);
    }

    static Color At(const Picture& pic, Vector2 p) { return pic.At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Reads a single pixel, so whatever is drawn topmost at that point decides the colour.
    static Color Middle(const Picture& pic, const Component& c) {
        return At(pic, c.GetComponent<RectTransform>()->screenPosition());
    }

    DailyMissions* missions = nullptr;
    UIDailyMissions* list = nullptr;
};

TEST_F(MissionsWindowPictureTest, ButtonOpensTheListOfTheDaysQuestsWithTheirProgress) {
    // One step of progress on the first quest since the set was made.
    Quest& first = missions->quests->quests[0];
    game->Saves().AddToPref(first.prefs, PrefValue(1));
    Open();
    Runtime::StepFrames(90);  // the bars and texts catch up
    // Row i is compared with quest i below, so the sizes must agree before either is indexed.
    ASSERT_EQ(list->items.size(), missions->quests->quests.size());
    for (size_t i = 0; i < list->items.size(); ++i) {
        UIMissionItem& item = *list->items[i];
        const Quest& q = missions->quests->quests[i];
        EXPECT_TRUE(item.gameObject().activeInHierarchy());
        const std::string key = q.questDisplayName.value_or("");
        EXPECT_EQ(item.text->text, LocalizationManager::Word(key).value_or(key));
        // The line above falls back to the raw key when the table has no word, and would then pass
        // on an untranslated label; this check closes that gap.
        EXPECT_NE(item.text->text, key) << "the label is the language table's text";
        EXPECT_EQ(item.addmoney->text, "+" + std::to_string(q.reward));
    }
    // With a target of 3, one step reads "1/3" and fills the bar to about 0.333.
    EXPECT_EQ(list->items[0]->valueText->text, "1/" + std::to_string(first.value));
    EXPECT_NEAR(list->items[0]->bar->fillAmount, 1.0f / static_cast<float>(first.value), 1e-4f);
    // lastValue is on the same running scale as startValue: a start of 4 and one step give 5,
    // while the label shows 1.
    EXPECT_EQ(first.lastValue, first.startValue + 1) << "what the window showed is kept";

    const Picture pic = Shot("missions_window");
    const Color panel = Middle(pic, *Named<Image>("PanelBack"));
    EXPECT_TRUE(panel.r > 0.85f && panel.g > 0.8f && panel.b > 0.7f)
        << "cream panel (" << panel.r << ", " << panel.g << ", " << panel.b << ")";
    // The row's label sits on the row's warm background, its bar track below it.
    const Color row = At(pic, list->items[1]->GetComponent<RectTransform>()->GetWorldCorners()[1] + Vector2(12, -12));
    // The sample lies 12 pixels in from the row's corner, clear of its edge. Red must lead blue by
    // more than 0.1, so an even grey or white such as 0.9, 0.9, 0.9 fails.
    EXPECT_TRUE(row.r > 0.8f && row.r > row.b + 0.1f) << "row (" << row.r << ", " << row.g << ", " << row.b << ")";
    const Color skip = Middle(pic, *list->items[0]->skipBtn);
    EXPECT_GT(skip.b, skip.g) << "the skip button is in the ad colour or grey, never hidden";
}

TEST_F(MissionsWindowPictureTest, ADoneQuestPaysOnceAndFliesIntoTheChest) {
    Quest& first = missions->quests->quests[0];
    game->Saves().AddToPref(first.prefs, PrefValue(first.value + 2));
    // Read before the window opens, because the reward is added to the same pref once it is open.
    const int32_t before = game->Saves().GetPref(Prefs::Points).AsInt();
    Open();
    Runtime::StepFrames(30);
    // The quest is already paid at this point; the payment does not wait for the flight checked
    // further down.
    EXPECT_TRUE(first.completed && first.rewarded);
    EXPECT_EQ(game->Saves().GetPref(Prefs::Points).AsInt(), before + first.reward);
    // A target of 3 gives "5/3": the label is not clamped to the target.
    EXPECT_EQ(list->items[0]->valueText->text, std::to_string(first.value + 2) + "/" + std::to_string(first.value))
        << "progress beyond the target shows as it is";
    Runtime::StepFrames(200);  // the 2 s pause, then the flight
    // activeSelf looks at the row's own switch, so a row hidden merely by a closed parent would
    // not satisfy this.
    EXPECT_FALSE(list->items[0]->gameObject().activeSelf());
    ASSERT_TRUE(UIChest::Instance && UIChest::Instance->bar);
    Runtime::StepFrames(20);
    EXPECT_NEAR(UIChest::Instance->bar->fillAmount, 2.0f / 3.0f, 1e-3f);

    // Closed and opened again: nothing pays twice.
    list->window->HideWindow(true);
    // Gives the closing time to finish before the button is tapped again.
    Runtime::StepFrames(40);
    Open();
    Runtime::StepFrames(200);
    // Still measured from the first reading: 100 points and a reward of 20 must stay at 120, where
    // a second payment would make 140.
    EXPECT_EQ(game->Saves().GetPref(Prefs::Points).AsInt(), before + first.reward);
    Shot("missions_claimed");
}

TEST_F(MissionsWindowPictureTest, WithEveryQuestClaimedAnAdUnderTheCountdownBringsANewSet) {
    // Progress exactly equal to the target must count as done, while the test above goes past it.
    for (Quest& q : missions->quests->quests) game->Saves().AddToPref(q.prefs, PrefValue(q.value));
    Open();
    Runtime::StepFrames(600);  // each claimed quest flies into the chest in turn
    ASSERT_TRUE(list->timer && list->timer->activeInHierarchy()) << "the countdown once all are claimed";
    Button* skip = Named<Button>("SkipTimer");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->gameObject().activeInHierarchy() && skip->interactable) << "the demo ad is ready";
    const Picture pic = Shot("missions_all_claimed");
    // Corners 0 and 2 are opposite ones, the lowest and highest x and y, which is enough to bound
    // the scan.
    const auto corners = skip->GetComponent<RectTransform>()->GetWorldCorners();
    int purple = 0, white = 0, area = 0;
    for (int y = static_cast<int>(corners[0].y); y <= static_cast<int>(corners[2].y); ++y)
        for (int x = static_cast<int>(corners[0].x); x <= static_cast<int>(corners[2].x); ++x) {
            const Color c = pic.At(x, y);
            // The conditional binds more loosely than &&, so the whole chain of tests yields one 1
            // or 0. Purple needs green under 0.55 and white needs it over 0.9, so no pixel is
            // counted as both.
            purple += c.b > 0.8f && c.r > 0.35f && c.r < 0.6f && c.g < 0.55f ? 1 : 0;
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            ++area;
        }
    // Shares of the button's area keep the check independent of its size: of 10000 pixels, more
    // than 3000 must be purple and more than 300 white.
    EXPECT_GT(purple, area * 0.3f) << "the ad button's colour";
    EXPECT_GT(white, area * 0.03f) << "its label";

    // Kept from before the tap, since the ad moves this number on by one.
    const int32_t preset = missions->quests->last;
    Tap(skip->GetComponent<RectTransform>()->screenPosition());
    Runtime::StepFrames(30);  // the demo ad pays and closes by itself
    EXPECT_EQ(missions->quests->last, preset + 1);
    // Looked up again after the ad, so it is the new set's first quest that is checked.
    EXPECT_FALSE(missions->quests->quests[0].completed);
    EXPECT_FALSE(list->timer->activeSelf()) << "a running set again";
}

}  // namespace
