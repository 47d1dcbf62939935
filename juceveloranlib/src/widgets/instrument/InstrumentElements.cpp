/*
 * Turns the instrument's own GUI elements into components, actions and shared sample memory for
 * the builder. The constructor first lists the known component names without creators, then
 * AddComponentRows and AddActionRows attach the creators. While a GUI is built, the Create methods
 * look up the node's element name and run the creator found, passing ownership of the result to
 * the caller. A null or false result means that nothing was made, whereas a known component
 * without a creator is an error that Make throws.
 */
#include "juceveloranlib/src/widgets/instrument/InstrumentElements.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/instrument/ModStripNotifier.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleIconView.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleKbdRange.h"
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"
#include "juceveloranlib/src/widgets/instrument/UnisonDetuneEnabler.h"
#include "juceveloranlib/src/widgets/selectors/ChordPresetSelector.h"

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
// A component's entry before it has a creator. The class name only serves the error text of Make.
struct Name
{
    const char* mElement;
    const char* mClassName;
    // False for an element whose child nodes are not components, so that the builder is told not
    // to build them.
    bool mBuildsChildren;
};

// Every component element of the instrument's builder, with its class.
constexpr Name kComponentNames[] = {
    {"quillon-bg", "QuillonBg", true},
    {"wavetablebrowser", "WavetableBrowser", true},
    {"wavetablelist", "WavetableList", true},
    {"wavetablebanklist", "WavetableBankList", true},
    {"sampleminiview", "SampleMiniView", true},
    {"sgsampleview", "LumoraSampleView", true},
    {"sampleringview", "SampleRingView", true},
    {"keymapkbd", "KeyMapKBD", true},
    {"keymapview", "KeyMapView", true},
    {"filterscreen_phaser", "PhaserFilterScreen", true},
    {"filterscreen_dask8", "Dask8FilterScreen", true},
    {"filterscreen_brenn", "BrennFilterScreen", true},
    {"filterscreen_q47", "Q47FilterScreen", true},
    {"filterscreen_tolk", "TolkFilterScreen", true},
    {"filterscreen_lpg", "LPGFilterScreen", true},
    {"filterscreen_formant", "FormantFilterScreen", true},
    {"filterscreen_skarn", "SkarnFilterScreen", true},
    {"gyx-samplemarker", "GYXSampleMarker", true},
    {"wtviewer", "WaveTableViewer", true},
    {"harmviewer", "HarmonicOscViewer", true},
    {"gyx_seq", "GYXSequencer", true},
    {"shapescreen", "ShapeScreen", true},
    {"wt3dviewer", "WaveTable3DViewer", true},
    {"mod-strip-notifier", "ModStripNotifier", false},
    {"multisample-icon-view", "MultiSampleIconView", true},
    {"multisample-kbd-range", "MultiSampleKbdRange", true},
    {"layer-parts-organizer", "LayerPartsOrganizer", true},
    {"layer-part-placeholder", "LayerPartPlaceholder", true},
    {"modulation-strip", "ModulationStrip", false},
    {"mod-strip-view", "ModStripView", true},
    {"modknobbg", "ModKnobBg", true},
    {"quillon_event_listener", "QuillonEventListener", true},
};

// The one way the Create methods here read a title, with the string constants of the builder's
// context applied.
std::string RequiredTitle(UI::UIBuilder& builder, const XmlTools::Node* node)
{
    return UI::GetRequiredAttribute("title", node, nullptr, builder.GetBuildContext().mStringConstants);
}
} // namespace

std::vector<WidgetFactoryRow> GetInstrumentViewRows()
{
    // Each element name here must also stand in kComponentNames, or the constructor throws through
    // AddComponentRows.
    return {{MultiSampleIconView::kElement, WidgetFactoryRow::CreatorOf<MultiSampleIconView>(), true},
            {MultiSampleKbdRange::kElement, WidgetFactoryRow::CreatorOf<MultiSampleKbdRange>(), true},
            // Its children are its destination choices, not components.
            {ModStripNotifier::kElement, WidgetFactoryRow::CreatorOf<ModStripNotifier>(), false}};
}

std::vector<UI::ActionFactoryRow> GetInstrumentActionRows()
{
    return {UI::ActionFactoryRow::Of<ParamChooser>(ParamChooser::kElement),
            UI::ActionFactoryRow::Of<UnisonDetuneEnabler>(UnisonDetuneEnabler::kElement),
            UI::ActionFactoryRow::Of<ChordPresetSelector>(ChordPresetSelector::kElement)};
}

InstrumentElements::InstrumentElements()
{
    // The names go in first, with an empty creator, because AddComponentRows only fills rows that
    // exist. An element that gets no creator stays known by name, and using it in a GUI leads to
    // the error in Make.
    for (const Name& name : kComponentNames)
        mComponents.push_back(
            {UI::ElementHash(name.mElement), name.mElement, name.mClassName, {}, name.mBuildsChildren});
    AddComponentRows(GetInstrumentViewRows());
    AddActionRows(GetInstrumentActionRows());
}

// Attaches creators to rows matched by element name and adds no rows itself. A second row for the
// same element replaces the creator and the children flag of the first. If a row throws, those
// before it stay applied.
void InstrumentElements::AddComponentRows(const std::vector<WidgetFactoryRow>& rows)
{
    for (const WidgetFactoryRow& row : rows)
    {
        auto found = std::find_if(mComponents.begin(), mComponents.end(),
                                  [&](const ComponentRow& own) { return own.mElement == row.mElement; });
        if (found == mComponents.end() || !row.mCreate)
            VELORAN_THROW("Instrument factory row for an unknown element: " + std::string(row.mElement));
        found->mCreate = row.mCreate;
        found->mBuildsChildren = row.mBuildsChildren;
    }
}

// Actions have no fixed list of names, unlike components: a new element is appended and a known
// one is replaced in place, so each name added here keeps a single row.
void InstrumentElements::AddActionRows(const std::vector<UI::ActionFactoryRow>& rows)
{
    for (const UI::ActionFactoryRow& row : rows)
    {
        if (!row.mCreate)
            VELORAN_THROW("Instrument action row without a creator: " + std::string(row.mElement));
        auto found = std::find_if(mActions.begin(), mActions.end(),
                                  [&](const UI::ActionFactoryRow& own) { return own.mElement == row.mElement; });
        if (found != mActions.end())
            *found = row;
        else
            mActions.push_back(row);
    }
}

// The result points into mComponents, so it must not be kept across anything that adds to that
// vector. Null means that the element is not in the table.
const InstrumentElements::ComponentRow* InstrumentElements::FindRow(std::uint64_t hash) const
{
    for (const ComponentRow& row : mComponents)
        if (row.mHash == hash)
            return &row;
    return nullptr;
}

// Runs the row's creator with the title already resolved. A row without a creator throws, naming
// element, class and title, so the GUI fails with a reason and doesn't just lose the element.
UI::SmartComponent* InstrumentElements::Make(const ComponentRow& row, UI::UIBuilder& builder,
                                             const XmlTools::Node* node, const std::string& title) const
{
    if (!row.mCreate)
        VELORAN_THROW("Element " + row.mElement + " (" + row.mClassName + ", title = " + title +
                      ") is not available in this build");
    std::unique_ptr<UI::SmartComponent> component =
        row.mCreate(node, title, builder.GetMidiAssignmentManager(), builder.GetBuildContext());
    // The caller owns the raw pointer from here on.
    return component.release();
}

UI::SmartComponent* InstrumentElements::CreateBackground(UI::UIBuilder& builder, const XmlTools::Node* node,
                                                         const std::string&) const
{
    const std::string title = RequiredTitle(builder, node);
    // The title has been read by now, so it is required of other elements too, not just of the
    // background.
    if (UI::ElementHash(UI::NameOf(node)) != UI::ElementHash(kBackground))
        return nullptr;
    const ComponentRow* row = FindRow(UI::ElementHash(kBackground));
    // Without a creator this gives null where Make would throw, which leaves the decision to the
    // caller.
    return row != nullptr && row->mCreate ? Make(*row, builder, node, title) : nullptr;
}

UI::SmartComponent* InstrumentElements::CreateComponent(UI::UIBuilder& builder, const XmlTools::Node* node,
                                                        const std::string& title, bool& buildChildren) const
{
    // On this path buildChildren keeps the value the caller gave it. A background row without a
    // creator comes back as null, is found again by the lookup below and ends in the exception of
    // Make.
    if (UI::SmartComponent* background = CreateBackground(builder, node, title))
        return background;
    const std::string name = RequiredTitle(builder, node);
    const std::string_view element = UI::NameOf(node);
    if (!element.empty())
        if (const ComponentRow* row = FindRow(UI::ElementHash(element)))
            if (UI::SmartComponent* component = Make(*row, builder, node, name))
            {
                // Written only once a component exists, so a caller that gets null finds its flag
                // unchanged.
                buildChildren = row->mBuildsChildren;
                return component;
            }
    return nullptr;
}

UI::ISmartComponentListener* InstrumentElements::CreateAction(UI::UIBuilder& builder, const XmlTools::Node* node,
                                                              const std::string& title) const
{
    const std::string name = RequiredTitle(builder, node);
    const std::string_view element = UI::NameOf(node);
    // Actions are matched by the name itself, not by its hash, and the creator gets the title read
    // from the node, not the argument.
    for (const UI::ActionFactoryRow& row : mActions)
        if (row.mElement == element)
            return row.mCreate(node, name, builder).release();
    (void)title;
    return nullptr;
}

bool InstrumentElements::CreateSharedComponent(UI::UIBuilder& builder, const XmlTools::Node* node) const
{
    // Called for the requirement alone; the title itself is not used.
    RequiredTitle(builder, node);
    // Nothing has been built at this point, so the caller can still handle the node in another
    // way.
    if (UI::NameOf(node) != kSharedMemory)
        return false;
    // The same memory, read from the same attributes, as the generic "multi_sample_memory".
    builder.BuildMultiSampleMemory(node);
    return true;
}
} // namespace Veloran::JuceVeloranLib::Quillon
