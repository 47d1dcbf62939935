/*
 * Supplies fakes and helpers for running the real UIBuilder in tests. TestBuilder answers the
 * builder's hooks with FakeController and TestAction objects, while TestTabbedGroupRows offers a
 * factory row that creates a TestTabbedGroup and has the builder configure it. The fakes keep what
 * they are told in public members, and controllers write their value to a float shared with the
 * builder, so tests can inspect the outcome directly. The remaining functions prepare files and
 * turn a component tree into text for comparison.
 */
#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
    // std::to_string writes six decimals, so 0.5 becomes "0.500000"; expected texts must match
    // that form.
    std::string GetValueText() const override { return std::to_string(mValue); }
    // The value goes to both places: GetValue reads the controller's own copy, while the shared
    // float lets a holder of the pointer see the last value set, even after the controller is
    // destroyed.
    void SetValue(float value, bool) override { *mShared = mValue = value; }
    std::vector<std::string> GetItemTexts() const override { return mNames; }
    // Starts as a private float so that a controller made on its own works; TestBuilder replaces
    // it with its own.
    std::shared_ptr<float> mShared = std::make_shared<float>(0.0f);
    std::vector<std::string> mNames;

private:
    int mSteps;
    float mValue = 0.0f;
};

// An action of the instrument's own builder: it counts the end of the build.
class TestAction : public UI::ISmartComponentListener, public UI::Signals, public UI::Slots
{
public:
    // One titled "Ready..." has its "SetText" slot from the start.
    explicit TestAction(const std::string& title) : ISmartComponentListener(title)
    {
        // rfind with position 0 tests the prefix only: "ReadyLabel" matches and "NotReady" does
        // not. The virtual call made during construction runs TestAction's version, even if a
        // class derived from it overrides CreateSlot.
        if (title.rfind("Ready", 0) == 0)
            CreateSlot("SetText");
    }
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
    void onAllGUILoaded() override { ++mLoaded; }
    // "SetText", made on demand.
    bool CreateSlot(const std::string& name) override
    {
        // Refusing other names lets a test exercise a connection to a slot that cannot be made.
        if (name != "SetText")
            return false;
        // The slot captures this and appends to mTexts, so it must not be called once the action
        // is destroyed. Texts are kept in the order they arrive.
        RegisterSlot<void(const std::string&)>("SetText", [this](const std::string& text) { mTexts.push_back(text); });
        return true;
    }
    int mLoaded = 0;
    std::vector<std::string> mTexts;
};

// The builder with the editor's hooks answered by fakes.
class TestBuilder : public UI::UIBuilder
{
public:
    explicit TestBuilder(UI::SmartComponent* root, unsigned slot = 0) : UIBuilder(nullptr, nullptr, root, slot) {}
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        // The parameter number is ignored: each controller gets the same steps, names and shared
        // float, so a value set through one controller replaces the last one in mSizeValue. Change
        // the settings before the build, since steps and names are copied here.
        auto controller = std::make_unique<FakeController>(mSizeSteps);
        controller->mShared = mSizeValue;
        controller->mNames = mSizeNames;
        return controller;
    }
    void RebindController(UI::IParameterController*, std::uint32_t) override {}
    UI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title) override
    {
        // A null result means the element is not one of this builder's own actions. The new action
        // is handed out as a raw pointer and TestBuilder keeps no hold on it.
        return UI::NameOf(node) == "test_action" ? new TestAction(title) : nullptr;
    }
    bool GetSlotStringValue(const std::string& key, std::string& value) const override
    {
        // Only the skin key is answered. In the other cases value is left untouched, and the
        // separate flag keeps "nothing stored" distinct from a stored empty text.
        if (key != "__SKIN__" || !mHasStoredSkin)
            return false;
        value = mStoredSkin;
        return true;
    }

    bool mHasStoredSkin = false;
    std::string mStoredSkin;

    int mSizeSteps = 3;
    // The size parameter's value names; none when empty.
    std::vector<std::string> mSizeNames;
    std::shared_ptr<float> mSizeValue = std::make_shared<float>(0.0f);
};

// A tabbed group as far as the builder sets it up: it records what it was
// told and shows the components of the selected controller only.
class TestTabbedGroup : public UI::ISmartComponentListener,
                        public UI::Signals,
                        public UI::Slots,
                        public UI::ITabbedGroup
{
public:
    TestTabbedGroup(const std::string& title, bool setActiveOnShow)
        : ISmartComponentListener(title), mSetActiveOnShow(setActiveOnShow)
    {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
    bool AcceptsControl(const UI::SmartComponent& control) const override
    {
        // Acceptance goes by name prefix, so a test chooses which components can be controls by
        // naming them "Button...".
        return control.GetName().rfind("Button", 0) == 0;
    }
    void AddController(UI::SmartComponent* control, const std::vector<UI::SmartComponent*>& components,
                       UI::SmartComponent* off) override
    {
        // The pointers are stored as given and are not owned; the components must outlive their
        // use by the group.
        mControllers.push_back({control, components, off});
    }
    std::size_t GetControllerCount() const override { return mControllers.size(); }
    bool ControllerShows(std::size_t index, const UI::SmartComponent* component) const override
    {
        // at() throws std::out_of_range for a bad index, so a wrong index ends in an exception
        // rather than a false answer.
        const auto& shown = mControllers.at(index).mComponents;
        return std::find(shown.begin(), shown.end(), component) != shown.end();
    }
    UI::SmartComponent* GetControllerOffComponent(std::size_t index) const override
    {
        return mControllers.at(index).mOff;
    }
    void Toggle(bool on) override { mEvents.push_back(on ? "on" : "off"); }
    bool IsSetActiveOnShow() const override { return mSetActiveOnShow; }
    void SelectIndex(int index) override
    {
        // Logged before the range check, so a call with -1 still leaves "select -1" in mEvents
        // although no visibility changes.
        mEvents.push_back("select " + std::to_string(index));
        if (index < 0 || static_cast<std::size_t>(index) >= mControllers.size())
            return;
        for (std::size_t i = 0; i < mControllers.size(); ++i)
            for (UI::SmartComponent* component : mControllers[i].mComponents)
                if (component != nullptr)
                    component->setVisible(i == static_cast<std::size_t>(index));
    }
    void CheckParameterItems() override { mEvents.push_back("check"); }

    struct Controller
    {
        UI::SmartComponent* mControl;
        std::vector<UI::SmartComponent*> mComponents;
        UI::SmartComponent* mOff;
    };
    std::vector<Controller> mControllers;
    std::vector<std::string> mEvents;
    bool mSetActiveOnShow;
};

// The "tabbed_group" row of a tabbed-group family, with the test's group.
inline std::vector<UI::ActionFactoryRow> TestTabbedGroupRows()
{
    return {{"tabbed_group", [](const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder) {
                 const XmlTools::Attribute* show = node->first_attribute("set-active-on-show");
                 // Active on show is the default: a missing attribute gives true, and only the
                 // exact text "0" gives false.
                 auto group = std::make_unique<TestTabbedGroup>(title, show == nullptr || UI::ValueOf(show) != "0");
                 // Configured while the unique_ptr still owns the group, so an exception here
                 // frees it.
                 builder.ConfigureTabbedGroup(group.get(), node, title);
                 return std::unique_ptr<UI::ISmartComponentListener>(std::move(group));
             }}};
}

inline std::string DataDir()
{
    // The macro is joined to "/" by the compiler, so the build must define it as a string literal.
    return TEST_DATA_DIR "/";
}

// A scratch folder of the test's own, emptied first.
inline std::string ScratchDir(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" / name;
    // Clearing first keeps files of an earlier run from affecting this one; a folder that does not
    // exist yet is no error. Two tests using the same name would empty each other's folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The trailing slash lets callers append a file name directly.
    return folder.string() + "/";
}

inline std::string WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the file can be read as soon as
    // the function returns. Binary mode keeps line endings as given, and an existing file is
    // replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Each component of the tree as "name x,y,w,h", indented by depth.
inline void DescribeTree(const UI::SmartComponent& component, int depth, std::string& text)
{
    // Bounds are relative to the parent, so moving a parent does not change its children's lines.
    // A component "Knob" at depth 1 gives two spaces and then "Knob 10,20,30,40".
    const juce::Rectangle<int> b = component.getBounds();
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + component.GetName() + " " +
            std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," + std::to_string(b.getWidth()) + "," +
            std::to_string(b.getHeight()) + "\n";
    // Children follow their parent in child order, so a changed order shows up in the text as well
    // as a changed box.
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
