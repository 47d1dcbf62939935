#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <array>
#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The element tables of the builder's widget and action factories: one row
// per element name, in the order of the vocabulary's documentation. The
// builder finds a row by the name's hash.
class FactoryTables
{
public:
    using WidgetCreator = SmartComponent* (*)(UIBuilder& builder, const XmlTools::Node* node, const char* className,
                                              const std::string& name, const std::string& title, bool& buildChildren);
    using ActionCreator = ISmartComponentListener* (*)(UIBuilder& builder, const XmlTools::Node* node,
                                                       const char* className, const std::string& name,
                                                       const std::string& title);

    template <class Creator>
    struct Row
    {
        std::uint64_t mHash;
        const char* mName;
        const char* mClassName;
        Creator mCreator;
        bool mAvailable;
    };
    using WidgetRow = Row<WidgetCreator>;
    using ActionRow = Row<ActionCreator>;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class UIBuilder;

    // Null when no row has the hash.
    static const WidgetRow* FindWidgetRow(std::uint64_t hash);
    static const ActionRow* FindActionRow(std::uint64_t hash);

    static const std::array<WidgetRow, 241> sWidgetRows;
    static const std::array<ActionRow, 44> sActionRows;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
