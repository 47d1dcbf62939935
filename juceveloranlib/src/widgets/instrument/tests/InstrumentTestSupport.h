#pragma once

// A builder that adds the instrument builder's elements to the generic ones,
// as the instrument's own builder does, over the in-memory instrument.

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/instrument/InstrumentElements.h"

#include <boost/signals2.hpp>

#include <functional>
#include <string>

namespace InstrumentTest
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

template <class Base>
class WithInstrumentElements : public Base
{
public:
    using Base::Base;

    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        if (UI::SmartComponent* made = mElements.CreateComponent(*this, node, title, buildChildren))
            return made;
        if (!mOther)
            return nullptr;
        return mOther(node, title, this->GetMidiAssignmentManager(), this->GetBuildContext()).release();
    }
    UI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title) override
    {
        return mElements.CreateAction(*this, node, title);
    }
    bool CreateSpecificSharedComponent(const XmlTools::Node* node) override
    {
        return mElements.CreateSharedComponent(*this, node);
    }

    Veloran::JuceVeloranLib::Quillon::InstrumentElements mElements;
    // The creator of the elements the instrument does not know, as a derived builder's
    // own hook would add them; it answers none for a name it does not know either.
    Veloran::JuceVeloranLib::WidgetFactoryRow::Creator mOther;
};

// Connects to a named signal of a registry; empty when it has none of that form.
template <class Function>
boost::signals2::connection Listen(UI::Signals& owner, const std::string& name, std::function<Function> callback)
{
    UI::SignalSlotEntry entry;
    if (!owner.GetSignal(name, entry))
        return {};
    return boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue)->connect(callback);
}
} // namespace InstrumentTest
