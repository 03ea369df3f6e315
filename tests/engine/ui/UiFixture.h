#pragma once
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"

// A canvas on a screen of the reference size, so canvas units are screen pixels and the
// screen's centre is the canvas origin.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        savedW = engine::Screen::width;
        savedH = engine::Screen::height;
        engine::Screen::width = 1242;
        engine::Screen::height = 2688;
        canvas = &engine::UI::CreateCanvas("Canvas");
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Screen::width = savedW;
        engine::Screen::height = savedH;
    }

    // A plain image of `size` with its centre at `centre` (canvas units from the screen centre).
    engine::Image& Box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                       engine::Transform* parent = nullptr) {
        engine::Image& i = engine::UI::CreateImage(name, parent ? *parent : canvas->transform());
        i.rectTransform().sizeDelta = size;
        i.rectTransform().anchoredPosition = centre;
        return i;
    }
    static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2(621, 1344); }

    void Tap(engine::Vector2 at) { Tap(at, at); }
    void Tap(engine::Vector2 down, engine::Vector2 up) {
        engine::Input::PointerDown(down);
        engine::Runtime::Step(1.0f / 60);
        engine::Input::PointerMove(up);
        engine::Runtime::Step(1.0f / 60);
        engine::Input::PointerUp(up);
        engine::Runtime::Step(1.0f / 60);
    }

    engine::GameObject* canvas = nullptr;
    int savedW = 0, savedH = 0;
};
