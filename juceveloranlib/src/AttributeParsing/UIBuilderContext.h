#pragma once

#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Veloran::JuceVeloranLib
{
class ISamplesManager;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class IParameterControllerGenerator;
class ISampleStreamSource;
class ParamTooltipManager;

// The builder's attribute context handed to every attribute reader and widget
// factory of the editor: the parsing state (constants, styles, templates)
// plus what the editor's own readers record. The GUI builder fills it; the
// readers only read it and add to the used-components record.
struct UIBuilderContext : ParsingContext
{
    // (component name, parameter name, internal flag) -> parameter id, or
    // 0xFFFFFFFF for a name the instrument does not have. The lookup may
    // change the internal flag.
    using ParamIdLookup =
        std::function<std::uint32_t(const std::string& componentName, const std::string& name, bool& internal)>;

    // When set, readers add the element and attribute keys they meet to
    // mUsedComponents, which the builder writes to "usedcomponents_*.csv".
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedComponents;
    // True while the GUI is built as the view of an instrument slot inside a host view.
    bool mHosted = false;
    // When set, components built from XML must lie inside their parents.
    bool mBoundsCheck = false;

    // The editor's tooltip manager of parameter-bound views; may be null.
    ParamTooltipManager* mTooltipManager = nullptr;
    // The builder as the creator of the views' parameter controllers.
    IParameterControllerGenerator* mControllerGenerator = nullptr;
    // Empty: no name is known (names that are numbers still give ids
    // outside strict mode).
    ParamIdLookup mParamIdLookup;
    // A parameter name that the lookup does not know is an error.
    bool mStrictParameters = false;
    // The samples manager of the edited instrument; null when it has none.
    ISamplesManager* mSamplesManager = nullptr;
    // The engine's sample streams for the scopes; may be null (they then show nothing).
    ISampleStreamSource* mSampleStreams = nullptr;

    void RecordUsedComponent(const std::string& key)
    {
        if (mRecordUsedComponents)
            mUsedComponents.insert(key);
    }
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
