/*
 * Opens private state to the tests through TestAccess specializations, each wrapping a reference
 * to the object it looks into. The controller's accessors lead to its editors and buttons, and the
 * base editor's rows serve both kinds of editor.
 */
#pragma once

// What the tests read inside the debug tool's components.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DebugTools/DebugController.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Debug::DebugComponentEditor>
{
    Veloran::JuceVeloranLib::Debug::DebugComponentEditor& o;

    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::Debug::ComponentAttributeEditor>>& GetRows() const
    {
        return o.mRows;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Debug::DebugController>
{
    Veloran::JuceVeloranLib::Debug::DebugController& o;

    // These references are mutable, since the tests also drive the editors and click the buttons.
    // They are valid only as long as the controller, which a rebuild replaces.
    Veloran::JuceVeloranLib::Debug::SmartComponentMover& GetMover() { return o.mMover; }
    Veloran::JuceVeloranLib::Debug::SmartComponentParamEditor& GetParamEditor() { return o.mParamEditor; }
    Veloran::JuceVeloranLib::Button& GetRebuildButton() { return *o.mRebuildButton; }
    Veloran::JuceVeloranLib::Button& GetRepaintButton() { return *o.mRepaintButton; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Debug::SmartComponentParamEditor>
{
    Veloran::JuceVeloranLib::Debug::SmartComponentParamEditor& o;

    const std::string& GetCurrentParamName() const { return o.mCurrentParamName; }
    const std::map<std::string, std::string>& GetDisplayNames() const { return o.mDisplayNames; }
};
