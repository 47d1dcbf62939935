/*
 * Maps element names of the GUI XML to the code that creates the matching window, pop-up or
 * dialog. Each row pairs a name with a lambda that forwards the node and the builder context to a
 * static Create and hands the new component to the caller. A builder takes the whole table at
 * once, as the test Editor does through AddWidgetFactoryRows.
 */
#include "juceveloranlib/src/windows/WindowFactory.h"

#include "juceveloranlib/src/windows/AboutPanel.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/windows/Window.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetWindowFactoryRows()
{
    // Built on the first call and shared by all later ones; C++ makes this initialisation happen
    // once even with several threads. The lambdas capture nothing, so the rows hold no state of a
    // particular builder.
    static const std::vector<WidgetFactoryRow> rows = {
        {"toplevel",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // The declared return type of the lambda is needed: it converts the pointer to the
             // derived class into one to SmartComponent, and the ownership moves along with it.
             return ZTopLevelComponent::Create(node, name, context);
         },
         true},
        {"aboutpanel",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return AboutPanel::Create(node, name, context);
         },
         true},
        {"message-popup",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return MessagePopup::Create(node, name, context);
         },
         true},
        {"window",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // Reads the attributes before it constructs the window, and "window-title" is a
             // required one, unlike the others that it reads for the title bar.
             return ZWindow::Create(node, name, context);
         },
         true},
        {"dialog",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // Dialogs from the XML always get nullptr and false for the last two arguments. This
             // row and the next give no final flag, so they take the default of the row type,
             // while the other rows set it to true.
             return VeloranDialog::Create(node, name, context, nullptr, false);
         }},
        {"okcanceldialog",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return OkCancelDialog::Create(node, name, context);
         }},
        {"sample-missing-popup",
         [](const XmlTools::Node* node, const std::string&, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // This Create takes no name, so the name that the builder passes in is dropped here.
             return SampleMissingPopup::Create(node, context);
         },
         true},
        {"progressbar-popup",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return ProgressBarPopup::Create(node, name, context);
         },
         true},
        {"text-input-popup",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return TextInputPopup::Create(node, name, context);
         },
         true},
        {"combobox-popup",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return BrowserComboboxMessagePopup::Create(node, name, context);
         },
         true},
    };
    // The reference stays valid after the call because the table is static; callers must not
    // expect a copy of their own.
    return rows;
}
} // namespace Veloran::JuceVeloranLib
