#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/SliderActions/SliderActionsFactory.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/actions/ParameterData.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ActionsTest
{
using namespace ViewsTest;
namespace JVL = Veloran::JuceVeloranLib;

// The in-memory controller with the item names the actions read.
class ExtrasController : public MemoryController
{
public:
    ExtrasController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view,
                     const std::vector<std::string>* names, const std::set<std::uint32_t>* notInPresets = nullptr)
        : MemoryController(generator, id, view), mNames(names), mNotInPresets(notInPresets)
    {}
    // An id the instrument does not have is in no preset.
    bool IsPresetRelevant() const override
    {
        return mGenerator.mParams.count(mParamId) != 0 &&
               (mNotInPresets == nullptr || mNotInPresets->count(mParamId) == 0);
    }
    std::vector<std::string> GetItemTexts() const override
    {
        return mNames != nullptr ? *mNames : MemoryController::GetItemTexts();
    }
    const std::vector<std::string>* mNames;
    const std::set<std::uint32_t>* mNotInPresets;
};

class ExtrasGenerator : public MemoryGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        const auto found = mItemNames.find(id);
        return std::make_unique<ExtrasController>(*this, id, view, found != mItemNames.end() ? &found->second : nullptr,
                                                  &mNotInPresets);
    }
    std::map<std::uint32_t, std::vector<std::string>> mItemNames;
    std::set<std::uint32_t> mNotInPresets;
};

// A receiver and sender of every signature: its slots record their calls
// as "Slot(args)"; its signals are "s" + the slot name.
class Recorder : public UI::ISmartComponentListener, public UI::Signals, public UI::Slots
{
public:
    explicit Recorder(const std::string& title);
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}

    std::vector<std::string> mCalls;
    UI::SignalType<UI::e_void_void> mVoid;
    UI::SignalType<UI::e_void_int> mInt;
    UI::SignalType<UI::e_void_int_int> mIntInt;
    UI::SignalType<UI::e_void_int_float> mIntFloat;
    UI::SignalType<UI::e_void_string> mString;
    UI::SignalType<UI::e_void_string_int> mStringInt;
    UI::SignalType<UI::e_void_double> mDouble;
    UI::SignalType<UI::e_void_double_int> mDoubleInt;
    UI::SignalType<UI::e_void_double_double> mDoubleDouble;
};

// An undo history that records what the actions ask of it.
class RecordingUndo : public JVL::IUndoSystem
{
public:
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        mCalls.push_back("change " + name);
        mRedo.push_back(std::move(redo));
        mUndo.push_back(std::move(undo));
    }
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool on) override
    {
        mEnabled = on;
        mCalls.push_back(std::string("enabled ") + (on ? "1" : "0"));
    }
    // Replays change i as the history does: busy meanwhile.
    bool Replay(std::size_t i, bool redo)
    {
        mBusy = true;
        const bool done = redo ? mRedo.at(i)() : mUndo.at(i)();
        mBusy = false;
        return done;
    }
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetNbTransactions() const override { return 0; }
    std::string GetTransactionName(unsigned) const override { return std::string(); }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return mBusy; }
    void Clear() override {}
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string& name, bool newestFirst) override
    {
        mCalls.push_back("begin " + name + (newestFirst ? " newest-first" : ""));
    }
    void EndTransaction(bool merge) override { mCalls.push_back(std::string("end ") + (merge ? "1" : "0")); }
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return false; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool on) override { mCalls.push_back(std::string("newest-first ") + (on ? "1" : "0")); }

    std::vector<std::string> mCalls;
    std::vector<std::function<bool()>> mRedo;
    std::vector<std::function<bool()>> mUndo;
    bool mEnabled = true;
    bool mBusy = false;
};

class FakePresetManager : public JVL::IPresetManager
{
public:
    bool IsLoadingPreset() const override { return mLoading; }
    bool IsLoadingPresetOrState() const override { return mApplying; }
    JVL::IUndoSystem* GetUndoSystem() override { return &mUndo; }

    bool mLoading = false;
    bool mApplying = false;
    RecordingUndo mUndo;
};

// The editor's builder with the in-memory instrument: parameter names of
// the GUI XML are looked up in the generator, "recorder" elements of the
// actions section make Recorders, and the actions' rows are given.
class ActionsBuilder : public MemoryBuilder
{
public:
    ActionsBuilder(UI::SmartComponent* root, ExtrasGenerator& generator, JVL::IPresetManager* presets)
        : MemoryBuilder(root, generator, presets, kByName)
    {
        AddActionFactoryRows(JVL::GetActionFactoryRows());
        AddActionFactoryRows(JVL::GetSliderActionRows());
        AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
    }
    UI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title) override
    {
        return UI::NameOf(node) == "recorder" ? new Recorder(title) : nullptr;
    }
};

// One editor built from a GUI XML text: components first, then actions.
struct Editor
{
    Editor();
    ~Editor();

    // components and actions are the inner texts of the two sections.
    bool Build(const std::string& components, const std::string& actions);
    // Sections written before the components (constants, predefined styles).
    std::string mHead;
    // The build's error without the file part.
    std::string Error() const;
    template <class Action>
    Action* Find(const std::string& title)
    {
        return dynamic_cast<Action*>(mBuilder->FindAction(title));
    }
    Recorder& Rec(const std::string& title);
    UI::SmartComponent* Component(const std::string& title) { return mBuilder->FindComponent(title); }
    // Emits the recorder's signal of that name ("sInt" and so on).
    UI::Slots& SlotsOf(const std::string& title);
    // Calls a named slot of an action or component.
    template <class Function, class... Args>
    void Call(const std::string& owner, const std::string& slot, Args... args);

    float Value(std::uint32_t id) { return mGenerator.mParams.at(id).mValue; }
    // The host or another view moves a parameter.
    void HostSets(std::uint32_t id, float value) { mGenerator.HostSets(id, value); }
    // What a controller of an action did: "value 7 0.5" lines (gestures dropped).
    std::vector<std::string> Values() const;

    ExtrasGenerator mGenerator;
    FakePresetManager mPresets;
    UI::ViewComp mRoot;
    std::unique_ptr<ActionsBuilder> mBuilder;
    std::string mPath;
};

template <class Function, class... Args>
void Editor::Call(const std::string& owner, const std::string& slot, Args... args)
{
    UI::SignalSlotEntry entry;
    UI::Slots& slots = SlotsOf(owner);
    ASSERT_TRUE(slots.GetSlot(slot, entry)) << owner << " has no slot " << slot;
    const auto* function = boost::any_cast<std::function<Function>>(&entry.mValue);
    ASSERT_NE(function, nullptr) << slot << " has another signature";
    (*function)(args...);
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace ActionsTest
