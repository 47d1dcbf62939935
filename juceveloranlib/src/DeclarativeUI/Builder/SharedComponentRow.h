#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;
class ParamTooltipManager;
class Signals;

// What a creator of a shared component hands over; the builder owns all of
// it until the next "sharedcomponents" section or its own end.
struct SharedComponentParts
{
    // A component of the editor's tree (the "messagemanager" message area,
    // named "Message Manager"): the builder registers it and places it on
    // the root view or under the component of the element's "parent".
    std::unique_ptr<SmartComponent> mComponent;
    // Non-visual objects (tooltip managers, the colour selector window) by a
    // key of the creator's choice, each a std::shared_ptr<T>; widgets find
    // them with UIBuilder::GetSharedObject<T>(key).
    std::map<std::string, std::any> mObjects;
    // Objects among them that send signals, by the name a "connect" gives as
    // its "src" (owned through mObjects).
    std::map<std::string, Signals*> mSignalSources;
    // The tooltip manager of parameter-bound views, for the widgets' context.
    ParamTooltipManager* mParamTooltipManager = nullptr;
    // True when the parts hold a text tooltip manager ("text_tooltip" and
    // "messagemanager" make one; a GUI cannot have both elements).
    bool mHasTextTooltipManager = false;
    // Called for every component built after this section whose "tooltip"
    // text is not empty (the text tooltip manager registers it); a later
    // section's replaces it.
    std::function<void(SmartComponent&)> mComponentTooltipRegistrar;
};

// The creator of one "sharedcomponents" child whose class a widget family
// brings: "text_tooltip", "messagemanager" or "color_selector". The builder
// keeps the section's rules (order, names, parents, replacement).
struct SharedComponentRow
{
    using Creator = std::function<SharedComponentParts(const XmlTools::Node* node, UIBuilder& builder)>;

    std::string_view mElement;
    Creator mCreate;
};

// What the builder reads of a "multi_sample_memory" element.
struct MultiSampleMemorySettings
{
    static constexpr std::uint64_t kDefaultMaxDuration = 60000;

    std::string mTitle;
    ParametersAttributes mParameters;
    std::int32_t mMemoryIndex = 0;
    std::uint64_t mMaxDuration = kDefaultMaxDuration;
};

// A shared sample memory of the editor, found by its index.
class IMultiSampleMemory
{
public:
    virtual ~IMultiSampleMemory() = default;
    virtual std::int32_t GetMemoryIndex() const = 0;
};

// The memory of a build without the graphical editors' class: the settings only.
class MultiSampleMemoryRecord : public IMultiSampleMemory
{
public:
    explicit MultiSampleMemoryRecord(MultiSampleMemorySettings settings) : mSettings(std::move(settings)) {}
    std::int32_t GetMemoryIndex() const override { return mSettings.mMemoryIndex; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    MultiSampleMemorySettings mSettings;
};

// Makes the memory of a "multi_sample_memory" element (the graphical
// editors' family replaces the record with its class).
using MultiSampleMemoryCreator = std::function<std::unique_ptr<IMultiSampleMemory>(
    const XmlTools::Node* node, const MultiSampleMemorySettings& settings, UIBuilder& builder)>;
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
