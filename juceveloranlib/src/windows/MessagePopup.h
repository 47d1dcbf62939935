#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/windows/PopupButton.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A pop-up with a title, a message, up to three buttons with callbacks and an
// optional checkbox, whose parts are components of the GUI XML found by names
// made of the pop-up's name and a fixed suffix (" Title", " Message",
// " Separator", " Buttons 1" .. " Buttons 3", " Checkbox", " Checkbox Text").
// The pop-up grows or shrinks to fit its message. Message thread only.
class IMessagePopup
{
public:
    using Callback = std::function<bool()>;

    static constexpr int kButtonCount = 3;

    struct ButtonEntry
    {
        DeclarativeUI::SmartComponent* mButton = nullptr;
        Callback mCallback;
        bool mClosesPopup = false;
    };

    virtual ~IMessagePopup() = default;

    virtual juce::Component* GetComponent() = 0;
    virtual DeclarativeUI::SmartComponent* GetSmartComponent() = 0;
    // The word that the pop-up's name must contain.
    virtual std::string GetPopupTypeName() const = 0;
    // Hides the pop-up (the top-level component's Hide).
    virtual void HidePopup() = 0;

    // Finds the parts; called once the pop-up's children are loaded.
    void FindComponents();
    // Back to an information pop-up with one "Ok" button.
    void Reset();
    void SetTitle(const std::string& text);
    void SetMessage(const std::string& text);
    void ResizeToFitMessage(const std::string& text);
    // index 0..2; another index throws std::out_of_range.
    void SetButton(int index, const std::string& text, Callback callback, bool visible, bool closesPopup);
    void OnComponentClicked(DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SmartComponent* GetTitleComponent() const { return mTitleComponent; }
    DeclarativeUI::SmartComponent* GetMessageComponent() const { return mMessageComponent; }
    DeclarativeUI::SmartComponent* GetButton(int index) const;

    bool mKeepOpenOnOutsideClick = false;
    bool mResizeToFitMessage = true;
    // Set while the pop-up shows a loading error: its layout keeps the first
    // button hidden. Reset clears it.
    bool mLoadingErrorLayout = false;

protected:
    DeclarativeUI::SmartComponent* mTitleComponent = nullptr;
    IPopupButton* mTitleButton = nullptr;
    DeclarativeUI::SmartComponent* mMessageComponent = nullptr;
    DeclarativeUI::SmartComponent* mSeparator = nullptr;
    std::array<ButtonEntry, kButtonCount> mButtons{};
    bool mCheckboxEnabled = false;
    DeclarativeUI::SmartComponent* mCheckbox = nullptr;
    DeclarativeUI::SmartComponent* mCheckboxText = nullptr;
    Callback mCheckboxCallback;
    std::vector<int> mCheckboxButtonIndices;
    bool mResizing = false;
    int mNonMessageHeight = 0;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The generic message pop-up of the GUI element "message-popup": a top-level
// component (darkening its parent) with the parts of IMessagePopup. The
// editor's own one is named "MessagePopup".
class MessagePopup : public ZTopLevelComponent, public IMessagePopup, public DeclarativeUI::ILoadingErrorPopup
{
public:
    explicit MessagePopup(const std::string& name);
    ~MessagePopup() override;

    static std::unique_ptr<MessagePopup> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context);

    juce::Component* GetComponent() override { return this; }
    DeclarativeUI::SmartComponent* GetSmartComponent() override { return this; }
    std::string GetPopupTypeName() const override { return "MessagePopup"; }
    void HidePopup() override { Hide(); }

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // What every opener does in one call: reset, title, message, show. The
    // texts are shown as they are (never interpreted).
    void ShowMessage(const std::string& title, const std::string& message);

    // The root view's error of a GUI that failed to load: no button to press.
    void ShowLoadingError(const std::string& title, const std::string& message) override;
    void UpdateLayoutForOpenGL() override { UpdateChildrenBounds(); }
};

// The editor's message pop-up below root (the component named
// "MessagePopup"), or none.
MessagePopup* FindMessagePopup(DeclarativeUI::SmartComponent& root);
} // namespace Veloran::JuceVeloranLib
