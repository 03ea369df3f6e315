/*
 * Checks what the board's buy button says, which colour it takes and what a press does, from the
 * player's coins, the room on the board and whether an ad is ready. Build sets the coins, loads
 * the board, readies the fake ad network and only then wires button, actions and label together by
 * hand. The tests press through UIButtons::BuyUnit and read the result from the label's text, the
 * button image's colour and the saved prefs. The label refreshes over time and not at once, so
 * frames are stepped between a change and the check on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/localization/LocalizationManager.h"
#include "game/merge/Merger.h"
#include "game/merge/UIBuyButton.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/game/merge/MergeBoardFixture.h"
#include "tests/support/ServiceDoubles.h"

namespace {

const engine::Color kStart{0.32f, 0.78f, 0.34f, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// The board's buy button as the merge panel builds it, on the fixture's price list 10, 20, 30.
class BuyButtonTest : public MergeBoardFixture {
protected:
    // Coins are stored before Load and the button is made after it, so the label starts on a
    // finished board. StartObject is called only once text, image and start colour are assigned,
    // because those are what the label works with.
    void Build(int points, const std::vector<Placed>& archers, bool adReady) {
        game->Saves().SetPref(Prefs::Points, PrefValue(points));
        Load(archers);
        ads->Initialize(0);
        Step(61);
        if (adReady) ads->Loaded();
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::Button& b = engine::UI::CreateButton("BuyButton", canvas.transform(), "Buy", kStart);
        button = &b;
        actions = &canvas.AddComponent<UIButtons>();
        actions->buyButton = &b;
        label = &b.gameObject().AddComponent<UIBuyButton>();
        label->text = b.GetComponentInChildren<engine::Text>();
        label->buyBtn = b.GetComponent<engine::Image>();
        label->buyBtnStartColor = kStart;
        label->StartObject();
        Step(20);  // the first refresh a frame after start, and its colour tween
    }
    std::string Text() const { return label->text->text; }
    engine::Color Colour() const { return label->buyBtn->color; }
    static std::string Buy() { return LocalizationManager::Word("buy").value_or("Buy"); }

    ScopedAdNetwork<FakeAdNetwork> ads;
    engine::Button* button = nullptr;
    UIButtons* actions = nullptr;
    UIBuyButton* label = nullptr;
};

// Alpha is not compared. The 0.01 margin leaves room for a colour tween that ends a hair off its
// target.
void ExpectColour(engine::Color got, engine::Color want) {
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
}

struct LabelCase {
    const char* what;
    int points;
    bool full;  // six archers fill the first pit
    bool adReady;
    const char* tail;  // the label after the word "buy"
    bool grey;
};

class BuyLabel : public BuyButtonTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(BuyLabel, ShowsThePriceOrTheAdOfferAndGreysWhatCannotBeBought) {
    const LabelCase& c = GetParam();
    std::vector<Placed> archers;
    // The first pit spans x 0 to 1 and z -1 to 1, so 2 x 3 archers leave no free cell.
    if (c.full)
        for (int x = 0; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) archers.push_back({1, {x, z}});
    Build(c.points, archers, c.adReady);
    EXPECT_EQ(Text(), Buy() + c.tail);
    ExpectColour(Colour(), c.grey ? kGrey : kStart);
}

// The next price is 10 in these cases. 25 coins cover it and show the price; 5 do not and show the
// ad offer, grey until an ad is loaded. A full board keeps the price in the label but is grey in
// spite of the 25 coins.
INSTANTIATE_TEST_SUITE_P(
    States, BuyLabel,
    ::testing::Values(LabelCase{"affordable", 25, false, false, " 10<sprite=15>", false},
                      LabelCase{"too poor, no ad", 5, false, false, " <sprite=14>", true},
                      LabelCase{"too poor, an ad to watch", 5, false, true, " <sprite=14>", false},
                      LabelCase{"board full", 25, true, false, " 10<sprite=15>", true}),
    [](const ::testing::TestParamInfo<LabelCase>& p) {
        std::string n = p.param.what;
        // Test names may hold only letters, digits and underscores, so "too poor, no ad" becomes
        // "too_poor__no_ad". The cast matters because isalnum is undefined for negative char
        // values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(BuyButtonTest, EachPurchasePlacesAnArcherAndTheLabelMovesToTheNextPrice) {
    // 35 coins pay for the first two entries, 35 - 10 - 20 = 5, and leave too little for the
    // third, 30.
    Build(35, {}, false);
    actions->BuyUnit();
    Step(20);
    EXPECT_EQ(Board().GetUnitsCount(), 1);
    EXPECT_EQ(Text(), Buy() + " 20<sprite=15>");
    ExpectColour(Colour(), kStart);
    actions->BuyUnit();
    Step(20);
    EXPECT_EQ(Board().GetUnitsCount(), 2);
    EXPECT_EQ(game->Saves().GetPref(Prefs::Points).AsInt(), 5);
    EXPECT_EQ(Text(), Buy() + " <sprite=14>") << "5 coins do not cover 30: the ad is offered";
    ExpectColour(Colour(), kGrey);
}

TEST_F(BuyButtonTest, TooPoorItGetsItsColourBackOnceAnAdIsReadyAndTheAdGivesTheArcher) {
    Build(0, {}, false);
    ExpectColour(Colour(), kGrey);
    ads->Loaded();
    Step(30);  // the grey button asks every 0.2 s
    ExpectColour(Colour(), kStart);
    actions->BuyUnit();
    EXPECT_FALSE(button->interactable) << "no second press while the ad is on screen";
    // An assert and not an expect: without a shown ad the callbacks below would have nothing to
    // answer.
    ASSERT_EQ(ads->shownUnits.size(), 1u);
    // The reward arrives before the ad is hidden. After that the button is pressable again and the
    // archer stands on the board, with the coins still at 0 but the purchase counted.
    ads->Displayed();
    ads->Rewarded();
    ads->Hidden();
    Step(2);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(Board().GetUnitsCount(), 1);
    EXPECT_EQ(game->Saves().GetPref(Prefs::Points).AsInt(), 0);
    EXPECT_EQ(game->Saves().GetPref(Prefs::BuyCount).AsInt(), 1);
}

}  // namespace
