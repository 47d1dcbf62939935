#pragma once

#include "juceveloranlib/src/windows/MessagePopup.h"

#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The characters allowed in every name typed into these pop-ups.
inline constexpr const char* kPopupNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// The shared frame of the three pop-ups: a top-level component with the
// parts of IMessagePopup and one mandatory part of its own.
class InputPopupBase : public ZTopLevelComponent, public IMessagePopup
{
public:
    InputPopupBase(const std::string& name, std::uint8_t flags);
    ~InputPopupBase() override;

    juce::Component* GetComponent() override { return this; }
    DeclarativeUI::SmartComponent* GetSmartComponent() override { return this; }
    void HidePopup() override { Hide(); }
    void UpdateChildrenBounds() override;

protected:
    // Creation: the "using-scale" resize mode, then the top-level attributes.
    template <class Popup>
    static std::unique_ptr<Popup> Make(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context);
};

// A message with a progress bar (the child named after the pop-up followed
// by " ProgressBar") and a Cancel button that marks the pop-up cancelled and
// leaves it open until its owner hides it.
class ProgressBarPopup : public InputPopupBase
{
public:
    explicit ProgressBarPopup(const std::string& name);
    static std::unique_ptr<ProgressBarPopup> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);

    std::string GetPopupTypeName() const override { return "ProgressBarPopup"; }
    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void SetCancelCallback(std::function<void()> callback) { mCancelCallback = std::move(callback); }
    bool IsCancelled() const { return mCancelled; }
    IPopupProgressBar* GetProgressBar() const { return mProgressBar; }

private:
    IPopupProgressBar* mProgressBar = nullptr;
    std::function<void()> mCancelCallback;
    bool mCancelled = false;
};

// A message with a one-line text entry ("TextInputPopup Text Entry"), Ok and
// Cancel. Ok hands the validate callback the text trimmed of surrounding
// white space, Return the text as typed; the pop-up closes when it accepts.
class TextInputPopup : public InputPopupBase, private juce::Timer
{
public:
    using ValidateCallback = std::function<bool(const std::string&)>;

    explicit TextInputPopup(const std::string& name);
    ~TextInputPopup() override;
    static std::unique_ptr<TextInputPopup> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    std::string GetPopupTypeName() const override { return "TextInputPopup"; }
    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnTextReturnKey(DeclarativeUI::SmartComponent* component) override;
    void Show() override;
    void Hide() override;

    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }
    void SetValidateCallback(ValidateCallback callback) { mValidateCallback = std::move(callback); }
    void SetCancelCallback(std::function<void()> callback);
    // Asks for a name: the title, a title button showing the glyph (0: none) while Ok
    // keeps its own text, the entry holding initial and taking names of at most
    // maximumLength characters; validate gets the entered name, cancelled
    // runs on Cancel. Shows the pop-up.
    void AskName(const std::string& title, juce::juce_wchar glyph, const std::string& initial, int maximumLength,
                 ValidateCallback validate, std::function<void()> cancelled = {});
    // The focus hand-over, half a second after the opening.
    void timerCallback() override;

private:
    DeclarativeUI::SmartComponent* mTextBox = nullptr;
    IPopupTextEntry* mEntry = nullptr;
    ValidateCallback mValidateCallback;
    std::function<void()> mCancelCallback;
};

// A message with an editable combobox ("BrowserComboboxMessagePopup Save Pack
// Selector"), Ok and Cancel: the value callback receives the combobox text,
// or the default value when it is empty. Clicks beside it never close it.
class BrowserComboboxMessagePopup : public InputPopupBase, private juce::Timer
{
public:
    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;
    static std::unique_ptr<BrowserComboboxMessagePopup> Create(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context);

    std::string GetPopupTypeName() const override { return "BrowserComboboxMessagePopup"; }
    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnTextReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void Show() override;
    void Hide() override;

    void SetDefaultValue(const std::string& value) { mDefaultValue = value; }
    void SetValueCallback(std::function<void(const std::string&)> callback) { mValueCallback = std::move(callback); }
    DeclarativeUI::SmartComponent* GetCombobox() const { return mCombobox; }
    void timerCallback() override;

private:
    void Confirm();
    std::string CurrentText() const;

    std::string mDefaultValue;
    DeclarativeUI::SmartComponent* mCombobox = nullptr;
    DeclarativeUI::SmartComponent* mComboTextBox = nullptr;
    std::function<void(const std::string&)> mValueCallback;
};
} // namespace Veloran::JuceVeloranLib
