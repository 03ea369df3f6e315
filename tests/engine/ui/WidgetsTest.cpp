/*
 * Drives the input field, the dropdown and the layout groups through taps, text events and
 * rebuilds, then reads back their state and screen geometry. The two widget fixtures build one
 * widget on the shared canvas and collect its callbacks in vectors, so a test can check both the
 * final value and how often it was reported. Input takes effect when a frame is stepped, which Tap
 * and Type do themselves. The layout test calls Rebuild directly and needs no frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Builds a field with separate texts for the typed value and the placeholder, and records what
// each of its two events reports.
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Image& box = Box("Field", {0, 0}, {600, 120});
        field = &box.gameObject().AddComponent<InputField>();
        label = &UI::CreateText("Text", box.transform(), "", 48, Color::Black());
        hint = &UI::CreateText("Placeholder", box.transform(), "Coins", 48, Color::Grey());
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Add([this](const std::string& s) { ended.push_back(s); });
        Runtime::Step(1.0f / 60);
    }
    // Sends the whole string as one event followed by one frame, so a string of several characters
    // yields at most one entry in changes where the tests look at them.
    void Type(const std::string& s) {
        Input::TextEvent(s);
        Runtime::Step(1.0f / 60);
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TapFocusesTypingEditsReturnEnds) {
    // The dropped text also leaves no entry in changes, which the exact list further down
    // confirms.
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(hint->enabled());
    Tap(Screen({0, 0}));
    ASSERT_TRUE(field->isFocused());
    EXPECT_FALSE(hint->enabled());
    Type("12");
    // Ж takes two bytes in UTF-8. The backspace that follows must remove just the "a" and leave
    // both of those bytes in place.
    Type("Жa");
    Type("\b");
    EXPECT_EQ(field->text, "12Ж");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // While the field is focused the label may carry a caret after the text.
    EXPECT_EQ(label->text.rfind("12Ж", 0), 0u);
    // Three calls to Type gave three entries: "Жa" arrived as one change, not two.
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "12Жa", "12Ж"}));
    Type("\n");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"12Ж"}));
    EXPECT_EQ(label->text, "12Ж");  // no caret once the edit ended
}

TEST_F(InputFieldTest, IntegerFieldTakesDigitsWithinTheLimitAndATapElsewhereEndsTheEdit) {
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    Tap(Screen({0, 0}));
    // The leading minus and the digits are kept, while letters, the point and the angle brackets
    // are dropped. The sign counts towards the limit of 4, so "-123" is full and 456 is refused.
    Type("-1a2.3<b>456");
    EXPECT_EQ(field->text, "-123");
    // Five backspaces meet four characters; the surplus one finds an empty text and does nothing.
    Type("\b\b\b\b\b");
    EXPECT_EQ(field->text, "");
    Type("7");
    // The field reaches 60 units above and below the centre, so a tap 800 units up is well outside
    // it.
    Tap(Screen({0, 800}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
}

// Places a dropdown with three options high on the canvas, so that there is room for the list
// beneath it.
class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Image& box = Box("Levels", {0, 600}, {500, 110});
        dropdown = &box.gameObject().AddComponent<Dropdown>();
        caption = &UI::CreateText("Caption", box.transform(), "", 48, Color::Black());
        dropdown->captionText = caption;
        dropdown->AddOptions({"Level1", "Level2", "Level3"});
        // Added after the options, so picks holds only what is reported from here on.
        dropdown->onValueChanged.Add([this](int v) { picks.push_back(v); });
        Runtime::Step(1.0f / 60);
    }
    // The index is not checked, so call this only for an item of an opened list. The point is
    // returned by value and stays usable after the tap that closes the list.
    Vector2 ItemCentre(int i) const {
        return dropdown->items()[static_cast<size_t>(i)]->GetComponent<RectTransform>()->screenPosition();
    }
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> picks;
};

TEST_F(DropdownTest, TapOpensTheListOverEverythingAndAnOptionTapChoosesIt) {
    EXPECT_EQ(caption->text, "Level1");
    Tap(Screen({0, 600}));
    ASSERT_TRUE(dropdown->isExpanded());
    ASSERT_EQ(dropdown->items().size(), 3u);
    // The list opens under the field.
    EXPECT_LT(ItemCentre(0).y, Screen({0, 600 - 55}).y);
    // Screen y grows upwards, so the first option having the greater y means that the options run
    // downwards.
    EXPECT_GT(ItemCentre(0).y, ItemCentre(1).y);
    Tap(ItemCentre(2));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_EQ(caption->text, "Level3");
    EXPECT_EQ(picks, (std::vector<int>{2}));
}

TEST_F(DropdownTest, TapBesideTheListClosesItUnchanged) {
    Tap(Screen({0, 600}));
    ASSERT_TRUE(dropdown->isExpanded());
    // This is pixel (1121, 144), still on the screen but away from both the field and its list.
    Tap(Screen({500, -1200}));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value, 0);
    // Read before SetValue below, so it speaks only for the tap that closed the list.
    EXPECT_TRUE(picks.empty());
    dropdown->SetValue(9);  // clamped to the last option
    EXPECT_EQ(dropdown->value, 2);
}

TEST_F(DropdownTest, ALongListSpreadsOverColumnsInsideTheScreen) {
    std::vector<std::string> many;
    // Names run from Level4 to Level63 and follow the three options of SetUp, which makes 63
    // items.
    for (int i = 0; i < 60; ++i) many.push_back("Level" + std::to_string(i + 4));
    dropdown->AddOptions(many);
    Tap(Screen({0, 600}));
    ASSERT_EQ(dropdown->items().size(), 63u);
    for (const auto& item : dropdown->items()) {
        // Corner 0 is the lower left and corner 2 the upper right. They are compared with pixel
        // limits directly, because canvas units equal pixels in this fixture.
        const auto c = item->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_GE(c[0].y, 0);
        EXPECT_GE(c[0].x, 0);
        EXPECT_LE(c[2].x, Screen::width);
    }
}

TEST_F(UiTest, LayoutGroupsStackAndGridTheirActiveChildren) {
    Image& column = Box("Column", {0, 0}, {400, 1000});
    auto& v = column.gameObject().AddComponent<VerticalLayoutGroup>();
    v.spacing = 10;
    // The first and third values narrow the children, 400 - 20 - 20 = 360. The fourth lowers the
    // first child from the column's top edge at 500 to 470.
    v.padding = {20, 0, 20, 30};
    Image& a = Box("A", {0, 0}, {50, 100}, &column.transform());
    Image& hidden = Box("Hidden", {0, 0}, {50, 100}, &column.transform());
    hidden.gameObject().SetActive(false);
    Image& b = Box("B", {0, 0}, {50, 200}, &column.transform());
    // Lays the children out at once. A then runs from 470 down to 370, and B, after the spacing of
    // 10, from 360 down to 160. Their widths of 50 give way to 360, but their heights are kept.
    v.Rebuild();
    auto ca = a.rectTransform().GetWorldCorners(), cb = b.rectTransform().GetWorldCorners();
    EXPECT_NEAR(ca[1].y, Screen({0, 500 - 30}).y, 1e-3);  // under the top padding
    EXPECT_NEAR(ca[2].x - ca[0].x, 360, 1e-3);             // the width less the padding
    EXPECT_NEAR(cb[1].y, ca[0].y - 10, 1e-3);              // the hidden one takes no place
    EXPECT_NEAR(cb[1].y - cb[0].y, 200, 1e-3);

    Image& board = Box("Board", {0, 0}, {330, 1000});
    auto& g = board.gameObject().AddComponent<GridLayoutGroup>();
    // Three cells need 3 * 100 + 2 * 10 = 320 of the 330 units, and a fourth would need 430.
    g.cellSize = {100, 100};
    g.cellSpacing = {10, 10};
    // Packs the cells against the left and top, so the first starts at the board's left edge, 165
    // units left of the centre, and the spare 10 units stay on the right.
    g.childAlignment = {0, 1};
    std::vector<Image*> cells;
    // The cells start at 1 by 1, so any larger size measured below comes from the grid.
    for (int i = 0; i < 5; ++i) cells.push_back(&Box("Cell", {0, 0}, {1, 1}, &board.transform()));
    g.Rebuild();
    // Three fit across 330 units; the fourth starts the second row.
    const auto c0 = cells[0]->rectTransform().GetWorldCorners(), c3 = cells[3]->rectTransform().GetWorldCorners();
    const auto c2 = cells[2]->rectTransform().GetWorldCorners();
    EXPECT_NEAR(c0[1].x, Screen({-165, 0}).x, 1e-3);
    // Two steps of cell plus spacing: 2 * (100 + 10) = 220.
    EXPECT_NEAR(c2[1].x, c0[1].x + 220, 1e-3);
    EXPECT_NEAR(c3[1].x, c0[1].x, 1e-3);
    EXPECT_NEAR(c3[1].y, c0[0].y - 10, 1e-3);
}

}  // namespace
