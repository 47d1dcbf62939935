#pragma once

#include "juceveloranlib/src/buttons/MenuRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ButtonsTest
{
// One entry of a menu as the user reads it.
struct MenuEntry
{
    int mId = 0;
    std::string mText;
    bool mEnabled = true;
    bool mTicked = false;
    bool mHeader = false;
    // The entries of its sub-menu, when it has one.
    std::vector<MenuEntry> mSubMenu;
};

inline std::vector<MenuEntry> Entries(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            continue;
        MenuEntry entry;
        entry.mId = item.itemID;
        entry.mText = item.text.toStdString();
        entry.mEnabled = item.isEnabled;
        entry.mTicked = item.isTicked;
        entry.mHeader = item.isSectionHeader;
        if (item.subMenu != nullptr)
            entry.mSubMenu = Entries(*item.subMenu);
        entries.push_back(entry);
    }
    return entries;
}

// The top level of a menu as one line per entry, separators included:
// "--", "# Header", "Text[id disabled ticked]", "[custom id]" for an entry
// drawn by a component of its own.
inline std::vector<std::string> Lines(const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            lines.push_back("--");
        else if (item.isSectionHeader)
            lines.push_back("# " + item.text.toStdString());
        else if (item.customComponent != nullptr)
            lines.push_back(item.text.toStdString() + "[custom " + std::to_string(item.itemID) + "]");
        else
            lines.push_back(item.text.toStdString() + "[" + std::to_string(item.itemID) +
                            (item.isEnabled ? "" : " disabled") + (item.isTicked ? " ticked" : "") + "]");
    }
    return lines;
}

// Takes the place of the real pop-up: records each menu and lets the test answer.
class MenuRecorder
{
public:
    MenuRecorder()
    {
        mPrevious = Veloran::JuceVeloranLib::GetMenuRunner();
        Veloran::JuceVeloranLib::GetMenuRunner() =
            [this](juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
                mMenus.push_back(Entries(menu));
                mLines = Lines(menu);
                mCustomComponents.clear();
                for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
                    if (it.getItem().customComponent != nullptr)
                        mCustomComponents.push_back(it.getItem().customComponent.get());
                mTargets.push_back(options.getTargetComponent());
                mAreas.push_back(options.getTargetScreenArea());
                mDone = std::move(done);
            };
    }
    ~MenuRecorder() { Veloran::JuceVeloranLib::GetMenuRunner() = mPrevious; }
    MenuRecorder(const MenuRecorder&) = delete;
    MenuRecorder& operator=(const MenuRecorder&) = delete;
    // The user picks an entry (0: dismisses the menu).
    void Choose(int id)
    {
        auto done = std::move(mDone);
        mDone = nullptr;
        if (done)
            done(id);
    }
    // As Choose, for a test that has just opened the menu: none open fails it.
    void Answer(int id)
    {
        ASSERT_TRUE(IsOpen()) << "no menu open";
        Choose(id);
    }
    bool IsOpen() const { return static_cast<bool>(mDone); }

    std::vector<std::vector<MenuEntry>> mMenus;
    // The last menu, line by line.
    std::vector<std::string> mLines;
    // What draws the last menu's own entries, top level, in menu order; alive
    // while the menu is. A component given as such sits inside its entry.
    std::vector<juce::PopupMenu::CustomComponent*> mCustomComponents;
    std::vector<juce::Component*> mTargets;
    // Where each menu opens, on the screen.
    std::vector<juce::Rectangle<int>> mAreas;

private:
    Veloran::JuceVeloranLib::MenuRunner mPrevious;
    std::function<void(int)> mDone;
};
} // namespace ButtonsTest
