#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ReferencePosition.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/Combobox.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// A combobox that shows a component of the GUI XML (the custom component,
// placed against the combobox) instead of the menu ("combobox-custom"). The
// custom component holds one button per item, found by name; clicking one
// chooses its item, and the component closes after a delay, on a click
// outside the items, on its close button or by slot. Message thread.
class ComboboxCustom : public Combobox,
                       public DeclarativeUI::ISmartComponentListener,
                       public juce::Timer,
                       public ReferencePositionHandler
{
public:
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId, DeclarativeUI::SmartComponent* customComponent);
    ~ComboboxCustom() override;

    // The creator of "combobox-custom"; named components come from the build.
    static std::unique_ptr<ComboboxCustom> Create(const XmlTools::Node* node, const std::string& name,
                                                  IMidiAssignmentManager* midiManager,
                                                  DeclarativeUI::UIBuilderContext& context);

    void FindItems();
    void UpdateItems();
    void OpenCustomComponent();
    std::string GetItemName(std::int32_t index);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool AllowVisibilityChange(DeclarativeUI::SmartComponent* component, bool visible) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    DeclarativeUI::SmartComponent* mCustomComp;
    ReferencePositionHandler* mCustomCompPositionHandler = nullptr;
    std::string mCustomCompText;
    bool mIsOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    bool mItemUseTextArray = false;
    std::vector<Button*> mItemButtons;
    Button* mCloseButton = nullptr;
    std::int32_t mCloseTimerMs = 300;

private:
    void AttachCustomComponent();
    void Choose(std::int32_t index, bool closing);
    void Forget();
};

// A button that offers to copy its numbered block onto another ("copyblockcomp"):
// a press opens a menu of the other blocks; a choice emits the two block
// numbers inside one undo transaction, for whatever the GUI XML connects to
// do the copy. Message thread.
class CopyBlockComponent : public Button
{
public:
    CopyBlockComponent(const std::string& name, std::string blockName, std::int32_t index, std::int32_t nbBlocks,
                       bool useLetters, IPresetManager* presetManager, std::vector<std::string> indexNames);
    ~CopyBlockComponent() override;

    static std::unique_ptr<CopyBlockComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context,
                                                      IPresetManager* presetManager);
    std::string DisplayName(std::int32_t block) const;
    juce::PopupMenu BuildMenu() const;
    // The menu's answer: a block number, 0 for a dismissed menu.
    void OnBlockChosen(int block, const juce::MouseEvent& event);

    void mouseDown(const juce::MouseEvent& event) override;

    std::string mBlockName;
    std::int32_t mIndex;
    std::int32_t mNbBlocks;
    bool mUseLetters;
    std::vector<std::string> mIndexNames;
    IPresetManager* mPresetManager;

private:
    using IntIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;
    std::unique_ptr<IntIntSignal> mPerformCopyPaste;
    std::unique_ptr<VoidSignal> mCopyItemClickedVoid;
    juce::WeakReference<CopyBlockComponent>::Master masterReference;
    friend class juce::WeakReference<CopyBlockComponent>;
};
} // namespace Veloran::JuceVeloranLib
