/*
 * Maps XML element names to functions that build the matching filter panel, button or search
 * widget. The panel creators share one path: the common settings are read into a record, and the
 * record goes to the panel's constructor. Creators with extra attributes then look those up
 * separately and write them to the finished panel. The buttons and search widgets get their table
 * entry from a class type instead of a function written here.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterPanelFactory.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterItem.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledTypes.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;

// Returns a fresh record for one panel. Errors from the reader, such as a missing "item-h", pass
// through, so no panel is built from a half-read record.
FilledComponentParams Params(const XmlTools::Node* node, const std::string& name,
                             DeclarativeUI::UIBuilderContext& context)
{
    FilledComponentParams params;
    ReadFilledComponentParams(params, node, context, name);
    return params;
}

// Looks up an attribute that is not part of the common record, in the element and its predefined
// style. Null means it is absent, and the caller's default then stays.
const XmlTools::Attribute* Extra(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                 std::string_view attribute)
{
    return DeclarativeUI::FindAttribute(attribute, node, DeclarativeUI::GetPredefinedStyle(node, context));
}

// The unnamed MIDI manager is there because the table entries share one signature; this panel
// makes no use of it.
Made MakeSimple(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SimpleFilledComponent>(name, Params(node, name, context));
}

Made MakeSmart(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
               DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SmartFilledComponent>(name, Params(node, name, context));
}

Made MakeEditable(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                  DeclarativeUI::UIBuilderContext& context)
{
    auto panel = std::make_unique<EditableSmartFilledComponent>(name, Params(node, name, context));
    // These are set after construction, so they replace whatever the constructor put there.
    panel->mCommandSelection = false;
    // The default has to be in place before the lookup, which overwrites it when "edit-width" is
    // present.
    panel->mEditWidth = 100;
    if (const XmlTools::Attribute* a = Extra(node, context, "edit-width"))
        panel->mEditWidth = AttributeReading::WholeNumber(a, context, name);
    if (const XmlTools::Attribute* a = Extra(node, context, "edit-text-color"))
        panel->mEditTextColour = AttributeReading::Colour(a, context, name);
    return panel;
}

Made MakeIcon(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
              DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SmartFilledIcon>(name, Params(node, name, context));
}

Made MakeTypes(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
               DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SmartFilledTypes>(name, Params(node, name, context));
}

// The per-name image panels, with and without the bank menu.
template <class Panel>
Made MakeWithImageOf(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                     DeclarativeUI::UIBuilderContext& context)
{
    // The panel is held by its concrete type because the members set below are used through it. A
    // class added to this template must offer the same members.
    auto panel = std::make_unique<Panel>(name, Params(node, name, context));
    // An absent attribute leaves the panel's own value, so the defaults for the three image
    // measures stay with the panel class.
    const auto read = [&](std::string_view attribute, std::int32_t& field) {
        if (const XmlTools::Attribute* a = Extra(node, context, attribute))
            field = AttributeReading::WholeNumber(a, context, name);
    };
    read("image-horizontal-padding", panel->mImageHorizontalPadding);
    read("image-top-padding", panel->mImageTopPadding);
    read("image-corner", panel->mImageCorner);
    panel->mArrowKeyNavigation = false;
    // Arrow keys are switched off just above, so the navigation hint is replaced with the panel's
    // own Tab hint.
    panel->mNavigationHint = panel->mTabHint;
    panel->mFocusResultsAfterClick = true;
    return panel;
}

Made MakeBankList(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                  DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SmartFilledBankList>(name, Params(node, name, context));
}

Made MakeActiveFilters(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                       DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<ActiveFiltersComponent>(name, Params(node, name, context));
}
} // namespace

// The table is built on the first call and kept until the program ends, so callers may hold on to
// the reference. C++ makes that first initialisation happen once even when threads race. A new
// widget needs one row here under its element name.
const std::vector<WidgetFactoryRow>& GetFilterPanelFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"simplefilledcomponent", MakeSimple},
        {"smartfilledcomponent", MakeSmart},
        {"editablesmartfilledcomponent", MakeEditable},
        {"smartfilledicon", MakeIcon},
        {"smartfilledtypes", MakeTypes},
        {"smartfilledwithimage", MakeWithImageOf<SmartFilledWithImage>},
        {"smartfilledbanklist", MakeBankList},
        {"smartfilledbankimage", MakeWithImageOf<SmartFilledBankImage>},
        {"activefilterscomponent", MakeActiveFilters},
        {"editablebutton", WidgetFactoryRow::CreatorOf<EditableButton>()},
        {"filteritem", WidgetFactoryRow::CreatorOf<FilterItem>()},
        {"smartsearchbar", WidgetFactoryRow::CreatorOf<SmartSearchBar>()},
        {"smartsearchbarpresetbrowser", WidgetFactoryRow::CreatorOf<SmartSearchBarPresetBrowser>()},
        // The suggestion rows and zones are its children.
        {"search-result-dialog", WidgetFactoryRow::CreatorOf<SearchResultDialog>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
