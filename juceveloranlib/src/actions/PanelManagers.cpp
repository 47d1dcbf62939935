/*
 * Shows one component out of a group according to parameter values. In the two panel managers the
 * first parameter selects an envelope and the others belong to one envelope each;
 * ControllingParameter works out which of them decides, and UpdateViewFromModel shows the panel
 * that matches its value. The tabbed group switches pages by its first parameter, and a second one
 * can choose between the last two pages. Each class applies the current values once the GUI is
 * loaded, and keeps the place of a deleted component as null, since positions in the lists stand
 * for parameter values.
 */
#include "juceveloranlib/src/actions/PanelManagers.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
std::vector<std::uint32_t> CheckedIds(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder,
                                      int envelopes)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    // One selector plus one parameter per envelope: 3 envelopes need 4 ids. Negative counts are
    // tested first, because -1 converted to size_t plus 1 wraps to 0 and would match an empty
    // list.
    if (envelopes < 0 || ids.size() != static_cast<std::size_t>(envelopes) + 1)
        VELORAN_THROW("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                      std::to_string(static_cast<long long>(envelopes) + 1) +
                      ", actual : " + std::to_string(ids.size()));
    return ids;
}

// The component a child names with "name" (searched in the whole editor).
UI::SmartComponent* NamedComponent(const XmlTools::Node* child, UI::UIBuilder& builder, const std::string& owner)
{
    std::string name;
    if (!ActionSupport::SubstitutedAttribute(child, "name", builder, name))
        VELORAN_THROW(owner + " Component  does not exist.");
    UI::SmartComponent* component = builder.FindComponent(name);
    // The component tree is searched only when the builder does not know the name.
    if (component == nullptr && builder.GetRootComponent() != nullptr)
        component = builder.GetRootComponent()->FindChild(name, true);
    if (component == nullptr)
        VELORAN_THROW(owner + " Component " + name + " does not exist.");
    return component;
}

// Overwrites instead of erasing. Erasing panel 0 would move panel 1 into its place and make the
// size checks of the update methods fail.
void Forget(std::vector<UI::SmartComponent*>& list, UI::SmartComponent* component)
{
    std::replace(list.begin(), list.end(), component, static_cast<UI::SmartComponent*>(nullptr));
}
} // namespace

EnvelopePanelManager::EnvelopePanelManager(UI::IParameterControllerGenerator* generator, const std::string& title,
                                           const std::vector<std::uint32_t>& ids, int envelopes)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title), mIds(ids), mEnvelopes(envelopes)
{}

std::unique_ptr<EnvelopePanelManager> EnvelopePanelManager::Create(const XmlTools::Node* node, const std::string& title,
                                                                   UI::UIBuilder& builder)
{
    const int envelopes = ActionSupport::PlainIntAttribute(node, "nb-env", 0);
    auto manager = std::make_unique<EnvelopePanelManager>(builder.GetBuildContext().mControllerGenerator, title,
                                                          CheckedIds(node, title, builder, envelopes), envelopes);
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) == "panel")
            manager->AddPanel(NamedComponent(child, builder, "[Env Panel Manager]"));
    });
    return manager;
}

// The order of calls decides which parameter step shows the panel: the first added answers to step
// 0.
void EnvelopePanelManager::AddPanel(UI::SmartComponent* panel)
{
    if (mPanels.size() >= mMaxPanels)
        VELORAN_THROW("[Envelope Panel Manager] Trying to have more than " + std::to_string(mMaxPanels) + " panels.");
    mPanels.push_back(panel);
    panel->AddListener(this);
}

void EnvelopePanelManager::ShowIf(UI::SmartComponent* component, bool show)
{
    if (component != nullptr)
        component->ShowIf(show ? 1 : 0);
}

// Returns the parameter whose value picks the panel, or kNoParam when the change does not affect
// the view. It also records the selected envelope, so the selector must have passed through here
// before changes of an envelope's own parameter are judged correctly.
std::uint32_t EnvelopePanelManager::ControllingParameter(std::uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
        return kNoParam;
    const auto k = static_cast<int>(found - mIds.begin());
    if (k == 0)
    {
        // Index 0 of mIds is the selector, so envelope numbers count from 1 here. Step 2 sets
        // mCurrentEnvelope to 1 and returns mIds[2]. A step past the list returns kNoParam and the
        // view stays as it was.
        const int b = ActionSupport::StepOf(GetParameterController(paramId));
        mCurrentEnvelope = b - 1;
        return b < static_cast<int>(mIds.size()) ? mIds[static_cast<std::size_t>(b)] : kNoParam;
    }
    // Parameters of envelopes that are not selected are ignored; their values are read when the
    // selector moves to them.
    if (k <= mEnvelopes && k == mCurrentEnvelope + 1)
        return paramId;
    return kNoParam;
}

void EnvelopePanelManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::uint32_t controlling = ControllingParameter(paramId);
    if (controlling == kNoParam)
        return;
    const int t = ActionSupport::StepOf(GetParameterController(controlling));
    // Nothing is shown or hidden unless exactly three panels were added. Deleted ones still count,
    // as their places remain.
    if (mPanels.size() != 3)
        return;
    // A step outside 0 to 2 matches no panel and hides all three.
    for (int i = 0; i < 3; ++i)
        ShowIf(mPanels[static_cast<std::size_t>(i)], t == i);
    mShownPanel = t;
}

void EnvelopePanelManager::onAllGUILoaded()
{
    // The selector alone is enough, since it leads on to the parameter of the selected envelope.
    // The call is virtual, so MsegPanelManager runs its own update here.
    UpdateViewFromModel(mIds.front());
}

void EnvelopePanelManager::OnComponentDeleted(UI::SmartComponent* component)
{
    Forget(mPanels, component);
}

// ---- Multi-segment envelopes ----------------------------------------------------------------

MsegPanelManager::MsegPanelManager(UI::IParameterControllerGenerator* generator, const std::string& title,
                                   const std::vector<std::uint32_t>& ids, int envelopes)
    : EnvelopePanelManager(generator, title, ids, envelopes)
{
    // Lowers the limit that the inherited AddPanel enforces; a third panel then throws.
    mMaxPanels = 2;
}

std::unique_ptr<MsegPanelManager> MsegPanelManager::Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilder& builder)
{
    // The attribute is "nb-envs" here, while EnvelopePanelManager reads "nb-env".
    const int envelopes = ActionSupport::PlainIntAttribute(node, "nb-envs", 0);
    auto manager = std::make_unique<MsegPanelManager>(builder.GetBuildContext().mControllerGenerator, title,
                                                      CheckedIds(node, title, builder, envelopes), envelopes);
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) == "panel")
            manager->AddPanel(NamedComponent(child, builder, "[Mseg Panel Manager]"));
        else if (UI::NameOf(child) == "presets")
            manager->AddPresetArea(NamedComponent(child, builder, "[Mseg Panel Manager]"));
    });
    return manager;
}

// An area is paired by position with a panel and is shown and hidden together with it.
void MsegPanelManager::AddPresetArea(UI::SmartComponent* area)
{
    if (mPresetAreas.size() >= 2)
        VELORAN_THROW("[Envelope Panel Manager] Trying to have more than 2 presets.");
    mPresetAreas.push_back(area);
    area->AddListener(this);
}

void MsegPanelManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::uint32_t controlling = ControllingParameter(paramId);
    if (controlling == kNoParam)
        return;
    // Any value above 0 selects the second panel; unlike in the base class, no step is computed.
    const int t = GetParameterController(controlling).GetValue() > 0.0f ? 1 : 0;
    if (mPanels.size() != 2)
        return;
    for (std::size_t i = 0; i < 2; ++i)
    {
        ShowIf(mPanels[i], t == static_cast<int>(i));
        // Preset areas are optional, so there may be fewer of them than panels.
        if (i < mPresetAreas.size())
            ShowIf(mPresetAreas[i], t == static_cast<int>(i));
    }
    mShownPanel = t;
}

void MsegPanelManager::OnComponentDeleted(UI::SmartComponent* component)
{
    // The base class handles the panels only; the preset areas are a separate list.
    EnvelopePanelManager::OnComponentDeleted(component);
    Forget(mPresetAreas, component);
}

// ---- Envelope pages --------------------------------------------------------------------------

EnvelopeTabbedGroup::EnvelopeTabbedGroup(UI::IParameterControllerGenerator* generator, const std::string& title,
                                         const std::vector<std::uint32_t>& ids, bool syncedParam)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title), mIds(ids), mSyncedParam(syncedParam)
{}

std::unique_ptr<EnvelopeTabbedGroup> EnvelopeTabbedGroup::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    const bool synced = ActionSupport::BoolAttribute(node, "synced-param", title, builder, true);
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    // The second parameter is the sync switch, required unless "synced-param" is false.
    const std::size_t expected = synced ? 2 : 1;
    if (ids.size() != expected)
        VELORAN_THROW("[Envelope tabbed group] Wrong number of parameters, expected : " + std::to_string(expected) +
                      ", actual : " + std::to_string(ids.size()));
    auto group =
        std::make_unique<EnvelopeTabbedGroup>(builder.GetBuildContext().mControllerGenerator, title, ids, synced);
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "envelope")
            return;
        const std::string name = ActionSupport::RequiredAttribute(child, "component", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr && builder.GetRootComponent() != nullptr)
            component = builder.GetRootComponent()->FindChild(name, true);
        if (component == nullptr)
            VELORAN_THROW("[EnvTabbedGroup] Component " + name + " does not exist.");
        group->AddPage(component);
    });
    return group;
}

void EnvelopeTabbedGroup::AddPage(UI::SmartComponent* page)
{
    // Pages past the fourth are ignored silently and not subscribed to, whereas AddPanel throws.
    if (mPages.size() >= 4)
        return;
    mPages.push_back(page);
    page->AddListener(this);
}

// Four pages with the sync switch, three without. Until the count matches, UpdateViewFromModel
// changes nothing.
bool EnvelopeTabbedGroup::HasAllPages() const
{
    return mPages.size() == (mSyncedParam ? 4u : 3u);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(std::uint32_t paramId)
{
    if (!HasAllPages())
        return;
    const auto show = [this](std::size_t page, bool on) {
        if (mPages[page] != nullptr)
            mPages[page]->ShowIf(on ? 1 : 0);
    };
    if (paramId == mIds.front())
    {
        const int s = ActionSupport::StepOf(GetParameterController(paramId));
        // With the sync switch, step 2 stands for two pages: page 3 when synced, page 2 otherwise.
        if (mSyncedParam && s == 2)
        {
            show(0, false);
            show(1, false);
            show(2, !mSynced);
            show(3, mSynced);
            mShownPage = mSynced ? 3 : 2;
            return;
        }
        // Step 3 would match page 3 in the loop below, but only the sync switch may choose that
        // page. The view is left unchanged.
        if (mSyncedParam && s > 2)
            return;
        for (std::size_t i = 0; i < mPages.size(); ++i)
            show(i, s == static_cast<int>(i));
        mShownPage = s;
        return;
    }
    if (mSyncedParam && mIds.size() > 1 && paramId == mIds[1])
    {
        // Remembered even while page 0 or 1 is showing, so that the right page appears when the
        // selector next reaches step 2.
        mSynced = GetParameterController(paramId).GetValue() >= 0.5f;
        if (mShownPage >= 2)
        {
            show(2, !mSynced);
            show(3, mSynced);
        }
    }
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // The sync switch is read first, so the selector's update already chooses between pages 2 and
    // 3 by its current value.
    if (mSyncedParam && mIds.size() > 1)
        UpdateViewFromModel(mIds[1]);
    UpdateViewFromModel(mIds.front());
}

void EnvelopeTabbedGroup::OnComponentDeleted(UI::SmartComponent* component)
{
    Forget(mPages, component);
}
} // namespace Veloran::JuceVeloranLib
