/*
 * Lets tests reach private members of three widgets through specialisations of TestAccess, each
 * wrapping a reference to the widget under test. Most getters hand out the widget's own members,
 * so the widget must outlive what they return.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"
#include "juceveloranlib/src/widgets/tools/WebBrowser.h"

#include <memory>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FileNavigator>
{
    Veloran::JuceVeloranLib::FileNavigator& o;

    const juce::File& GetDefaultPath() const { return o.mDefaultPath; }
    bool IsUsingDefaultPath() const { return o.mUseDefaultPath; }
    const juce::String& GetWildcard() const { return o.mWildcard; }
    JuceVeloranLib::DeclarativeUI::SmartComponent* GetSelector() const { return o.mSelector; }
    // Replaces the navigator's runner and takes ownership; a test that still needs the runner must
    // keep a raw pointer before moving it in.
    void SetDialogRunner(std::unique_ptr<Veloran::JuceVeloranLib::IFileDialogRunner> runner)
    {
        o.mRunner = std::move(runner);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LoggerOutputView>
{
    Veloran::JuceVeloranLib::LoggerOutputView& o;

    // The const covers only the wrapper: through its reference the document stays changeable.
    juce::CodeDocument& GetDocument() const { return o.mDocument; }
    juce::CodeEditorComponent& GetEditor() const { return *o.mEditor; }
    std::uint64_t GetDroppedLineCount() const { return o.mDropped.load(std::memory_order_relaxed); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WebBrowser>
{
    Veloran::JuceVeloranLib::WebBrowser& o;

    const std::string& GetRuntimeFolder() const { return o.mRuntimeFolder; }
};
