#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Shows, of three panels, the one whose index is the type step of the
// envelope that the selector parameter chooses ("envelopepanelmanager").
// Parameters: the selector, then one type parameter per envelope.
class EnvelopePanelManager : public UI::IViewControlled, public NonVisualAction
{
public:
    EnvelopePanelManager(UI::IParameterControllerGenerator* generator, const std::string& title,
                         const std::vector<std::uint32_t>& ids, int envelopes);

    static std::unique_ptr<EnvelopePanelManager> Create(const XmlTools::Node* node, const std::string& title,
                                                        UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onAllGUILoaded() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

    void AddPanel(UI::SmartComponent* panel);

protected:
    // The parameter that decides the panel, or kNoParam when the change does not.
    std::uint32_t ControllingParameter(std::uint32_t paramId);
    static void ShowIf(UI::SmartComponent* component, bool show);

    std::vector<std::uint32_t> mIds;
    int mEnvelopes;
    int mCurrentEnvelope = 0;
    int mShownPanel = 0;
    std::vector<UI::SmartComponent*> mPanels;
    std::size_t mMaxPanels = 3;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The same with two panels (and optionally two preset areas) chosen by
// whether the selected envelope's switch is on ("msegpanelmanager").
class MsegPanelManager : public EnvelopePanelManager
{
public:
    MsegPanelManager(UI::IParameterControllerGenerator* generator, const std::string& title,
                     const std::vector<std::uint32_t>& ids, int envelopes);

    static std::unique_ptr<MsegPanelManager> Create(const XmlTools::Node* node, const std::string& title,
                                                    UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void AddPresetArea(UI::SmartComponent* area);

private:
    std::vector<UI::SmartComponent*> mPresetAreas;
};

// Shows one of three pages by a parameter's step, or of four with a second
// "synced" parameter that swaps the third page for its synced form
// ("env_tabbed_group").
class EnvelopeTabbedGroup : public UI::IViewControlled, public NonVisualAction
{
public:
    EnvelopeTabbedGroup(UI::IParameterControllerGenerator* generator, const std::string& title,
                        const std::vector<std::uint32_t>& ids, bool syncedParam);

    static std::unique_ptr<EnvelopeTabbedGroup> Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onAllGUILoaded() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void AddPage(UI::SmartComponent* page);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool HasAllPages() const;

    std::vector<std::uint32_t> mIds;
    std::vector<UI::SmartComponent*> mPages;
    int mShownPage = 0;
    bool mSynced = false;
    bool mSyncedParam;
};
} // namespace Veloran::JuceVeloranLib
