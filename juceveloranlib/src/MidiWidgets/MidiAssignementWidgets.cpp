#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"

#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
void MidiAssignementWidgetBase::MoveAssignment(std::int32_t controllerNumber, std::int32_t channel)
{
    if (mMidiConfigManager == nullptr || (controllerNumber == mControllerNumber && channel == mChannel))
        return;
    std::int32_t moved = -1;
    std::int32_t holder = -1;
    float min = 0.0f;
    float max = 1.0f;
    float otherMin = 0.0f;
    float otherMax = 1.0f;
    bool relative = false;
    std::int32_t mode = 0;
    mMidiConfigManager->GetMIDIAssignment(mControllerNumber, mChannel, moved, min, max, relative, mode, false);
    mMidiConfigManager->GetMIDIAssignment(controllerNumber, channel, holder, otherMin, otherMax, relative, mode, false);
    mUpdating = true;
    if (holder != -1)
        mMidiConfigManager->SetMIDICCAssigned(holder, -1, -1, false, true);
    mMidiConfigManager->SetMIDICCAssigned(moved, -1, -1, false, true);
    mMidiConfigManager->SetMIDICCAssigned(moved, controllerNumber, channel, false, true);
    mMidiConfigManager->SetMIDIAssignmentRange(min, max, controllerNumber, channel, false);
    mControllerNumber = controllerNumber;
    mChannel = channel;
    mUpdating = false;
}

std::int32_t MidiAssignementWidgetBase::ReadControllerNumber(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long long value = 0;
    // Digits beyond what 0..127 can tell apart change nothing after clamping.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), 1000);
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, 0, 127));
}

void MidiAssignementWidgetBase::ApplyControllerText(const std::string& text)
{
    const std::int32_t number = ReadControllerNumber(text);
    if (number == mControllerNumber)
        return;
    MoveAssignment(number, mChannel);
}

MidiAssignementChannel::MidiAssignementChannel(const std::string& name, IMidiAssignmentManager* manager,
                                               std::int32_t controllerNumber, std::int32_t channel)
    : MidiAssignementWidgetBase(manager, controllerNumber, channel), SmartComponent(name)
{}

MidiAssignementChannel::~MidiAssignementChannel()
{
    masterReference.clear();
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    juce::PopupMenu menu;
    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem(channel, juce::String(channel));
    // Menus are asynchronous (modal loops are off); the answer may come
    // after the cell is gone.
    juce::WeakReference<MidiAssignementChannel> self(this);
    ShowChannelMenu(menu, [self](int result) {
        if (auto* cell = self.get())
            cell->OnChannelChosen(result);
    });
}

void MidiAssignementChannel::ShowChannelMenu(juce::PopupMenu& menu, std::function<void(int)> done)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(4),
                       std::move(done));
}

void MidiAssignementChannel::OnChannelChosen(int result)
{
    if (result < 1 || result > 16 || result - 1 == mChannel)
        return;
    MoveAssignment(mControllerNumber, result - 1);
}

MidiMinMaxRange::MidiMinMaxRange(IMidiAssignmentManager* manager, DeclarativeUI::IParameterController* controller,
                                 std::int32_t controllerNumber, std::int32_t channel, std::int32_t bound)
    : mMidiConfigManager(manager), mParamController(controller), mControllerNumber(controllerNumber), mChannel(channel),
      mBound(bound)
{
    UpdateFromAssignment();
}

void MidiMinMaxRange::UpdateFromAssignment()
{
    std::int32_t param = -1;
    std::int32_t mode = 0;
    float min = 0.0f;
    float max = 1.0f;
    bool relative = false;
    if (mMidiConfigManager != nullptr)
        mMidiConfigManager->GetMIDIAssignment(mControllerNumber, mChannel, param, min, max, relative, mode, false);
    mValue = mBound == 0 ? min : mBound == 1 ? max : 0.0f;
    mText = GetValueText();
}

void MidiMinMaxRange::OnUserValue(float value)
{
    std::int32_t param = -1;
    std::int32_t mode = 0;
    float min = 0.0f;
    float max = 1.0f;
    bool relative = false;
    if (mMidiConfigManager != nullptr)
    {
        mMidiConfigManager->GetMIDIAssignment(mControllerNumber, mChannel, param, min, max, relative, mode, false);
        if (mBound == 0)
            mMidiConfigManager->SetMIDIAssignmentRange(value, max, mControllerNumber, mChannel, false);
        else if (mBound == 1)
            mMidiConfigManager->SetMIDIAssignmentRange(min, value, mControllerNumber, mChannel, false);
    }
    mValue = value;
    mText = GetValueText();
}

std::string MidiMinMaxRange::GetValueText() const
{
    if (mParamController == nullptr)
        return std::string();
    const ParamMapping mapping = mParamController->GetParamMapping();
    return FormatFloat(mapping.NormalizedToMapped(mValue), mapping.GetPrecision()) + mParamController->GetUnitText();
}
} // namespace Veloran::JuceVeloranLib
