#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/graphicswidgets/GraphicsWidgetsFactory.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MsegPresetBrowser.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GraphicsWidgetsTest
{
using namespace ViewsTest;

const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14")";

// Calls a registered slot as a connection would.
template <class Function, class... Args>
void CallSlot(UI::Slots& owner, const std::string& name, Args... args)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(owner.GetSlot(name, entry)) << name;
    const auto* function = boost::any_cast<std::function<Function>>(&entry.mValue);
    ASSERT_NE(function, nullptr) << name;
    (*function)(args...);
}

// Controllers that say which parameters are resetable and hold file paths.
class ExtrasController : public MemoryController
{
public:
    using MemoryController::MemoryController;
    bool IsResettable() const override { return mResetable; }
    bool IsAudioSamplePath() const override { return mPath; }
    bool mResetable = true;
    bool mPath = false;
};

class ExtrasGenerator : public MemoryGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        auto controller = std::make_unique<ExtrasController>(*this, id, view);
        controller->mPath = mPathIds.count(id) != 0;
        controller->mResetable = mFixedIds.count(id) == 0;
        return controller;
    }
    std::set<std::uint32_t> mPathIds;
    std::set<std::uint32_t> mFixedIds;
};

// An undo history that records what it is asked and keeps the changes.
class RecordingUndo : public JVL::IUndoSystem
{
public:
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        mCalls.push_back("change '" + name + "'");
        mRedo.push_back(std::move(redo));
        mUndo.push_back(std::move(undo));
    }
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetNbTransactions() const override { return 0; }
    std::string GetTransactionName(unsigned) const override { return std::string(); }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string& name, bool newestFirst) override
    {
        mOpen = true;
        mCalls.push_back("begin '" + name + "' " + (newestFirst ? "1" : "0"));
    }
    void EndTransaction(bool merge) override
    {
        mOpen = false;
        mCalls.push_back(std::string("end ") + (merge ? "1" : "0"));
    }
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return mOpen; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}

    bool mOpen = false;
    std::vector<std::string> mCalls;
    std::vector<std::function<bool()>> mRedo;
    std::vector<std::function<bool()>> mUndo;
};

class FakePresetManager : public JVL::IPresetManager
{
public:
    bool IsLoadingPreset() const override { return mLoading; }
    bool IsLoadingPresetOrState() const override { return mLoading; }
    JVL::IUndoSystem* GetUndoSystem() override { return &mUndo; }

    bool mLoading = false;
    RecordingUndo mUndo;
};

// A widget that presents local presets and notes every name it is told
// ("test_handler").
class RecordingPresetHandler : public UI::SmartComponent, public JVL::LocalPresetManager::GuiHandler
{
public:
    using UI::SmartComponent::SmartComponent;
    void OnTargetPresetNameChanged(std::size_t target, const std::string& name) override
    {
        mNames.push_back(std::to_string(target) + " " + name);
    }
    std::vector<std::string> mNames;
};

// A container that, once its children are built, raises its first one above
// the others, so that the toolkit's child order is no longer the declared
// one ("test_restack").
class RestackingContainer : public UI::SmartComponent
{
public:
    using UI::SmartComponent::SmartComponent;
    void UpdateAfterChildrenLoading() override
    {
        if (UI::SmartComponent* first = GetSmartChild(0))
            first->toFront(false);
    }
};

// The builder of the tests: the in-memory instrument's parameters by name,
// the family's rows and the window family (for the message pop-up).
class Builder : public MemoryBuilder
{
public:
    Builder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets)
        : MemoryBuilder(root, generator, presets, kByName)
    {
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*this).SetImageSwitchingEnabled(false);
        AddWidgetFactoryRows(JVL::GetGraphicsWidgetsFactoryRows());
        AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        AddActionFactoryRows(JVL::GetGraphicsWidgetsActionRows());
    }
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        if (UI::NameOf(node) == "test_restack")
        {
            buildChildren = true;
            return new RestackingContainer(title);
        }
        if (UI::NameOf(node) != "test_handler")
            return MemoryBuilder::CreateSpecificComponent(node, title, buildChildren);
        buildChildren = false;
        return new RecordingPresetHandler(title);
    }
};

// The editor's message pop-up, with its title and message parts.
inline std::string MessagePopupXml()
{
    return R"(<message-popup title="MessagePopup" x="60" y="60" w="280" h="120" bg-color="FF2A2D33">
  <label title="MessagePopup Title" x="0" y="0" w="280" h="26" bg-color="FF3A3F47")" +
           kFont + R"( text-color="FFE0E0E0"/>
  <label title="MessagePopup Message" x="10" y="34" w="260" h="60" text-justify="9")" +
           kFont + R"( text-color="FFE0E0E0"/>
</message-popup>
)";
}

// One editor of a given size built from a GUI XML text, shown in a window on
// the X display so that mouse events go through the toolkit as a user's do.
struct Editor
{
    explicit Editor(int width = 400, int height = 300);
    ~Editor();

    // components and actions are the inner texts of the two sections.
    bool Build(const std::string& components, const std::string& actions = std::string());
    // The build's error without the file part.
    std::string Error() const;
    template <class T = UI::SmartComponent>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder->FindComponent(name));
    }
    template <class T>
    T* Action(const std::string& title)
    {
        return dynamic_cast<T*>(mBuilder->FindAction(title));
    }
    // Mouse events at a point of a component, through the window's peer.
    void Move(juce::Component& target, juce::Point<int> at);
    void Press(juce::Component& target, juce::Point<int> at);
    void DragTo(juce::Component& target, juce::Point<int> at);
    void Release(juce::Component& target, juce::Point<int> at);
    void Click(juce::Component& target, juce::Point<int> at);
    void Click(juce::Component& target) { Click(target, target.getLocalBounds().getCentre()); }
    void DoubleClick(juce::Component& target, juce::Point<int> at);
    // The pointer leaves the window.
    void Leave();
    static void Pump(int milliseconds);

    ExtrasGenerator mGenerator;
    FakePresetManager mPresets;
    // A <predefined-styles> element for the next Build, or nothing.
    std::string mStyles;
    int mWidth;
    int mHeight;
    std::unique_ptr<UI::SmartComponent> mRoot;
    std::unique_ptr<Builder> mBuilder;
    std::string mFolder;
    juce::int64 mTime = 0;
};
} // namespace GraphicsWidgetsTest
