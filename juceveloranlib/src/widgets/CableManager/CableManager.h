#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/CableManager/Cable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class CableInput;
class CableOutput;
class IUndoSystem;

enum CableDragState
{
    kNoDrag = 0,
    kDragFreeInput = 1,
    kDragConnectedInput = 2,
    kDragOutput = 3,
};

struct CableMenuItem
{
    std::int32_t index = 0;
    bool enabled = true;
};

struct CableSubMenu
{
    std::string title;
    std::vector<CableMenuItem> items;
    bool enabled = true;
};

// The patch bay: one discrete parameter per input jack says which output
// jack it is connected to; a cable hangs between them. Connections change by
// dragging a cable end between jacks (one undo step) or through the jacks'
// right-click menus. "cablemanager". Its timer steps the cables while it
// shows and stops when it is hidden or goes.
class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    static constexpr int kTimerMs = 25;
    // Milliseconds of a steady clock; tests step one by hand.
    using Clock = std::function<std::int32_t()>;

    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, std::int32_t nbInputs, std::int32_t nbOutputs,
                 std::int32_t noneIndex, const CableParams& params);
    ~CableManager() override;

    static std::unique_ptr<CableManager> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context);

    void AddInputSubMenu(const std::string& title, const std::string& displayOrder);
    void AddOutputSubMenu(const std::string& title, const std::string& displayOrder);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    using SmartComponent::OnVisibilityChanged;
    void OnVisibilityChanged(DeclarativeUI::SmartComponent* component, bool visible) override;
    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    std::int32_t GetItemIndex(std::size_t input);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void UpdateCable(std::size_t k);
    void Write(std::size_t input, std::int32_t item);
    std::int32_t InputPosition(const DeclarativeUI::SmartComponent* component) const;
    std::int32_t OutputPosition(const DeclarativeUI::SmartComponent* component) const;
    juce::Point<double> CentreOf(const juce::Component& jack) const;
    juce::Point<double> PointerOf(const DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& event) const;
    void SetJackBorders(bool inputs, bool outputs);
    IUndoSystem* UndoSystem();
    void EndUndo();
    void EndGesture();
    void FollowShowing();
    DeclarativeUI::IParameterController* Controller(std::size_t position) const;
    std::vector<std::string> OutputNames() const;

    std::vector<std::uint32_t> mParamIds;
    std::int32_t mNbInputs;
    std::int32_t mNbOutputs;
    std::int32_t mNoneIndex;
    std::int32_t mCurrentOutputIndex;
    CableParams mCableParams;
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    CableDragState mDragState = kNoDrag;
    bool mUndoTransactionOpen = false;
    // The input pulled out at the start of a drag: its edit lasts until the release.
    std::int32_t mGestureInput = -1;
    std::vector<CableSubMenu> mInputSubMenus;
    std::vector<CableSubMenu> mOutputSubMenus;
    Clock mClock;
    // The undo system drags go through: the builder's preset manager's, looked up once.
    IUndoSystem* mUndo = nullptr;
    bool mUndoLookedUp = false;
    bool mLoaded = false;
    // The pressed jack of the drag.
    DeclarativeUI::SmartComponent* mPressed = nullptr;
};
} // namespace Veloran::JuceVeloranLib
