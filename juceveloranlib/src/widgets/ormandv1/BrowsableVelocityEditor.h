#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderContext.h"
#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class DeprecatedVelocityCurveEditor;
class VeloranDialog;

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
    const std::string& GetUserProfileRoot() const { return mUserRoot; }

    const std::vector<VelocityProfiles::Profile>& GetProfiles() const { return mProfiles; }
    const std::string& GetCurrentProfile() const { return mCurrentName; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    DeprecatedVelocityCurveEditor* GetEditor() const { return mEditor; }

    juce::Colour mBrowserTextColour{0x00000000u};
    juce::Colour mBrowserHoverColour{0x00000000u};

private:
    void ShowSaveAs();
    void OnMenuResult(int result);

    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<VelocityProfiles::Profile> mProfiles;
    std::string mUserRoot;
    // Empty until a profile loads; the Save As field then starts empty.
    std::string mCurrentName;
    int mCurrentIndex = -1;
    std::unique_ptr<VeloranDialog> mSaveDialog;
};
} // namespace Veloran::JuceVeloranLib
