/*
 * Gives the UI builder a table that maps each button, combo box and text box tag to a function
 * that makes the widget. The makers share one signature so that they fit the same row type, and
 * each passes its arguments on to the Create or Make function of the widget class. The finished
 * widget comes back as a unique_ptr to SmartComponent, so ownership goes to the caller whatever
 * the concrete type is.
 */
#include "juceveloranlib/src/buttons/ButtonFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/ComboboxCustom.h"
#include "juceveloranlib/src/buttons/ConfirmationButton.h"
#include "juceveloranlib/src/buttons/TextBox.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;

Made MakeButton(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                DeclarativeUI::UIBuilderContext& context)
{
    // The MIDI manager stays unnamed in the signature because Button::Create takes none; the
    // parameter is there to match the row type.
    return Button::Create(node, name, context);
}

Made MakeButtonControlled(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                          DeclarativeUI::UIBuilderContext& context)
{
    return ButtonControlled::Make(node, name, midi, context);
}

Made MakeConfirmationButton(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                            DeclarativeUI::UIBuilderContext& context)
{
    return ConfirmationButton::Make(node, name, midi, context);
}

Made MakeCircularButton(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                        DeclarativeUI::UIBuilderContext& context)
{
    return CircularButton::Create(node, name, midi, context);
}

Made MakeCopyBlock(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                   DeclarativeUI::UIBuilderContext& context)
{
    // The undo system comes from the builder's preset manager when there is one.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    // A dynamic_cast of a null pointer, or of a generator that is not a UIBuilder, yields null. In
    // both cases the copy block is created with a null preset manager instead of failing here.
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    return CopyBlockComponent::Create(node, name, context, presets);
}

Made MakeCombobox(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                  DeclarativeUI::UIBuilderContext& context)
{
    return Combobox::Create(node, name, midi, context);
}

Made MakeComboboxCustom(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                        DeclarativeUI::UIBuilderContext& context)
{
    return ComboboxCustom::Create(node, name, midi, context);
}

Made MakeTextBox(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                 DeclarativeUI::UIBuilderContext& context)
{
    return TextBoxControlled::Create(node, name, context);
}
} // namespace

const std::vector<WidgetFactoryRow>& GetButtonFactoryRows()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Rows without a third value take that field's default. Tags that share a maker can
    // still differ, since the maker receives the node itself.
    static const std::vector<WidgetFactoryRow> rows = {
        // A button may hold views of its own (the macro panel's destination containers hold their knobs).
        {"button", MakeButton, true},
        {"icon-button", MakeButton},
        {"buttoncontrolled", MakeButtonControlled},
        {"icon-buttoncontrolled", MakeButtonControlled},
        {"confirmationbutton", MakeConfirmationButton},
        {"circularbutton", MakeCircularButton},
        {"copyblockcomp", MakeCopyBlock},
        {"combobox", MakeCombobox},
        {"combobox-custom", MakeComboboxCustom},
        {"textbox", MakeTextBox},
        {"data_message_textbox", MakeTextBox},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
