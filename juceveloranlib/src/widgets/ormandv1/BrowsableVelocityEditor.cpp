#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/windows/Dialog.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace VP = VelocityProfiles;

namespace
{
// Menu ids: the profiles from 1, "Save As" after them, then the deletions.
constexpr int kDeleteBase = 100000;
} // namespace

std::unique_ptr<UI::SmartComponent> BrowsableVelocityEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                                    UI::UIBuilderContext& context)
{
    auto browser = std::make_unique<BrowsableVelocityEditor>(name);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* a = UI::FindAttribute("browser-text-color", node, style))
        browser->mBrowserTextColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = UI::FindAttribute("browser-hover-color", node, style))
        browser->mBrowserHoverColour = ZColour::ColourFromAttribute(a, context);
    return browser;
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{}

BrowsableVelocityEditor::~BrowsableVelocityEditor() = default;

std::string BrowsableVelocityEditor::ProfileRoot() const
{
    return VP::ProfileRoot(CSingleton<Resources>::GetInstance()->GetResourcesFolder());
}

void BrowsableVelocityEditor::SetUserFolder(const std::string& folder)
{
    mUserRoot = VP::UserProfileRoot(folder);
    RefreshProfileList();
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = GetName();
    mEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(FindChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindChild(name + " List Button", false));
    if (mEditor == nullptr || mListButton == nullptr)
    {
        VLOG("gui", 4, name + ": the editor or the list button is missing; the browser stays inert");
        mEditor = nullptr;
        mListButton = nullptr;
        return;
    }
    mListButton->AddListener(this);
    RefreshProfileList();
}

void BrowsableVelocityEditor::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mListButton)
        ShowProfileMenu();
}

void BrowsableVelocityEditor::RefreshProfileList()
{
    mProfiles = VP::ListProfiles(ProfileRoot(), mUserRoot);
}

void BrowsableVelocityEditor::ShowProfileMenu()
{
    if (mEditor == nullptr)
        return;
    RefreshProfileList();
    juce::PopupMenu menu;
    menu.addSectionHeader("Velocity Curve Presets");
    juce::PopupMenu deletions;
    for (std::size_t i = 0; i < mProfiles.size(); ++i)
    {
        const int id = static_cast<int>(i) + 1;
        menu.addItem(id, mProfiles[i].mName, true, static_cast<int>(i) == mCurrentIndex && !mEditor->mModified);
        if (mProfiles[i].mUser)
            deletions.addItem(kDeleteBase + id, mProfiles[i].mName);
    }
    menu.addSeparator();
    menu.addItem(static_cast<int>(mProfiles.size()) + 1, "Save As");
    if (deletions.getNumItems() > 0)
        menu.addSubMenu("Delete", deletions);
    // The answer comes only while the button lives, and so does this browser, its parent.
    ShowMenuAt(menu, juce::PopupMenu::Options(), *mListButton, [this](int result) { OnMenuResult(result); });
}

void BrowsableVelocityEditor::OnMenuResult(int result)
{
    const std::vector<VP::Profile> profiles = mProfiles;
    RefreshProfileList();
    const auto count = static_cast<int>(profiles.size());
    if (result >= 1 && result <= count)
        LoadProfile(profiles[static_cast<std::size_t>(result - 1)].mName,
                    profiles[static_cast<std::size_t>(result - 1)].mUser, result - 1);
    else if (result == count + 1)
        ShowSaveAs();
    else if (result > kDeleteBase && result - kDeleteBase <= count)
    {
        DeleteUserProfile(profiles[static_cast<std::size_t>(result - kDeleteBase - 1)].mName);
        // The menu comes back without the deleted row.
        ShowProfileMenu();
    }
}

bool BrowsableVelocityEditor::LoadProfile(const std::string& name, bool user, int index)
{
    if (mEditor == nullptr)
        return false;
    namespace fs = std::filesystem;
    const std::string folder = (fs::path(ProfileRoot()) / "Factory").string();
    std::error_code error;
    if (!user && !fs::is_directory(folder, error))
        return false;
    const std::string path =
        user ? VP::FindUserProfileFile(ProfileRoot(), mUserRoot, name) : VP::FindProfileFile(folder, name);
    if (path.empty())
        return false;
    const VP::ReadResult read = VP::ReadProfile(path, static_cast<std::size_t>(std::max(0, mEditor->mMaxPoints)));
    switch (read.mStatus)
    {
    case VP::ReadStatus::kOk:
        break;
    case VP::ReadStatus::kNotOpened:
        VLOG("midi", 4, " Error on opening XML file : filename_plug_prefmidi = " + path);
        return false;
    case VP::ReadStatus::kError:
        VLOG("description", 4, "[XML] Error on parse midi config file " + path + " : " + read.mError);
        return false;
    case VP::ReadStatus::kMissingCoordinate:
        return false;
    }
    std::vector<std::pair<float, float>> points;
    for (const VP::Point& p : read.mPoints)
        points.emplace_back(juce::jlimit(0.0f, 1.0f, p.mX), juce::jlimit(0.0f, 1.0f, p.mY));
    mEditor->LoadPoints(points);
    mCurrentName = name;
    mCurrentIndex = index;
    return true;
}

bool BrowsableVelocityEditor::SaveProfile(const std::string& name)
{
    if (mEditor == nullptr)
        return false;
    // The installation is only read: a save goes to the user's folder.
    const std::string path = VP::UserProfilePath(mUserRoot, name);
    if (path.empty())
        return false;
    std::error_code error;
    const std::filesystem::path user = std::filesystem::path(mUserRoot) / "User";
    if (!std::filesystem::is_directory(user, error) && !std::filesystem::create_directories(user, error))
        return false;
    std::vector<VP::Point> points;
    for (const auto& [x, y] : mEditor->GetCurvePoints())
        points.push_back({x, y});
    if (!VP::WriteProfile(path, points))
    {
        VLOG("midi", 4, " Failed to save midi config pref on file " + path);
        return false;
    }
    RefreshProfileList();
    return true;
}

bool BrowsableVelocityEditor::DeleteUserProfile(const std::string& name)
{
    // An earlier version's profile inside the installation stays.
    const bool deleted = VP::DeleteUserProfile(mUserRoot, name);
    if (deleted)
        RefreshProfileList();
    return deleted;
}

void BrowsableVelocityEditor::ShowSaveAs()
{
    auto dialog = std::make_unique<OkCancelDialog>(
        "Save current velocity curve", "Please choose a new name \nfor this velocity curve",
        [this](VeloranDialog& shown) {
            juce::TextEditor* field = shown.GetTextEditor(0);
            return field != nullptr && SaveProfile(field->getText().toStdString());
        },
        "Ok", "Cancel", [](VeloranDialog&) { return true; }, "");
    dialog->SetTitle("Save current velocity curve");
    dialog->AddTextEditor("velcurve", "", mCurrentName, 25, static_cast<int>(VP::kMaxNameLength),
                          [](VeloranDialog&) { return true; });
    mSaveDialog = std::move(dialog);
    mSaveDialog->ShowModal();
}
} // namespace Veloran::JuceVeloranLib
