// Two archers of a level merge into one of the next: over the shipped unit table, the one must be
// worth at least the two in everything the battle and the power panel count, or merging would
// weaken the board.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/ArrowmanData.h"
#include "game/flow/GameManager.h"
#include "tests/support/RealGame.h"

namespace {

struct Strength {
    std::string name;
    int level = 0;
    int power = 0;
    int health = 0;
    int arrows = 0;
    int arrowVolley = 0;  // damage of a whole volley of arrows that all hit
    int bombVolley = 0;   // the same for bombs, each at the middle of its blast
};

int TypeNumber(const nlohmann::json& bullets, int id, int type, const char* field, const char* inside = nullptr) {
    const nlohmann::json& types = bullets.at("bullets").at(static_cast<size_t>(id)).at("types");
    const nlohmann::json& t = types.at(static_cast<size_t>(type));
    return inside ? t.at(inside).at(field).get<int>() : t.at(field).get<int>();
}

}  // namespace

TEST(UnitTable, EachLevelIsWorthAtLeastTwoOfTheLevelBelow) {
    RealGame game(1);
    ASSERT_TRUE(game.WaitForLevel());
    const std::optional<nlohmann::json> bullets = engine::Resources::Load("bullets");
    ASSERT_TRUE(bullets);
    std::vector<Strength> table;
    for (const engine::Template* t : GameManager::GameData->units) {
        ASSERT_NE(t, nullptr);
        engine::GameObject& o = engine::Instantiate(*t);
        const ArrowmanData* d = o.GetComponent<ArrowmanData>();
        ASSERT_NE(d, nullptr) << t->name;
        table.push_back({t->name, d->level, d->power, d->health, d->arrowsCount,
                         d->arrowsCount * TypeNumber(*bullets, 0, d->standardWeapon, "damage"),
                         d->bombsCount * TypeNumber(*bullets, 1, d->standardWeapon, "maxDamage", "explosion")});
        engine::Runtime::Destroy(o);
    }
    ASSERT_GE(table.size(), 8u) << "the pit offers need archers of levels 6 and 8";
    EXPECT_EQ(table.front().level, 1) << "a purchase makes the first unit, the lowest level";
    for (size_t i = 1; i < table.size(); ++i) {
        const Strength& a = table[i - 1];
        const Strength& b = table[i];
        SCOPED_TRACE(a.name + " x2 -> " + b.name);
        EXPECT_EQ(b.level, a.level + 1) << "one template per level, in order";
        EXPECT_GE(b.power, 2 * a.power);
        EXPECT_GE(b.health, 2 * a.health);
        EXPECT_GE(b.arrowVolley, 2 * a.arrowVolley);
        EXPECT_GE(b.bombVolley, 2 * a.bombVolley);
        EXPECT_GE(b.arrows, a.arrows) << "a higher level never shoots fewer arrows";
    }
}
