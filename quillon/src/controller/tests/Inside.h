#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "quillon/src/controller/NaturalReleaseLinkConverter.h"
#include "quillon/src/controller/QuillonUIBuilder.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/MacroContentPanel.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::Quillon::NaturalReleaseLinkConverter>
{
    Veloran::Quillon::NaturalReleaseLinkConverter& o;

    const Veloran::Quillon::NaturalReleaseLinkConverter::Ids& GetIds() const { return o.mIds; }
    bool IsUiLinkOn() const { return o.mUiLinkOn; }
    bool IsNaturalReleaseOn() const { return o.mNaturalReleaseOn; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::QuillonUIBuilder>
{
    Veloran::JuceVeloranLib::Quillon::QuillonUIBuilder& o;

    // The one node that every "internal_component" builds; none before the first.
    const XmlTools::Node* GetEnginePanelNode() const { return o.mEnginePanelNode; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ComputerKeyboard>
{
    Veloran::WrapperLib::ComputerKeyboard& o;

    // Whether it checks the held keys against the machine's (only while one is held).
    bool IsWatchingKeys() const { return o.isTimerRunning(); }
    int GetOctave() const { return o.mOctave; }
    bool IsEnabled() const { return o.mEnabled; }
    // Stand-ins for the machine's key state.
    void SetReaders(Veloran::WrapperLib::ComputerKeyboard::ScanCodeReader scanCodes,
                    Veloran::WrapperLib::ComputerKeyboard::ModifierReader modifiers) const
    {
        o.mScanCodeDown = std::move(scanCodes);
        o.mModifiers = std::move(modifiers);
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::RidedBaseView>
{
    Veloran::WrapperLib::RidedBaseView& o;

    // Frames this view painted on the screen (each paint of its window), and
    // the area the last one covered.
    int GetFramesPainted() const { return o.mFramesPainted.load(); }
    // Ticks of the window watch so far.
    int GetWatchTicks() const { return o.mWatchTicks.load(); }
    // Whether the watch still looks at its quicker pace after an attach (message thread).
    bool IsWatchingAnAttach() const { return o.mAttachTicksLeft > 0; }
    // Whether the attach's first frame waits for the host's window to show (message thread).
    bool IsFirstFrameDue() const { return o.mFirstFrameDue; }
    bool IsEditorFocused() const { return o.mEditorFocused.load(); }
    Veloran::WrapperLib::RidedViewComp* GetRootComponent() const { return o.mRoot; }
    Veloran::WrapperLib::ComputerKeyboard& GetComputerKeyboard() const { return *o.mComputerKeyboard; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::MacroContentPanel>
{
    Veloran::WrapperLib::MacroContentPanel& o;

    bool IsInitialised() const { return o.mInitialised; }
    const std::vector<Veloran::WrapperLib::MacroContentPanel::DestinationWidgets>& GetDestinationWidgets() const
    {
        return o.mDestinationWidgets;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamSelector>
{
    Veloran::WrapperLib::ParamSelector& o;

    const juce::Path& GetArrowPath() const { return o.mArrowPath; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PluginEditor>
{
    Veloran::WrapperLib::PluginEditor& o;

    bool IsNksRefreshPending() const { return o.mNksRefresh != nullptr && o.mNksRefresh->isTimerRunning(); }
    Veloran::WrapperLib::RidedUIBuilder* GetBuilder() const { return o.mBuilder.get(); }
    const std::string& GetGuiFile() const { return o.mGuiFile; }
    // A GUI file of its own in place of the instrument's (empty: the
    // instrument's); taken by the next build, which builds it as a GUI XML
    // file even where the product's builder reads another form.
    void SetGuiFile(std::string path) const { o.mGuiFileOverride = std::move(path); }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::RidedGuiParamController>
{
    Veloran::WrapperLib::RidedGuiParamController& o;

    // The reserved parameters this controller listens to for the marks.
    const std::vector<Veloran::WrapperLib::ParamId>& GetMarkParams() const { return o.mMarkParams; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::RidedViewComp>
{
    Veloran::WrapperLib::RidedViewComp& o;

    // False for a slot never recorded.
    bool IsSlotGuiActivated(std::int32_t slot) const
    {
        const auto found = o.mSlotGuiActivated.find(slot);
        return found != o.mSlotGuiActivated.end() && found->second;
    }
    // Whether instrument slot 1 or 2 holds a processor, as the component last set it.
    bool IsSlotAvailable(std::int32_t slot) const { return (slot == 1 || slot == 2) && o.mSlotAvailable[slot - 1]; }
};
