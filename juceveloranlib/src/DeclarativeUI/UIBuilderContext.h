#pragma once

#include "juceveloranlib/src/DeclarativeUI/ParsingContext.h"

#include <set>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The builder's attribute context handed to every attribute reader and widget
// factory of the editor: the parsing state (constants, styles, templates)
// plus what the editor's own readers record. The GUI builder fills it; the
// readers only read it and add to the used-components record.
struct UIBuilderContext : ParsingContext
{
    // When set, readers add the element and attribute keys they meet to
    // mUsedComponents, which the builder writes to "usedcomponents_*.csv".
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedComponents;
    // True while the GUI is built as the view of an instrument slot inside a host view.
    bool mHosted = false;
    // When set, components built from XML must lie inside their parents.
    bool mBoundsCheck = false;

    void RecordUsedComponent(const std::string& key)
    {
        if (mRecordUsedComponents)
            mUsedComponents.insert(key);
    }
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
