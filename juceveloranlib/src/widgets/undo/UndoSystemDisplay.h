#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Runs a step of the history asked for by a click: a step that fails (a
// preset that cannot be loaded again, for one) is logged and ends there,
// never in the host's event loop.
void RunHistoryStep(const char* what, const std::function<void()>& step);

class Button;
class IUndoSystemGetter;

// The "Undo" and "Redo" buttons of the instrument's history ("undosystemdisplay"):
// each is enabled when its step is possible, and its tooltip names the
// transaction it would undo or redo. "ShowHistory" is wired in the GUI XML.
class UndoSystemDisplay : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IUndoSystem::Listener
{
public:
    static constexpr std::size_t kMaxTooltip = 150;

    UndoSystemDisplay(const std::string& name, IUndoSystemGetter* getter);
    ~UndoSystemDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    // A tooltip of 150 characters or more keeps its first 147 and "...".
    static std::string LimitTooltip(const std::string& text);

    void UpdateAfterChildrenLoading() override;
    void UndoSystemChanged() override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    IUndoSystemGetter* mGetter;
    bool mListening = false;
    Button* mUndo = nullptr;
    Button* mRedo = nullptr;
    Button* mShowHistory = nullptr;
};
} // namespace Veloran::JuceVeloranLib
