#pragma once

// A gallery page driven with the mouse: shown in a window of its own at its
// size, its components and actions found by title.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace GalleryTest
{
struct MousePage : GalleryPage
{
    explicit MousePage(juce::Rectangle<int> bounds) : mBounds(bounds) {}
    bool ShowPage()
    {
        if (!mResult || !Show(mBounds))
            return false;
        mMouse = std::make_unique<FamilyTest::Mouse>(mRoot);
        return true;
    }
    float Value(std::uint32_t id) { return mGenerator.mParams.at(id).mValue; }
    UI::SmartComponent& Get(const std::string& name) { return Find<UI::SmartComponent>(name); }
    void ClickOn(const std::string& name) { Click(Get(name)); }
    template <class Action>
    Action& ActionOf(const std::string& title)
    {
        auto* action = dynamic_cast<Action*>(mBuilder.FindAction(title));
        if (action == nullptr)
            throw std::runtime_error("no " + title);
        return *action;
    }
    // Waits for a timed action to play to its end.
    static bool Ends(const juce::Timer& timer)
    {
        ComponentsTest::Pump(5000, [&] { return !timer.isTimerRunning(); });
        return !timer.isTimerRunning();
    }

    juce::Rectangle<int> mBounds;
    std::unique_ptr<FamilyTest::Mouse> mMouse;
};
} // namespace GalleryTest
