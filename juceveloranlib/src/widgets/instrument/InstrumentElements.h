#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class UIBuilder;
}

namespace Quillon
{
// The elements that the instrument's builder adds to the generic ones: its
// component table (known by the 64-bit hash of the element name, so a name
// of the same hash makes that row's class), its actions and its shared
// multisample memory. Rows of families that this build lacks answer "not
// available"; those families give their creators with AddComponentRows.
// Names of no row go to the other-element creator (the effect screens).
class InstrumentElements
{
public:
    static constexpr const char* kSharedMemory = "quillon_multi_sample_memory";
    static constexpr const char* kBackground = "quillon-bg";

    struct ComponentRow
    {
        std::uint64_t mHash;
        std::string mElement;
        const char* mClassName;
        WidgetFactoryRow::Creator mCreate; // empty: not available in this build
        bool mBuildsChildren = true;
    };

    InstrumentElements();

    // Gives rows' creators to their elements (mBuildsChildren: the builder
    // builds the element's children); an element outside the table throws.
    void AddComponentRows(const std::vector<WidgetFactoryRow>& rows);
    void AddActionRows(const std::vector<DeclarativeUI::ActionFactoryRow>& rows);

    // The instrument background of a "quillon-bg" element; none for any other.
    DeclarativeUI::SmartComponent* CreateBackground(DeclarativeUI::UIBuilder& builder, const XmlTools::Node* node,
                                                    const std::string& title) const;
    // The builder's hooks: none (false) for an element that is not the instrument's.
    DeclarativeUI::SmartComponent* CreateComponent(DeclarativeUI::UIBuilder& builder, const XmlTools::Node* node,
                                                   const std::string& title, bool& buildChildren) const;
    DeclarativeUI::ISmartComponentListener* CreateAction(DeclarativeUI::UIBuilder& builder, const XmlTools::Node* node,
                                                         const std::string& title) const;
    bool CreateSharedComponent(DeclarativeUI::UIBuilder& builder, const XmlTools::Node* node) const;


private:
    const ComponentRow* FindRow(std::uint64_t hash) const;
    DeclarativeUI::SmartComponent* Make(const ComponentRow& row, DeclarativeUI::UIBuilder& builder,
                                        const XmlTools::Node* node, const std::string& title) const;

    std::vector<ComponentRow> mComponents;
    std::vector<DeclarativeUI::ActionFactoryRow> mActions;
};

// The rows of this family: the multisample views and the modulation strip notifier.
std::vector<WidgetFactoryRow> GetInstrumentViewRows();
// The parameter chooser, the unison detune enabler and the chord preset selector.
std::vector<DeclarativeUI::ActionFactoryRow> GetInstrumentActionRows();
} // namespace Quillon
} // namespace Veloran::JuceVeloranLib
