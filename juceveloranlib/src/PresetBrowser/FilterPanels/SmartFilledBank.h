#pragma once
// The bank lists of the preset browser: filter panels whose entries are the
// database's banks, with a right-click menu on a user bank that deletes,
// renames or exports it. Message thread only.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

// The bank menu of one list, the same for every list class it is laid over.
class BankMenu
{
public:
    enum Item
    {
        kDeleteItem = 1,
        kRenameItem = 2,
        kExportItem = 3,
    };
    // Glyphs of the icon font.
    static constexpr juce::juce_wchar kDeleteGlyph = 0xEA0A;
    static constexpr juce::juce_wchar kRenameGlyph = 0xE9FE;
    static constexpr juce::juce_wchar kExportGlyph = 0xEA1A;
    static constexpr int kMaxBankNameLength = 22;

    explicit BankMenu(SmartFilledComponent& list);

    // A right click on a bank entry opens the menu and is handled here (true);
    // every other click is the list's own (false).
    bool HandleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event);
    // What the menu's choice does (0: dismissed).
    void OnMenuResult(int result, const std::string& bank, const std::string& childName);
    // The delete confirmation's Ok: false without a browser controller.
    bool DeleteBankConfirmed();
    // The rename pop-up's Ok with the typed name: false without a browser controller.
    bool RenameBankEntered(const std::string& oldName, const std::string& newName);
    bool CreateSignal(const std::string& name);

    // The list's filter controller's browser, when it has one.
    PresetBrowserController* GetBrowserController() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::unique_ptr<juce::Drawable> Icon(juce::juce_wchar glyph) const;
    void ShowMessage(const std::string& title, const std::string& message);

    SmartFilledComponent& mList;
    std::string mPendingBankName;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_string>> mExportPackSignal;
    juce::Font mIconFont;
};

// A filter list with the bank menu over its base list class.
template <class Base>
class ISmartFilledBank : public Base
{
public:
    using Base::Base;

    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override
    {
        if (!mBankMenu.HandleClick(component, event))
            Base::OnClick(component, event);
    }
    bool CreateSignal(const std::string& name) override
    {
        return mBankMenu.CreateSignal(name) || Base::CreateSignal(name);
    }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    BankMenu mBankMenu{*this};
};

// "smartfilledbanklist": the banks as a plain filter list.
class SmartFilledBankList : public ISmartFilledBank<SmartFilledComponent>
{
public:
    using ISmartFilledBank<SmartFilledComponent>::ISmartFilledBank;
};

// "smartfilledbankimage": the banks with their images, reached one by one with Tab.
class SmartFilledBankImage : public ISmartFilledBank<SmartFilledWithImage>
{
public:
    class SmartFilledBankImageAH : public SmartComponentAH
    {
    public:
        explicit SmartFilledBankImageAH(SmartFilledBankImage& list)
            : SmartComponentAH(list, juce::AccessibilityRole::ignored)
        {}
    };

    using ISmartFilledBank<SmartFilledWithImage>::ISmartFilledBank;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
};
} // namespace Veloran::JuceVeloranLib
