#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace BuilderTest
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

// A parameter controller whose value names are a count of steps.
class FakeController : public UI::IParameterController
{
public:
    explicit FakeController(int steps) : mSteps(steps) {}
    float GetValue() const override { return mValue; }
    std::int32_t GetParamNbDiscreteValues() const override { return mSteps; }
    std::string GetParamName() const override { return "Size"; }
    std::string GetValueText() const override { return std::to_string(mValue); }
    void SetValue(float value, bool) override { *mShared = mValue = value; }
    std::shared_ptr<float> mShared = std::make_shared<float>(0.0f);

private:
    int mSteps;
    float mValue = 0.0f;
};

// An action of the instrument's own builder: it counts the end of the build.
class TestAction : public UI::ISmartComponentListener, public UI::Signals, public UI::Slots
{
public:
    explicit TestAction(const std::string& title) : ISmartComponentListener(title) {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
    void onAllGUILoaded() override { ++mLoaded; }
    int mLoaded = 0;
};

// The builder with the editor's hooks answered by fakes.
class TestBuilder : public UI::UIBuilder
{
public:
    explicit TestBuilder(UI::SmartComponent* root, unsigned slot = 0) : UIBuilder(nullptr, nullptr, root, slot) {}
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        auto controller = std::make_unique<FakeController>(mSizeSteps);
        controller->mShared = mSizeValue;
        return controller;
    }
    void RebindController(UI::IParameterController*, std::uint32_t) override {}
    UI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title) override
    {
        return UI::NameOf(node) == "test_action" ? new TestAction(title) : nullptr;
    }
    bool GetSlotStringValue(const std::string& key, std::string& value) const override
    {
        if (key != "__SKIN__" || !mHasStoredSkin)
            return false;
        value = mStoredSkin;
        return true;
    }

    bool mHasStoredSkin = false;
    std::string mStoredSkin;

    int mSizeSteps = 3;
    std::shared_ptr<float> mSizeValue = std::make_shared<float>(0.0f);
};

inline std::string DataDir()
{
    return TEST_DATA_DIR "/";
}

// A scratch folder of the test's own, emptied first.
inline std::string ScratchDir(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

inline std::string WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Each component of the tree as "name x,y,w,h", indented by depth.
inline void DescribeTree(const UI::SmartComponent& component, int depth, std::string& text)
{
    const juce::Rectangle<int> b = component.getBounds();
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + component.GetName() + " " +
            std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," + std::to_string(b.getWidth()) + "," +
            std::to_string(b.getHeight()) + "\n";
    for (unsigned i = 0; i < component.GetSmartChildCount(); ++i)
        DescribeTree(*component.GetSmartChild(i), depth + 1, text);
}

inline std::string Tree(const UI::SmartComponent& root)
{
    std::string text;
    DescribeTree(root, 0, text);
    return text;
}
} // namespace BuilderTest
