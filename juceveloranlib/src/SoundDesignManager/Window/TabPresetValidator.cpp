/*
 * Shows the results of the last preset checks as two scrolling lists, errors and warnings, and
 * writes them to a CSV file on request. A model change for this tab only schedules an update;
 * Rebuild then empties both containers, refills them with one group per finding code from the
 * controller's two reports, and ends in resized, which decides what is visible and where. Rebuild
 * and ExportResults read the reports only while the controller is idle. A group whose size changes
 * calls back into the tab, which lays everything out again.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/TabPresetValidator.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/SoundDesignManager/Window/BottomInfoBar.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationCsv.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"

#include <ctime>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    // %c takes its layout from the C locale in force, so the date text can differ between setups.
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

void StyleFrame(juce::GroupComponent& frame)
{
    frame.setColour(juce::GroupComponent::outlineColourId, juce::Colour(0xFF808080u));
    frame.setColour(juce::GroupComponent::textColourId, juce::Colours::white);
    frame.setTextLabelPosition(juce::Justification::centred);
}
} // namespace

TabPresetValidator::TabPresetValidator(ControllerSoundDesigner& controller, float width, float height)
    : mController(controller)
{
    setLookAndFeel(&mLookAndFeel);
    StyleFrame(mWarningsFrame);
    StyleFrame(mErrorsFrame);
    for (juce::Viewport* viewport : {&mWarningsViewport, &mErrorsViewport})
    {
        viewport->setScrollBarThickness(10);
        viewport->setScrollBarsShown(true, false);
    }
    // The containers are members of the tab; false keeps the viewports from deleting them.
    mWarningsViewport.setViewedComponent(&mWarningsContainer, false);
    mErrorsViewport.setViewedComponent(&mErrorsContainer, false);
    // Frames and viewports start hidden. PlaceList shows a pair once its container holds a group.
    addChildComponent(mWarningsFrame);
    addChildComponent(mErrorsFrame);
    addChildComponent(mWarningsViewport);
    addChildComponent(mErrorsViewport);
    mExport.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
    mExport.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mExport.addListener(this);
    addAndMakeVisible(mExport);
    setSize(static_cast<int>(width), static_cast<int>(height));
    mController.AddObserver(this);
}

TabPresetValidator::~TabPresetValidator()
{
    // JUCE expects an AsyncUpdater to have no update pending when it is destroyed.
    cancelPendingUpdate();
    mErrorsContainer.Clear();
    mWarningsContainer.Clear();
    // mLookAndFeel is a member and is destroyed before the Component base, so it has to be
    // detached here.
    setLookAndFeel(nullptr);
}

void TabPresetValidator::ModelChanged(std::int32_t currentTab)
{
    if (currentTab == kTabValidation)
        triggerAsyncUpdate();
}

void TabPresetValidator::handleAsyncUpdate()
{
    Rebuild();
}

void TabPresetValidator::Fill(PresetValidatorContainer& container, const PresetCheckReport& report)
{
    const int width = getWidth() - 30;
    const int height = static_cast<int>(getHeight() * 0.5);
    for (const auto& [code, findings] : report.mFindings)
    {
        auto group = std::make_unique<GroupPresetToValidate>(code, findings, IsRepairableCode(code), mController, width,
                                                             height, *this);
        // The weak pointer makes a late resize report harmless once the tab is gone. While the tab
        // lives, the whole layout runs again, because one group's new height changes the height of
        // its container.
        const juce::Component::SafePointer<TabPresetValidator> tab(this);
        group->mOnResize = [tab] {
            if (tab != nullptr)
                tab->resized();
        };
        container.Add(std::move(group));
    }
    // A first size only: Rebuild ends in resized, where PlaceList stacks the groups again at the
    // width the list really gets, which is smaller when both lists sit side by side.
    container.setSize(getWidth(), container.Stack(width));
}

// When the controller is busy this returns with the old lists still in place, so another call is
// needed afterwards to show new reports.
void TabPresetValidator::Rebuild()
{
    // The reports belong to a running task until it ends.
    if (!mController.IsIdle())
        return;
    mErrorsContainer.Clear();
    mWarningsContainer.Clear();
    const PresetCheckReport& warnings = mController.GetSpellReport();
    const PresetCheckReport& errors = mController.GetCheckReport();
    if (!warnings.mFindings.empty())
        Fill(mWarningsContainer, warnings);
    if (!errors.mFindings.empty())
        Fill(mErrorsContainer, errors);
    // Needed even when both reports are empty, since the layout is what hides the frames of
    // emptied containers.
    resized();
}

// Groups are compared by address across both containers, so a group chosen among the errors also
// deselects those among the warnings.
void TabPresetValidator::DeselectOthers(const GroupPresetToValidate& group)
{
    for (PresetValidatorContainer* container : {&mErrorsContainer, &mWarningsContainer})
        for (const auto& other : container->GetGroups())
            if (other.get() != &group)
                other->Deselect();
}

// Both ways to fail set a status, notify and return false; success leaves the status as it was.
bool TabPresetValidator::ExportResults(const std::string& path)
{
    if (!mController.IsIdle())
    {
        mController.SetStatus(kTaskRunningText, kStatusNotice);
        mController.NotifyStatusChanged();
        return false;
    }
    const std::string text = BuildValidationCsv(mController.GetSelectedPack(), LocalDateTime(),
                                                mController.GetCheckReport(), mController.GetSpellReport());
    std::string error;
    if (!WriteFileAtomically(boost::filesystem::path(path), text, error))
    {
        VLOG("common", kLogError, "cannot write the validation results ", path, ": ", error);
        mController.SetStatus("Error when trying to open file", kStatusError);
        mController.NotifyStatusChanged();
        return false;
    }
    return true;
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    if (button != &mExport)
        return;
    // Should the path arrive after the tab is gone, nothing is written; the same goes for an empty
    // path.
    const juce::Component::SafePointer<TabPresetValidator> tab(this);
    GetFileChooserRunner()("Export validation results", "", "*.csv", true, [tab](std::string path) {
        if (tab != nullptr && !path.empty())
            tab->ExportResults(path);
    });
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void TabPresetValidator::PlaceList(juce::GroupComponent& frame, juce::Viewport& viewport,
                                   PresetValidatorContainer& container, juce::Rectangle<int> area)
{
    const bool shown = !container.GetGroups().empty();
    frame.setVisible(shown);
    viewport.setVisible(shown);
    if (!shown)
        return;
    frame.setBounds(area);
    // An area of 500 by 760 gives a viewport of 485 by 730 and groups 470 wide, so the 10 pixel
    // scroll bar fits beside them.
    viewport.setBounds(area.getX() + 15, area.getY() + 15, area.getWidth() - 15, area.getHeight() - 30);
    const int width = area.getWidth() - 30;
    const int height = container.Stack(width);
    container.setBounds(15, 15, width, height);
}

void TabPresetValidator::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    mExport.setBounds(0, height - 40, width, 40);
    const bool errors = !mErrorsContainer.GetGroups().empty();
    const bool warnings = !mWarningsContainer.GetGroups().empty();
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Side by side needs a tab at least half as wide as the primary display's user area, 960 of
    // 1920 for instance. With no display known, that layout is used too.
    const bool wide = display == nullptr || width >= display->userArea.getWidth() / 2;
    // Both areas start as everything above the export button, so a list that is alone keeps the
    // full space.
    juce::Rectangle<int> errorsArea(0, 0, width, height - 40);
    juce::Rectangle<int> warningsArea = errorsArea;
    if (errors && warnings)
    {
        if (wide)
        {
            errorsArea = {0, 0, width / 2, height - 40};
            // The subtraction gives an odd pixel to the warnings: a width of 1001 splits into 500
            // and 501.
            warningsArea = {width / 2, 0, width - width / 2, height - 40};
        }
        else
        {
            // Each list takes half of what the button leaves. At a height of 800 the errors span 0
            // to 380 and the warnings 380 to 760, where the button begins.
            errorsArea = {0, 0, width, height / 2 - 20};
            warningsArea = {0, height / 2 - 20, width, height / 2 - 20};
        }
    }
    PlaceList(mErrorsFrame, mErrorsViewport, mErrorsContainer, errorsArea);
    PlaceList(mWarningsFrame, mWarningsViewport, mWarningsContainer, warningsArea);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
