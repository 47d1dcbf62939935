#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class BrowsableVelocityEditor;
class Button;
class DeprecatedVelocityCurveEditor;
class VeloranDialog;
class VelocityCurvePopupItem;

// What one opening of the profile menu keeps: the menu, its rows and whether
// the press fell on a user row's delete glyph.
class VelocityCurvePopupMenu
{
public:
    VelocityCurvePopupMenu(BrowsableVelocityEditor& browser, const juce::Font& font, int itemHeight, int itemWidth);
    ~VelocityCurvePopupMenu();

    void AddProfileItem(int id, const std::string& name, bool user, bool current);
    // Deletes the user profile of the row with that id and drops the row;
    // false for a factory row or a file that is not there.
    bool DeleteUserProfile(int id);
    // The header, the rows numbered from 1 in their order, a separator and "Save As".
    void Rebuild();
    int GetSaveAsId() const { return static_cast<int>(mItems.size()) + 1; }

    juce::PopupMenu mMenu;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    bool mDeleteRequest = false;
    juce::Font mFont;
    juce::Colour mHoverColour;
    juce::Colour mTextColour;
    juce::Colour mHighlightTextColour;
    int mItemHeight = 0;
    int mItemWidth = 0;

private:
    BrowsableVelocityEditor& mBrowser;
};

// One profile row of the menu; a user row has a delete glyph at its right end.
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& name, bool user, bool current, VelocityCurvePopupMenu& owner);
    ~VelocityCurvePopupItem() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;

    bool IsUser() const { return mUser; }
    bool IsCurrent() const { return mCurrent; }

    juce::Colour mHighlightTextColour;
    juce::Font mIconFont;

private:
    bool IsHighlightedByMenu() const;

    bool mUser;
    bool mCurrent;
    VelocityCurvePopupMenu& mOwner;
};

// Named velocity-curve profiles for its velocity curve editor child
// ("browsablevelocityeditor"): its list button opens a menu of the factory
// and user profiles, a profile loads into the editor, "Save As" writes the
// curve as a user profile, and user profiles can be deleted from the menu.
class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void RefreshProfileList();
    void ShowProfileMenu();
    // True when the profile loaded; anything wrong with its file changes nothing.
    bool LoadProfile(const std::string& name, bool user, int index);
    // Writes the curve as the user profile of that name; false for a name that is not one file name.
    bool SaveProfile(const std::string& name);
    bool DeleteUserProfile(const std::string& name);
    std::string ProfileRoot() const;
    // The instrument's folder in the user's data folder, where the user's
    // profiles are saved (never in the installation); empty: none are saved.
    void SetUserFolder(const std::string& folder);


    juce::Colour mBrowserTextColour{0x00000000u};
    juce::Colour mBrowserHoverColour{0x00000000u};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ShowSaveAs();
    void ShowMenu(const std::shared_ptr<VelocityCurvePopupMenu>& menu);
    void OnMenuResult(const std::shared_ptr<VelocityCurvePopupMenu>& menu, int result);

    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<VelocityProfiles::Profile> mProfiles;
    std::string mUserRoot;
    // Empty until a profile loads; the Save As field then starts empty.
    std::string mCurrentName;
    int mCurrentIndex = -1;
    // Menu rows are 52 pixels high at the size the browser was built with.
    float mItemHeightRatio = 0.0f;
    std::weak_ptr<VelocityCurvePopupMenu> mOpenMenu;
    std::unique_ptr<VeloranDialog> mSaveDialog;
};
} // namespace Veloran::JuceVeloranLib
