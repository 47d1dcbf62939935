/*
 * Lets the user edit the controller's current step and writes the edits back to it. Data flows two
 * ways: OnTutoChanged and RefreshRows fill the widgets from the controller, while the listener
 * callbacks store the title, slots and zones and switch the controller's mode. The step pointer is
 * fetched afresh when needed and not kept between calls. Code that adds or removes text rows or
 * warnings has to call resized afterwards, since that is where they get their bounds and their
 * containers get their height.
 */
#include "juceveloranlib/src/TutoEditor/TutoStepEditor.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace
{
constexpr int kMargin = 10;
constexpr int kRowHeight = 30;
constexpr int kFieldWidth = 250;
constexpr int kTextRowHeight = 60;
constexpr int kTextRowSpacing = 5;
// Serves as both the font height and the line pitch of the warnings, so three warnings make a
// container 48 pixels high.
constexpr int kWarningHeight = 16;

// JUCE's plain const char* constructor expects ASCII, so UTF-8 text from the controller is decoded
// here to keep accented characters intact.
juce::String FromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// Rounded up so that a fraction of a pixel is not cut off: 61.2 gives 62.
int TextWidth(const juce::Label& label)
{
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

// The step's place in the list, 1-based; 0 when there is none.
int PositionOf(TutoEditorController& controller, const StepController* step)
{
    const std::vector<StepController>& steps = controller.GetSteps();
    // Matches by address, so step must point into this very vector; an equal copy is not found.
    // The third element gives 3.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (&steps[i] == step)
            return static_cast<int>(i) + 1;
    return 0;
}

// Mirrors the title into the step's XML node. An existing attribute is changed but a missing one
// is not created, and without a node or an owning document nothing happens.
void SetTitleAttribute(StepController& step, const std::string& title)
{
    XmlTools::Attribute* attribute = step.mNode != nullptr ? step.mNode->first_attribute("title") : nullptr;
    XmlTools::Document* document = step.mNode != nullptr ? step.mNode->document() : nullptr;
    if (attribute == nullptr || document == nullptr)
        return;
    // The document's pool keeps the text as long as the document lives.
    attribute->value(document->allocate_string(title.c_str(), title.size() + 1), title.size());
}
} // namespace

// An empty name passes, as no refused character is found in it. The test goes byte by byte, so a
// multi-byte UTF-8 character passes just when all its bytes are in the allowed set.
bool IsAllowedTutoName(const std::string& name)
{
    return name.find_first_not_of(kAllowedNameCharacters) == std::string::npos;
}

TutoStepEditor::TutoStepEditor(TutoEditorController& controller) : mController(controller)
{
    mTitleLabel.setText("Step Title ", juce::dontSendNotification);
    mTitle.addListener(this);
    mSpellLabel.setText("Spell warnings:", juce::dontSendNotification);
    for (juce::Label* label : {&mTitleLabel, &mPresetLabel, &mSpellLabel})
        label->setColour(juce::Label::textColourId, juce::Colours::white);
    // The list type is spelled out because the pointers have different types, from which a plain
    // braced list could not deduce one.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mTitleLabel, &mTitle, &mPresetLabel, &mSavePreset, &mTextViewport, &mAddText, &mWarningViewport,
             &mSpellLabel, &mComponentSelection, &mZones, &mCheckSpell})
        addAndMakeVisible(*child);
    mTextViewport.setScrollBarThickness(5);
    // False leaves ownership here: the container is a member, and a viewport that deleted it would
    // destroy it twice.
    mTextViewport.setViewedComponent(&mTextContainer, false);
    mWarningViewport.setScrollBarThickness(4);
    mWarningViewport.setScrollBarsShown(true, false);
    mWarningViewport.setViewedComponent(&mWarningContainer, false);

    mAddText.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mAddText.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000u));
    for (juce::TextButton* toggle : {&mComponentSelection, &mZones})
    {
        // JUCE flips the toggle state before it calls buttonClicked, so the handler sees the new
        // state.
        toggle->setClickingTogglesState(true);
        toggle->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    }
    for (juce::TextButton* button : {&mAddText, &mComponentSelection, &mZones})
        button->setLookAndFeel(&mLook);
    for (juce::TextButton* button : {&mSavePreset, &mAddText, &mComponentSelection, &mZones, &mCheckSpell})
        button->addListener(this);
    for (std::size_t k = 0; k < mRowButtons.size(); ++k)
    {
        juce::TextButton& row = mRowButtons[k];
        row.setButtonText("Select Component");
        row.setClickingTogglesState(true);
        row.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF006400u));
        row.setLookAndFeel(&mLook);
        row.addListener(this);
        addAndMakeVisible(row);
        juce::ComboBox& slot = mRowSlots[k];
        // The ids double as slot codes and JUCE reserves 0 for "nothing selected", so neither code
        // may be 0.
        slot.addItem("SwitchOn", kSlotSwitchOn);
        slot.addItem("SwitchOff", kSlotSwitchOff);
        slot.setSelectedId(kSlotSwitchOn, juce::dontSendNotification);
        slot.addListener(this);
        // Added hidden; RefreshRows shows the slot once a component is chosen for its row.
        addChildComponent(slot);
    }
    // Comes last because from here on OnTutoChanged may be called, and it uses the children set up
    // above.
    mController.AddObserver(this);
}

// Detaches mLook from the buttons before it is destroyed. A button given mLook in the constructor
// belongs in these loops too.
TutoStepEditor::~TutoStepEditor()
{
    for (juce::TextButton* button : {&mAddText, &mComponentSelection, &mZones})
        button->setLookAndFeel(nullptr);
    for (juce::TextButton& row : mRowButtons)
        row.setLookAndFeel(nullptr);
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
    g.setColour(juce::Colours::white);
}

void TutoStepEditor::OnTutoChanged()
{
    // Each row is built with the index of its text, so the rows are made anew rather than patched
    // when texts come or go. Deleting a row also takes it out of the container. Spell warnings
    // stay as they are until the next check.
    mTextRows.clear();
    StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr;
    if (step != nullptr)
        for (std::size_t i = 0; i < step->mTexts.size(); ++i)
        {
            auto row = std::make_unique<SubstepComponent>(i, mController);
            row->GetTextEditor().setText(FromUtf8(step->mTexts[i].mText), true);
            row->GetStyleBox().setSelectedId(step->mTexts[i].mStyle, juce::dontSendNotification);
            row->setName("Substep " + juce::String(static_cast<int>(i)));
            mTextContainer.addAndMakeVisible(*row);
            mTextRows.push_back(std::move(row));
        }
    resized();
    const bool anyStep = mController.IsLoaded() && !mController.GetSteps().empty();
    const std::string title = anyStep && step != nullptr ? step->mTitle : std::string();
    // The field has a single line, so line breaks are dropped. True asks the editor to tell its
    // listener, so the title also passes through textEditorTextChanged, which checks and stores
    // it.
    mTitle.setText(FromUtf8(title).removeCharacters("\r\n"), true);
    mTitleLabel.setText(step != nullptr ? "Step " + juce::String(PositionOf(mController, step)) + " title "
                                        : juce::String("Step Title "),
                        juce::dontSendNotification);
    mPresetLabel.setText("Preload preset: " + (step != nullptr ? FromUtf8(step->mPreset) : juce::String()),
                         juce::dontSendNotification);
    RefreshRows();
    // Needed a second time: the title field starts where its label ends, and the label's width
    // changes with the text just set, as from "Step 9 title" to "Step 10 title".
    resized();
}

// Brings the row buttons and slots in line with the controller's substeps. Toggle states are left
// alone; SwitchRowsOff deals with those.
void TutoStepEditor::RefreshRows()
{
    const std::map<std::int32_t, SubstepEntry>& entries = mController.GetSubsteps();
    for (int k = 0; k < kRowCount; ++k)
    {
        juce::TextButton& button = mRowButtons[static_cast<std::size_t>(k)];
        juce::ComboBox& slot = mRowSlots[static_cast<std::size_t>(k)];
        DeclarativeUI::SmartComponent* component = mController.GetSubstepComponent(k);
        if (component == nullptr)
        {
            button.setButtonText("Select Component");
            slot.setVisible(false);
            continue;
        }
        button.setButtonText(component->getName());
        const auto entry = entries.find(k);
        // A component without an entry shows SwitchOn. The change is silent because
        // comboBoxChanged would take it for a user's choice and erase the step's signal for that
        // component.
        slot.setSelectedId(entry != entries.end() ? entry->second.mSlot : kSlotSwitchOn, juce::dontSendNotification);
        slot.setVisible(true);
    }
}

// Passing -1 matches no row and so switches all of them off. It is silent, so no row's click
// handling runs.
void TutoStepEditor::SwitchRowsOff(int except)
{
    for (int k = 0; k < kRowCount; ++k)
        if (k != except)
            mRowButtons[static_cast<std::size_t>(k)].setToggleState(false, juce::dontSendNotification);
}

// Copies the overlay's zones into the current step, then resets the button, even when there was
// nothing to copy. The row and component buttons call it too, so zones being drawn are kept when
// the user leaves by another mode instead of "Save Zones".
void TutoStepEditor::StoreZones()
{
    TutoZoneSelection* overlay = mController.GetZoneSelection();
    StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr;
    if (overlay != nullptr && step != nullptr)
        step->mZones = overlay->mZones;
    mZones.setButtonText("Zones Selection");
    mZones.setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::CheckSpell()
{
    // The rows share one list of warnings, so it is emptied once before the loop and not per row.
    mController.mSpellWarnings.clear();
    // Reads the text from the editors on screen, not from the step.
    for (const std::unique_ptr<SubstepComponent>& row : mTextRows)
        mController.CheckSpelling(row->GetTextEditor().getText().toStdString());
    mWarnings.clear();
    for (const std::string& line : mController.mSpellWarnings)
    {
        auto label = std::make_unique<juce::Label>();
        label->setText(FromUtf8(line), juce::dontSendNotification);
        label->setFont(juce::Font(static_cast<float>(kWarningHeight)));
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        mWarningContainer.addAndMakeVisible(*label);
        mWarnings.push_back(std::move(label));
    }
    // New labels have no size until resized gives them bounds and fits the container to their
    // number.
    resized();
    repaint();
}

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    for (int k = 0; k < kRowCount; ++k)
    {
        if (button != &mRowButtons[static_cast<std::size_t>(k)])
            continue;
        // Outside substep selection a click enters it. Inside, a click on the active row leaves
        // it, while another row keeps the mode and just moves the index: with row 2 active,
        // clicking 2 ends the mode and clicking 4 makes row 4 active.
        if (mController.GetMode() != TutoEditorMode::SubstepSelection)
            mController.SetMode(TutoEditorMode::SubstepSelection);
        else if (k == mController.GetSubstepIndex())
            mController.SetMode(TutoEditorMode::None);
        // Must follow the test above, which compares k with the previous index; set earlier, the
        // two would be equal and moving to another row would end the mode.
        mController.SetSubstepIndex(k);
        mController.UpdateHighlights();
        mComponentSelection.setToggleState(false, juce::dontSendNotification);
        StoreZones();
        RefreshRows();
        SwitchRowsOff(k);
        return;
    }
    if (button == &mComponentSelection)
    {
        mController.SetMode(mController.GetMode() != TutoEditorMode::ComponentSelection
                                ? TutoEditorMode::ComponentSelection
                                : TutoEditorMode::None);
        mController.SetSubstepIndex(0);
        mController.UpdateHighlights();
        SwitchRowsOff(-1);
        RefreshRows();
        StoreZones();
    }
    else if (button == &mZones)
    {
        mController.SetMode(mController.GetMode() != TutoEditorMode::ZonesEditor ? TutoEditorMode::ZonesEditor
                                                                                 : TutoEditorMode::None);
        mController.SetSubstepIndex(0);
        mController.UpdateHighlights();
        // The toggle has already flipped: on means editing begins, off means the user pressed
        // "Save Zones". The mode above is chosen from the controller instead, and StoreZones keeps
        // the two in step by releasing this button when another mode is picked.
        if (mZones.getToggleState())
        {
            mZones.setButtonText("Save Zones");
            mComponentSelection.setToggleState(false, juce::dontSendNotification);
            SwitchRowsOff(-1);
            RefreshRows();
        }
        else
            StoreZones();
    }
    else if (button == &mAddText)
    {
        if (StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr)
        {
            // The 1 is the style, which OnTutoChanged selects by id in the row's style box; 0
            // would select nothing there.
            step->mTexts.push_back(TutorialText{1, std::string()});
            mController.Notify();
            mController.RefreshStepSelection();
        }
        // Can run inside the click because it rebuilds the text rows but not this button.
        OnTutoChanged();
    }
    else if (button == &mSavePreset)
    {
        mController.SaveStepPreset();
        OnTutoChanged();
    }
    else if (button == &mCheckSpell)
        CheckSpell();
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTitle)
        return;
    const std::string text = mTitle.getText().toStdString();
    if (!IsAllowedTutoName(text))
    {
        // False keeps the message from coming back here as if it were a typed title. The step
        // keeps its last accepted title.
        mTitle.setText(kWrongCharacter, false);
        return;
    }
    StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr;
    if (step == nullptr)
        return;
    step->mTitle = text;
    SetTitleAttribute(*step, text);
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* box)
{
    for (int k = 0; k < kRowCount; ++k)
    {
        if (box != &mRowSlots[static_cast<std::size_t>(k)])
            continue;
        DeclarativeUI::SmartComponent* component = mController.GetSubstepComponent(k);
        // A row without a component, or a box with nothing selected, has no slot to store.
        if (component == nullptr || box->getSelectedId() == 0 || box->getText().isEmpty())
            return;
        const std::string name = component->getName().toStdString();
        // What the step holds under this name goes first; erasing after the call below could take
        // away what that call stored.
        if (StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr)
            step->mSignals.erase(name);
        // The items' ids are the slot codes.
        mController.SetSubstepSlot(name, box->getSelectedId());
        return;
    }
}

void TutoStepEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    constexpr int m = kMargin;
    constexpr int r = kRowHeight;
    // Heights are worked out from top to bottom. For h = 600: y0 is 50, y1 is 115, textHeight is
    // 499 - 20 - 30 - 115 = 334 and y2 is 449. The warnings then fill 479 to 560, ten pixels above
    // the bottom buttons at 570.
    constexpr int y0 = 2 * m + r;
    const int titleWidth = m + TextWidth(mTitleLabel);
    mTitleLabel.setBounds(m, 0, titleWidth, r);
    mTitle.setBounds(titleWidth + 2 * m, 0, kFieldWidth, r);
    mPresetLabel.setBounds((w - kFieldWidth) / 2, 0, kFieldWidth, r);
    mSavePreset.setBounds(w - kFieldWidth, 0, kFieldWidth, r);
    for (int k = 0; k < kRowCount; ++k)
    {
        // With w = 800 the buttons are 100 wide and start at 20, 130, 240 and so on; the sixth
        // ends at 670.
        const int x = 2 * m + k * (w / 8 + m);
        mRowButtons[static_cast<std::size_t>(k)].setBounds(x, y0, w / 8, r);
        mRowSlots[static_cast<std::size_t>(k)].setBounds(x, y0 + r, w / 8, r);
    }
    const int y1 = kTextRowSpacing + y0 + 2 * r;
    // A low window would make this negative, so it stops at 0.
    const int textHeight = std::max(0, static_cast<int>(h * 0.8333333) - 2 * m - r - y1);
    mTextViewport.setBounds(2 * m, y1, std::max(0, w - 3 * m), textHeight);
    // One margin narrower than the viewport, which leaves room for the 5-pixel scroll bar.
    const int rowWidth = std::max(0, w - 4 * m);
    // The viewports place their containers.
    mTextContainer.setSize(rowWidth, (kTextRowHeight + kTextRowSpacing) * static_cast<int>(mTextRows.size()));
    for (std::size_t j = 0; j < mTextRows.size(); ++j)
        mTextRows[j]->setBounds(0, (kTextRowHeight + kTextRowSpacing) * static_cast<int>(j), rowWidth, kTextRowHeight);
    const int y2 = y1 + textHeight;
    const int spellWidth = TextWidth(mSpellLabel);
    mSpellLabel.setBounds(0, y2 + m, spellWidth, 20);
    mCheckSpell.setBounds(spellWidth + m, y2 + m, spellWidth, 20);
    mWarningViewport.setBounds(0, y2 + m + 20, std::max(0, w - 2 * m), std::max(0, h - 2 * m - r - y2 - 20));
    mWarningContainer.setSize(w, kWarningHeight * static_cast<int>(mWarnings.size()));
    for (std::size_t j = 0; j < mWarnings.size(); ++j)
        mWarnings[j]->setBounds(0, kWarningHeight * static_cast<int>(j), rowWidth, kWarningHeight);
    mAddText.setBounds(0, h - r, w / 6, r);
    // Measured from the right edge, so the rounding of w / 6 leaves no gap there: for w = 800 the
    // two buttons start at 534 and 667 and end at 800.
    mComponentSelection.setBounds(w - 2 * (w / 6), h - r, w / 6, r);
    mZones.setBounds(w - w / 6, h - r, w / 6, r);
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
