/*
 * Blows a layered building apart one layer at a time and reads the result from its layer index,
 * the kinematic flags and parents of its parts, and a count of its layer events. The fixture wires
 * the house by hand under the enemy bastion and steps the game once, so Start has run before a
 * test body begins. A test then calls Demolish directly. One blast disarms the building, so
 * reaching the next layer needs a turn change or a call to ResetBoom in between.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Destroyable.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleCFixture.h"

namespace {

// A building of three layers (2, 1 and 1 parts), an intact model, a piece renderer and a
// decoration hidden at the first blast.
class DestroyableTest : public BattleCFixture {
protected:
    void SetUp() override {
        BattleCFixture::SetUp();
        engine::GameObject& root = engine::Runtime::CreateObject("House", &Enemy().transform());
        house = &root.AddComponent<Destroyable>();
        for (int parts : {2, 1, 1}) {
            engine::GameObject& holder = engine::Runtime::CreateObject("Layer", &root.transform());
            DestroyableLayers layer;
            // The height comes from the number of layers already pushed, so a layer must be pushed
            // after its parts are made. Layer 0 gets parts at (0, 0) and (2, 0), layer 1 one at
            // (0, 2) and layer 2 one at (0, 4).
            for (int i = 0; i < parts; ++i)
                layer.rigidbodies.emplace_back(&AddBox(&holder.transform(),
                                                       At(i * 2.0f, house->layers.size() * 2.0f, 0),
                                                       engine::Vector3(1), true));
            house->layers.push_back(layer);
        }
        full = &engine::Runtime::CreateObject("Full", &root.transform());
        // Switched off here so that finding it active later proves that Start turned it on.
        full->SetActive(false);
        house->fullMesh = full;
        piece =
            &engine::Runtime::CreateObject("Pieces", &root.transform()).AddComponent<engine::MeshRenderer>();
        house->renderers.emplace_back(piece);
        flag = &engine::Runtime::CreateObject("Flag", &root.transform());
        house->toDestroy.emplace_back(flag);
        // The event runs once per part slot, not once per layer: the outer layer alone adds 2.
        house->OnDestroyLayer.Add([this] { ++destroyedParts; });
        game->Step();  // Start
    }
    // Looks the part up in the current layers, so it can't be used once a test has emptied them.
    engine::Rigidbody& Part(int layer, int i) {
        return *house->layers[static_cast<size_t>(layer)].rigidbodies[static_cast<size_t>(i)];
    }

    Destroyable* house = nullptr;
    engine::GameObject* full = nullptr;
    engine::GameObject* flag = nullptr;
    engine::MeshRenderer* piece = nullptr;
    int destroyedParts = 0;
};

TEST_F(DestroyableTest, StartShowsTheIntactModelOnly) {
    EXPECT_TRUE(full->activeSelf());
    EXPECT_FALSE(piece->enabled());
    EXPECT_FALSE(house->isRendererOn);
}

TEST_F(DestroyableTest, FirstBlastSwapsToPiecesAndLoosensTheOuterLayer) {
    house->Demolish(At(0, 0, -1));
    EXPECT_FALSE(full->activeSelf());
    EXPECT_TRUE(piece->enabled());
    EXPECT_TRUE(house->isRendererOn);
    EXPECT_FALSE(flag->activeSelf());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Part(0, i).isKinematic);
        EXPECT_EQ(Part(0, i).transform().parent(), nullptr);
    }
    EXPECT_TRUE(Part(1, 0).isKinematic);
    EXPECT_EQ(destroyedParts, 2);
    EXPECT_EQ(house->layer, 1);
    // The velocity is read after a step of 0.02 s, so that a push queued as a force has taken
    // effect.
    engine::Runtime::Step(0.02f);
    EXPECT_GT(Part(0, 0).velocity().z, 0.0f);  // pushed away from the blast behind it
}

// The blast works through its own copy of the layer: a listener that rebuilds the layers, or
// blasts the building again inside the first blast, changes nothing of what this one loosens.
TEST_F(DestroyableTest, ABlastLoosensTheLayerAsItWasWhateverItsListenersDo) {
    // Pointers are taken up front because SetLayers empties the list that Part would index.
    engine::Rigidbody* outer[2] = {&Part(0, 0), &Part(0, 1)};
    int calls = 0;
    house->OnDestroyLayer.Add([&] {
        // The nested blast raises the event again, and without this guard each call would start
        // another blast. The first part's event makes call 1, the nested blast makes calls 2 and
        // 3, and the outer blast's second part makes call 4.
        if (++calls > 1) return;
        house->Demolish(At(0, 0, 0));  // the same layer again, on its own copy
        house->SetLayers({});
    });
    house->Demolish(At(0, 0, 0));
    for (engine::Rigidbody* part : outer) {
        EXPECT_FALSE(part->isKinematic);
        EXPECT_EQ(part->transform().parent(), nullptr);
    }
    EXPECT_EQ(destroyedParts, 4);  // two parts, each loosened by both blasts
    EXPECT_TRUE(house->layers.empty());
}

TEST_F(DestroyableTest, OneLayerPerTurnUntilNoneRemain) {
    house->Demolish(At(0, 0, 0));
    // A second blast in the same turn finds the building disarmed, so the index stays at 1.
    house->Demolish(At(0, 0, 0));
    EXPECT_EQ(house->layer, 1);
    EXPECT_TRUE(Part(1, 0).isKinematic);

    Level().NextTurn();  // the turn change re-arms it
    house->Demolish(At(0, 0, 0));
    EXPECT_EQ(house->layer, 2);
    EXPECT_FALSE(Part(1, 0).isKinematic);

    Level().NextTurn();
    house->Demolish(At(0, 0, 0));
    Level().NextTurn();
    house->Demolish(At(0, 0, 0));  // nothing left
    // The index stops at the number of layers, and the events add up to 2 + 1 + 1 = 4.
    EXPECT_EQ(house->layer, 3);
    EXPECT_EQ(destroyedParts, 4);
}

TEST_F(DestroyableTest, LoosePartsShrinkAfterFiveSecondsAndVanish) {
    for (int i = 0; i < 2; ++i) Part(0, i).useGravity = false;
    house->Demolish(At(0, 0, 0));
    StepSeconds(4.9f);
    EXPECT_NEAR(Part(0, 0).transform().localScale().x, 1.0f, 1e-4f);
    // This brings the wait to 25.1 s. The parts end switched off at scale 0.001 but not destroyed,
    // which is why they can still be read through the layer.
    StepSeconds(5.0f + 15.2f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Part(0, i).gameObject().activeSelf());
        EXPECT_NEAR(Part(0, i).transform().localScale().x, 0.001f, 1e-4f);
    }
}

TEST_F(DestroyableTest, MissingPartStillCountsItsSlot) {
    // The entry stays in the layer's list with nothing behind it, and the blast must step over it
    // and still raise its event.
    engine::Runtime::DestroyImmediate(Part(0, 1).gameObject());
    house->Demolish(At(0, 0, 0));
    EXPECT_EQ(destroyedParts, 2);
    EXPECT_FALSE(Part(0, 0).isKinematic);
}

TEST_F(DestroyableTest, DisarmedBuildingIgnoresBlasts) {
    house->canBoom = false;
    house->Demolish(At(0, 0, 0));
    EXPECT_EQ(house->layer, 0);
    EXPECT_TRUE(full->activeSelf());
    // Re-arms the building without a turn passing.
    house->ResetBoom();
    house->Demolish(At(0, 0, 0));
    EXPECT_EQ(house->layer, 1);
}

}  // namespace
