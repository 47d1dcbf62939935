// A small VST 3 plug-in for the wrapper's tests: a processor and a separate
// controller class, two main and two aux buses, bypass, program-change and
// MIDI-mapped parameters, units, and a view of its own. It makes a signal
// that shows what it got (input times the gain, plus a quarter per held
// note) and records everything its host does in a Log the tests read.

#include "vantrel/tests/testplug/TestPlugLog.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using VantrelTestPlug::BlockRecord;

namespace
{
// The one record that the processor, the controller and the view all write to.
// VantrelTestPlug_Log() hands its address to the tests. Its mutex is not recursive, so a method
// that holds it must not call another one that locks it, such as Controller::Note().
VantrelTestPlug::Log gLog;

// Class ids are 16 raw bytes with no terminator, so they are compared with memcmp over
// sizeof(TUID). This one is listed by the factory, but createInstance() refuses it.
const TUID kOtherCid = {'V', 'T', 'P', 'l', 'u', 'g', 'O', 't', 'h', 'e', 'r', 'C', 'l', 'a', 's', 's'};
const TUID kProcessorCid = {'V', 'T', 'P', 'l', 'u', 'g', 'P', 'r', 'o', 'c', 'e', 's', 's', 'o', 'r', '!'};
const TUID kControllerCid = {'V', 'T', 'P', 'l', 'u', 'g', 'C', 'o', 'n', 't', 'r', 'o', 'l', 'l', 'e', 'r'};

// These bits only travel to the host in ParameterInfo::flags. Nothing in the plug-in acts on them.
constexpr int32 kNotPublishedFlag = 0x800;
constexpr int32 kHiddenFromAAXFlag = 0x400;

// The starting description of a parameter. Title, flags and value are copied into each Controller,
// where they can change. Steps, default and unit are read from the table every time.
struct ParamDef
{
    const char* title;
    int32 flags;
    // The VST 3 step count: 0 is continuous, 1 is a switch, and n gives n + 1 states. Program has
    // 10, hence 11 states, which must agree with programCount in getProgramListInfo().
    int32 steps;
    // Normalized, 0 to 1. Gain's 0.5 has to match the initial mGain in Processor, since neither
    // side tells the other its starting value.
    double defaultValue;
    // Must be an id that getUnitInfo() reports: the root unit or 1.
    UnitID unit;
};
// The ids are the indices.
const ParamDef kParams[] = {
    {"Gain", ParameterInfo::kCanAutomate, 0, 0.5, kRootUnitId},
    {"Bypass A", ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate, 1, 0.0, kRootUnitId},
    {"Bypass Hidden", ParameterInfo::kIsBypass | kNotPublishedFlag, 1, 0.0, kRootUnitId},
    {"Bypass", ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate, 1, 0.0, kRootUnitId},
    {"Program", ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 10, 0.0, 1},
    {"Mod Wheel", ParameterInfo::kCanAutomate, 0, 0.0, kRootUnitId},
    {"Bend", ParameterInfo::kCanAutomate, 0, 0.5, kRootUnitId},
    {"Meter", ParameterInfo::kIsReadOnly, 0, 0.0, kRootUnitId},
    {"Secret", kHiddenFromAAXFlag, 0, 0.0, kRootUnitId},
    {"Pressure", ParameterInfo::kCanAutomate, 0, 0.0, kRootUnitId},
};
// Follows the table by itself, but the ids do not. A row put in before the end shifts the later
// parameters, and then the constants below and the 5, 6 and 9 in getMidiControllerAssignment()
// point at the wrong rows.
constexpr int32 kParamCount = static_cast<int32>(sizeof kParams / sizeof kParams[0]);
constexpr ParamID kGainId = 0;
constexpr ParamID kBypassId = 3;
constexpr ParamID kMeterId = 7;

// Widens each byte to one char16, so the text has to be ASCII. It stops after 127 characters,
// which leaves the last of the 128 places for the terminator.
void Copy128(String128 target, const char* text)
{
    std::size_t i = 0;
    for (; text[i] != '\0' && i < 127; ++i)
        target[i] = static_cast<char16>(text[i]);
    target[i] = 0;
}

// Reference counting for classes with several interfaces. Each interface brings its own FUnknown
// base, and the single addRef/release pair here overrides them all, so every interface pointer of
// an object shares one count.
template <class... Interfaces>
class Counted : public Interfaces...
{
public:
    virtual ~Counted() = default;
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    uint32 PLUGIN_API release() override
    {
        // The result is kept in a local because mRefs is gone once the object deletes itself, and
        // because another thread may change the count in between.
        const uint32 count = --mRefs;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    // Starts at 1: whoever calls new owns that reference and must release it or pass it on.
    std::atomic<uint32> mRefs{1};
};

// One branch of a queryInterface(); it expects iid and obj in scope and falls through when the id
// does not match. The cast matters, since with several bases each interface sits at its own
// address in the object. The added reference belongs to the caller.
#define TESTPLUG_ANSWER(Interface)                                                                                     \
    if (FUnknownPrivate::iidEqual(iid, Interface::iid))                                                                \
    {                                                                                                                  \
        addRef();                                                                                                      \
        *obj = static_cast<Interface*>(this);                                                                          \
        return kResultOk;                                                                                              \
    }

// --- the view

class TestView final : public Counted<IPlugView>
{
public:
    // viewsCreated only grows, while viewsAlive is taken down again by the destructor. If
    // viewsAlive is still above zero after the editor has closed, somebody kept a reference to the
    // view.
    TestView()
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.viewsCreated;
        ++gLog.viewsAlive;
    }
    // Defined further down, because it needs gView, which is declared after this class.
    ~TestView() override;
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        TESTPLUG_ANSWER(IPlugView)
        TESTPLUG_ANSWER(FUnknown)
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        // Accepts X11 embedding alone; a null type or another platform's type gets kResultFalse.
        return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API attached(void* parent, FIDString type) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.attached;
        // Kept as given and never used to draw, so that a test can compare it with the window it
        // expected. removed() leaves it and the platform type in place, so both can still be read
        // afterwards.
        gLog.parent = parent;
        gLog.platformType = type != nullptr ? type : "";
        return kResultOk;
    }
    tresult PLUGIN_API removed() override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.removed;
        return kResultOk;
    }
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) override
    {
        // Reports 320 by 200 until the host sets another size through onSize().
        if (size == nullptr)
            return kInvalidArgument;
        *size = mSize;
        return kResultOk;
    }
    tresult PLUGIN_API onSize(ViewRect* newSize) override
    {
        // Takes any size unchecked, in line with canResize() and checkSizeConstraint(), which
        // agree to everything. This is the only place where mSize changes.
        if (newSize != nullptr)
            mSize = *newSize;
        return kResultOk;
    }
    tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        // A null frame is how the host takes its frame back. The two cases are counted apart so
        // that a test can check that each frame set was also cleared.
        if (frame != nullptr)
            ++gLog.framesSet;
        else
            ++gLog.framesCleared;
        gLog.hasFrame = frame != nullptr;
        mFrame = frame;
        return kResultOk;
    }
    tresult PLUGIN_API canResize() override { return kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultTrue; }

    // The editor asks its frame for a new size.
    int Resize(int width, int height)
    {
        // Returns -1 when there is no frame to ask, 0 when the host agreed and 1 when it did not.
        if (mFrame == nullptr)
            return -1;
        // A request for 400 by 300 becomes the rectangle 0, 0, 400, 300. mSize is left alone here:
        // the view takes the new size only when the host calls onSize().
        ViewRect rect{0, 0, width, height};
        return mFrame->resizeView(this, &rect) == kResultOk ? 0 : 1;
    }

private:
    ViewRect mSize{0, 0, 320, 200};
    // Held without a reference, so it may be used only until the host calls setFrame(nullptr).
    IPlugFrame* mFrame = nullptr;
};

class Controller;
// The controller that VantrelTestPlug_Act() talks to: the one initialized last. It owns nothing;
// terminate() takes it back.
Controller* gController = nullptr;
// The view created last, without a reference of its own. The host's references alone decide how
// long the view lives, and the destructor clears this pointer.
TestView* gView = nullptr;

TestView::~TestView()
{
    std::lock_guard<std::mutex> lock(gLog.mutex);
    --gLog.viewsAlive;
    // An older view may die after a newer one was made. With views A and then B, destroying A must
    // leave gView at B, so only the current view clears it.
    if (gView == this)
        gView = nullptr;
}

// --- the controller

class Controller final : public Counted<IEditController, IMidiMapping, IUnitInfo, IConnectionPoint>
{
public:
    // Gives each controller its own copy of what can change, so edits made through one instance do
    // not reach the shared table or the next instance.
    Controller()
    {
        for (int32 i = 0; i < kParamCount; ++i)
        {
            mValues[i] = kParams[i].defaultValue;
            mTitles[i] = kParams[i].title;
            mFlags[i] = kParams[i].flags;
        }
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        TESTPLUG_ANSWER(IEditController)
        TESTPLUG_ANSWER(IMidiMapping)
        TESTPLUG_ANSWER(IUnitInfo)
        TESTPLUG_ANSWER(IConnectionPoint)
        TESTPLUG_ANSWER(IPluginBase)
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            // The macro cannot serve FUnknown here, because four bases each contain one and the
            // cast would be ambiguous. Going through IEditController picks one of them, and the
            // same one each time, as COM identity asks for.
            addRef();
            *obj = static_cast<IEditController*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.controllerInitialized;
        mHost = context;
        // From here on the test actions reach this controller; before initialize() they return -1
        // or go to an earlier instance.
        gController = this;
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override
    {
        // Terminating an older controller must not cut off a newer one that has taken its place.
        if (gController == this)
            gController = nullptr;
        return kResultOk;
    }
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        // The state must be the eight bytes that Processor::getState() writes. A match raises
        // componentStateReceived; anything else is passed over, and the host gets kResultOk either
        // way, so only the counter shows whether the right state came through.
        char text[16] = {};
        int32 read = 0;
        if (state != nullptr)
            state->read(text, 8, &read);
        std::lock_guard<std::mutex> lock(gLog.mutex);
        if (read == 8 && std::memcmp(text, "TESTPROC", 8) == 0)
            ++gLog.componentStateReceived;
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        // "gain=<value>;bypass=<value>" or nothing.
        char text[256] = {};
        int32 read = 0;
        // One byte less than the zero-filled buffer is read, so the text always ends in a zero for
        // sscanf even if the stream fills the rest.
        if (state == nullptr || state->read(text, sizeof text - 1, &read) != kResultOk)
            return kResultFalse;
        double gain = 0.0, bypass = 0.0;
        // Both numbers have to convert and the gain has to lie in 0 to 1 before anything is
        // stored, so a refused state leaves the old values whole. "gain=0.25;bypass=1" is taken;
        // "gain=1.5;bypass=0" and "gain=0.25" are not.
        if (std::sscanf(text, "gain=%lf;bypass=%lf", &gain, &bypass) != 2 || gain < 0.0 || gain > 1.0)
        {
            Note("setState refused");
            return kResultFalse;
        }
        mValues[kGainId] = gain;
        mValues[kBypassId] = bypass;
        Note("setState");
        return kResultOk;
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        char text[128];
        // Seventeen significant digits bring a double back exactly, so a state that is saved and
        // loaded again gives the same values. The length leaves out the terminator, which is
        // therefore not written to the stream.
        const int length = std::snprintf(text, sizeof text, "gain=%.17g;bypass=%.17g", mValues[kGainId].load(),
                                         mValues[kBypassId].load());
        int32 written = 0;
        return state != nullptr ? state->write(text, length, &written) : kResultFalse;
    }
    int32 PLUGIN_API getParameterCount() override { return kParamCount; }
    tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo& info) override
    {
        if (index < 0 || index >= kParamCount)
            return kResultFalse;
        // Index and id are the same number here. Title and flags come from the controller's own
        // copies, so a rename or a changed automation flag shows up the next time the host asks.
        info = {};
        info.id = static_cast<ParamID>(index);
        // A rename may replace the string from another thread while it is being copied out.
        std::lock_guard<std::mutex> lock(mTitleMutex);
        Copy128(info.title, mTitles[index].c_str());
        info.stepCount = kParams[index].steps;
        info.defaultNormalizedValue = kParams[index].defaultValue;
        info.unitId = kParams[index].unit;
        info.flags = mFlags[index];
        return kResultOk;
    }
    tresult PLUGIN_API getParamStringByValue(ParamID, ParamValue, String128) override { return kResultFalse; }
    tresult PLUGIN_API getParamValueByString(ParamID, TChar*, ParamValue&) override { return kResultFalse; }
    // Plain and normalized values are the same for every parameter, even the stepped ones: Program
    // at 0.3 stays 0.3 and does not become 3.
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override
    {
        // ParamID is unsigned, so one comparison covers the whole range. An unknown id reads as
        // 0.0.
        return id < static_cast<ParamID>(kParamCount) ? mValues[id].load() : 0.0;
    }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        if (id >= static_cast<ParamID>(kParamCount))
            return kResultFalse;
        mValues[id] = value;
        // The stream prints six significant digits: 0.5 for id 0 is noted as "0=0.5", but
        // 0.123456789 as "0=0.123457". A test that compares the text has to round the same way,
        // while the stored value stays exact.
        std::ostringstream text;
        text << id << "=" << value;
        Note(text.str());
        // Taken only after Note() has returned, because Note() locks the same mutex. setState()
        // adds notes without a thread entry, so the indices of valueThreads and controllerCalls
        // need not line up.
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.valueThreads.push_back(std::this_thread::get_id());
        return kResultOk;
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override
    {
        mHandler = handler;
        return kResultOk;
    }
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        // The variable is looked up at each call, so a test can switch the view off while the
        // plug-in is loaded. Being set is enough; its content does not matter.
        if (name == nullptr || std::strcmp(name, ViewType::kEditor) != 0 || std::getenv("VANTREL_TESTPLUG_NO_VIEW"))
            return nullptr;
        // The reference from new goes to the host with the returned pointer.
        gView = new TestView();
        return gView;
    }
    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber controller, ParamID& id) override
    {
        // The channel is ignored, so all channels of event bus 0 share the same three parameters:
        // Mod Wheel (5), Bend (6) and Pressure (9). For other controllers id is left untouched.
        if (busIndex != 0)
            return kResultFalse;
        if (controller == kCtrlModWheel)
            id = 5;
        else if (controller == kPitchBend)
            id = 6;
        else if (controller == kAfterTouch)
            id = 9;
        else
            return kResultFalse;
        return kResultOk;
    }
    // IUnitInfo: the root unit, and unit 1 with a program list that MIDI channel 1 selects.
    int32 PLUGIN_API getUnitCount() override { return 2; }
    tresult PLUGIN_API getUnitInfo(int32 index, UnitInfo& info) override
    {
        // Unit ids equal their indices: 0 is the root, which has no parent and no programs, and 1
        // is its child, which uses program list 1.
        if (index < 0 || index > 1)
            return kResultFalse;
        info = {};
        info.id = index;
        info.parentUnitId = index == 0 ? kNoParentUnitId : kRootUnitId;
        Copy128(info.name, index == 0 ? "Root" : "Part");
        info.programListId = index == 0 ? kNoProgramListId : 1;
        return kResultOk;
    }
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 index, ProgramListInfo& info) override
    {
        if (index != 0)
            return kResultFalse;
        info = {};
        info.id = 1;
        Copy128(info.name, "Programs");
        // Eleven programs for a parameter with ten steps: program k is the value k / 10, so 0.3
        // selects program 3.
        info.programCount = 11;
        return kResultOk;
    }
    tresult PLUGIN_API getProgramName(ProgramListID, int32, String128) override { return kResultFalse; }
    tresult PLUGIN_API getProgramInfo(ProgramListID, int32, Steinberg::Vst::CString, String128) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID PLUGIN_API getSelectedUnit() override { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID) override { return kResultOk; }
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) override
    {
        // Only event input bus 0 has units. VST 3 counts channels from 0, so channel value 1, the
        // second MIDI channel, belongs to unit 1 and the others to the root.
        if (type != kEvent || dir != kInput || busIndex != 0)
            return kResultFalse;
        unitId = channel == 1 ? 1 : kRootUnitId;
        return kResultOk;
    }
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) override { return kResultFalse; }
    // IConnectionPoint
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        // Processor and controller add to the same counter, so a pair connected in both directions
        // gives 2. A null peer is not counted. The peer is not kept, as the two halves send each
        // other no messages.
        gLog.connected += other != nullptr ? 1 : 0;
        return kResultOk;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.disconnected;
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }

    // Carries out one test action as if the user had made it in the editor. It returns -1 when
    // there is no handler, a bad id or an unknown action, 0 for changes made only inside the
    // controller, and otherwise the host's own answer. kResizeView does not get this far, since
    // VantrelTestPlug_Act() gives it to the view.
    int Act(int what, std::uint32_t id, double value, const char* text)
    {
        switch (what)
        {
        case VantrelTestPlug::kBeginEdit:
            return mHandler != nullptr ? mHandler->beginEdit(id) : -1;
        case VantrelTestPlug::kPerformEdit:
            // Stored before the host is told, so a host that reads the parameter back from within
            // performEdit() already sees the new value. An id outside the table is still passed
            // on, but not stored.
            if (id < static_cast<std::uint32_t>(kParamCount))
                mValues[id] = value;
            return mHandler != nullptr ? mHandler->performEdit(id, value) : -1;
        case VantrelTestPlug::kEndEdit:
            return mHandler != nullptr ? mHandler->endEdit(id) : -1;
        case VantrelTestPlug::kRestart:
            // The flags arrive as a double, which holds every int32 exactly, so no bit is lost in
            // the cast.
            return mHandler != nullptr ? mHandler->restartComponent(static_cast<int32>(value)) : -1;
        case VantrelTestPlug::kRename:
            // Changes the title without telling the host. To have the host read it again, a test
            // follows up with kRestart and the fitting flags.
            if (id >= static_cast<std::uint32_t>(kParamCount) || text == nullptr)
                return -1;
            {
                std::lock_guard<std::mutex> lock(mTitleMutex);
                mTitles[id] = text;
            }
            return 0;
        case VantrelTestPlug::kSetAutomatable:
            if (id >= static_cast<std::uint32_t>(kParamCount))
                return -1;
            // Touches the automation bit alone; the other flags stay. As with a rename, the host
            // is not told.
            mFlags[id] =
                value != 0.0 ? (mFlags[id] | ParameterInfo::kCanAutomate) : (mFlags[id] & ~ParameterInfo::kCanAutomate);
            return 0;
        default:
            return -1;
        }
    }

private:
    // Locks the log itself, so callers must not hold gLog.mutex.
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.controllerCalls.push_back(call);
    }

    FUnknown* mHost = nullptr;
    // Not reference counted. A null from the host clears it, after which the edit and restart
    // actions return -1.
    IComponentHandler* mHandler = nullptr;
    // Atomic, because the test actions and the host's calls may come from different threads.
    std::atomic<double> mValues[kParamCount];
    std::mutex mTitleMutex;
    // Guarded by mTitleMutex, which is never held together with the log's mutex.
    std::string mTitles[kParamCount];
    std::atomic<int32> mFlags[kParamCount];
};

// --- the processor

class Processor final : public Counted<IComponent, IAudioProcessor, IConnectionPoint>
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        TESTPLUG_ANSWER(IComponent)
        TESTPLUG_ANSWER(IAudioProcessor)
        TESTPLUG_ANSWER(IConnectionPoint)
        TESTPLUG_ANSWER(IPluginBase)
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            // The same case as in the controller: three bases contain an FUnknown, and
            // IComponent's stands for the object.
            addRef();
            *obj = static_cast<IComponent*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API initialize(FUnknown*) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.processorInitialized;
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API getControllerClassId(TUID classId) override
    {
        // This is how a host finds the separate controller class, which it then creates through
        // the factory.
        std::memcpy(classId, kControllerCid, sizeof(TUID));
        return kResultOk;
    }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    // The direction makes no difference: audio has a main bus 0 and an aux bus 1 each way.
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection) override { return type == kAudio ? 2 : 1; }
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        if (index < 0 || index >= getBusCount(type, dir))
            return kResultFalse;
        bus = {};
        bus.mediaType = type;
        bus.direction = dir;
        if (type == kEvent)
        {
            bus.channelCount = 16;
            bus.busType = kMain;
            Copy128(bus.name, "MIDI In");
            return kResultOk;
        }
        // The main buses follow the last accepted setBusArrangements(), with slot 0 for input and
        // slot 1 for output. The aux buses stay stereo.
        bus.channelCount = index == 0 ? mMainChannels[dir == kInput ? 0 : 1] : 2;
        bus.busType = index == 0 ? kMain : kAux;
        // Of the audio buses only the aux input starts inactive, so a host has to cope with a bus
        // that it did not switch on.
        bus.flags = index == 0 || dir == kOutput ? BusInfo::kDefaultActive : 0;
        Copy128(bus.name, index == 0 ? "Main" : "Aux");
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kResultFalse; }
    tresult PLUGIN_API activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive(TBool state) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.activations.push_back(state ? 1 : 0);
        // Closes setBusArrangements() while the processor is active.
        mActive = state != 0;
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        int32 written = 0;
        // Eight bytes without a terminator, the mark that Controller::setComponentState() looks
        // for. The const_cast is there because IBStream::write() takes a non-const pointer; the
        // stream only reads from it.
        return state != nullptr ? state->write(const_cast<char*>("TESTPROC"), 8, &written) : kResultFalse;
    }
    // IAudioProcessor: arrangements only while inactive.
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) override
    {
        std::ostringstream text;
        // Arrangements are logged as numbers: stereo in and out gives "3/3", or "3/3 (active)"
        // when the call comes at the wrong time. A direction without buses is logged as 0.
        text << (numIns > 0 ? inputs[0] : 0) << "/" << (numOuts > 0 ? outputs[0] : 0) << (mActive ? " (active)" : "");
        {
            // Logged before the check below, so refused calls are in the record too.
            std::lock_guard<std::mutex> lock(gLog.mutex);
            gLog.arrangements.push_back(text.str());
        }
        if (mActive || numIns < 1 || numOuts < 1)
            return kResultFalse;
        // Anything but mono counts as stereo, and only the first bus each way is looked at.
        mMainChannels[0] = inputs[0] == SpeakerArr::kMono ? 1 : 2;
        mMainChannels[1] = outputs[0] == SpeakerArr::kMono ? 1 : 2;
        return kResultTrue;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override
    {
        // Only the main bus can be mono; other indices answer stereo.
        arr = index == 0 && mMainChannels[dir == kInput ? 0 : 1] == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        return size == kSample32 ? kResultTrue : kResultFalse;
    }
    // Only reported: process() delays nothing, and output sample i is made from input sample i.
    uint32 PLUGIN_API getLatencySamples() override { return 7; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.maxSamplesPerBlock = setup.maxSamplesPerBlock;
        gLog.sampleRate = setup.sampleRate;
        return kResultOk;
    }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.processingCalls.push_back(state ? 1 : 0);
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return 0; }
    tresult PLUGIN_API process(ProcessData& data) override
    {
        // Filled in without the lock and added to the log in one go at the end, so a reader never
        // sees half a block.
        BlockRecord record;
        record.numSamples = data.numSamples;
        if (data.processContext != nullptr)
        {
            record.state = data.processContext->state;
            record.projectTimeSamples = data.processContext->projectTimeSamples;
            record.tempo = data.processContext->tempo;
        }
        if (data.inputParameterChanges != nullptr)
            for (int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
            {
                IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
                for (int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    ParamValue value = 0.0;
                    if (queue->getPoint(p, offset, value) != kResultOk)
                        continue;
                    // Every point is recorded with its offset, but gain and bypass are not applied
                    // sample by sample. The last point read holds for the whole block: gain 0.2 at
                    // offset 0 and 0.8 at offset 64 plays all of it at 0.8. The value also stays
                    // for later blocks.
                    record.points.push_back({queue->getParameterId(), offset, value});
                    if (queue->getParameterId() == kGainId)
                        mGain = value;
                    if (queue->getParameterId() == kBypassId)
                        mBypass = value >= 0.5;
                }
            }
        // The level of the held notes, sample by sample from the events' offsets.
        std::vector<std::pair<int32, int>> changes;
        if (data.inputEvents != nullptr)
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
            {
                Event e{};
                if (data.inputEvents->getEvent(i, e) != kResultOk)
                    continue;
                // Event types without a branch below keep these zeros, with just type, offset and
                // flags filled in.
                BlockRecord::EventRecord event{static_cast<int32>(e.type), e.sampleOffset, 0, 0, 0.0f, e.flags};
                if (e.type == Event::kNoteOnEvent)
                {
                    event = {static_cast<int32>(e.type), e.sampleOffset, e.noteOn.channel, e.noteOn.pitch,
                             e.noteOn.velocity,          e.flags};
                    changes.emplace_back(e.sampleOffset, +1);
                }
                else if (e.type == Event::kNoteOffEvent)
                {
                    event = {static_cast<int32>(e.type), e.sampleOffset, e.noteOff.channel, e.noteOff.pitch,
                             e.noteOff.velocity,         e.flags};
                    changes.emplace_back(e.sampleOffset, -1);
                }
                else if (e.type == Event::kPolyPressureEvent)
                    event = {static_cast<int32>(e.type), e.sampleOffset,          e.polyPressure.channel,
                             e.polyPressure.pitch,       e.polyPressure.pressure, e.flags};
                record.events.push_back(event);
            }
        // The sort has to be stable, because the count below stops at zero and order therefore
        // matters. With nothing held, an off and then an on at one offset ends with 1 held note,
        // while on and then off ends with 0.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        AudioBusBuffers* in = data.numInputs > 0 ? &data.inputs[0] : nullptr;
        AudioBusBuffers* out = data.numOutputs > 0 ? &data.outputs[0] : nullptr;
        record.inputChannels = in != nullptr ? in->numChannels : 0;
        record.outputChannels = out != nullptr ? out->numChannels : 0;
        if (data.numInputs > 1)
        {
            const AudioBusBuffers& aux = data.inputs[1];
            record.auxInputChannels = aux.numChannels;
            record.auxInputSilenceFlags = aux.silenceFlags;
            // Starts out true only if there are channels and a buffer array. The loop then clears
            // it, and stops, at the first channel that has no buffer or holds a sample other than
            // zero.
            record.auxInputSilentBuffers = aux.numChannels > 0 && aux.channelBuffers32 != nullptr;
            for (int32 c = 0; record.auxInputSilentBuffers && c < aux.numChannels; ++c)
            {
                const float* channel = aux.channelBuffers32[c];
                record.auxInputSilentBuffers = channel != nullptr && std::all_of(channel, channel + data.numSamples,
                                                                                 [](float v) { return v == 0.0f; });
            }
        }
        std::size_t next = 0;
        for (int32 i = 0; i < data.numSamples; ++i)
        {
            // Applies every change due by this sample, so a note at offset 10 is heard from sample
            // 10 on. The floor at zero keeps a stray note-off from swallowing the next note-on.
            while (next < changes.size() && changes[next].first <= i)
                mHeld = std::max(0, mHeld + changes[next++].second);
            for (int32 c = 0; out != nullptr && c < out->numChannels; ++c)
            {
                // When there are more output than input channels the last input channel is
                // repeated, so mono input feeds both sides of a stereo output. Without input the
                // notes sound alone.
                const float input = in != nullptr && in->numChannels > 0
                                        ? in->channelBuffers32[std::min(c, in->numChannels - 1)][i]
                                        : 0.0f;
                // With input 0.4, gain 0.5 and two held notes this gives 0.2 + 0.5 = 0.7. Bypass
                // skips the gain but not the notes, so the same block then gives 0.9.
                out->channelBuffers32[c][i] =
                    (mBypass ? input : input * static_cast<float>(mGain)) + 0.25f * static_cast<float>(mHeld);
            }
        }
        // The aux output is written too: the host must not hear it.
        for (int32 b = 1; b < data.numOutputs; ++b)
            for (int32 c = 0; c < data.outputs[b].numChannels; ++c)
                for (int32 i = 0; i < data.numSamples; ++i)
                    data.outputs[b].channelBuffers32[c][i] = 9.0f;
        // An empty block has no last sample to put the point on; its offset would be -1.
        if (data.outputParameterChanges != nullptr && data.numSamples > 0)
        {
            int32 index = 0;
            // The meter shows the block size: 256 samples give 0.25, and 1024 or more give 1.0.
            // The host may answer with no queue, and then the point is dropped.
            if (IParamValueQueue* queue = data.outputParameterChanges->addParameterData(kMeterId, index))
                queue->addPoint(data.numSamples - 1, std::min(1.0, data.numSamples / 1024.0), index);
        }
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.blocks.push_back(std::move(record));
        return kResultOk;
    }
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        gLog.connected += other != nullptr ? 1 : 0;
        return kResultOk;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override
    {
        std::lock_guard<std::mutex> lock(gLog.mutex);
        ++gLog.disconnected;
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }

private:
    bool mActive = false;
    // Input first, then output; 1 or 2 channels.
    int32 mMainChannels[2] = {2, 2};
    // Follows only the parameter points given to process(). State loaded into the controller does
    // not reach it unless the host sends the values on.
    double mGain = 0.5;
    bool mBypass = false;
    // Carries over from block to block, and neither setActive() nor setProcessing() resets it. A
    // note lasts until its note-off arrives.
    int mHeld = 0;
};

// --- the factory

class Factory final : public Counted<IPluginFactory2>
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The interfaces form a single chain here, so the cast to FUnknown is unambiguous and the
        // macro can serve it as well.
        TESTPLUG_ANSWER(IPluginFactory2)
        TESTPLUG_ANSWER(IPluginFactory)
        TESTPLUG_ANSWER(FUnknown)
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        // Read at each call, so a test can change the vendor without another build. The class
        // entries keep their own vendor text.
        const char* vendor = std::getenv("VANTREL_TESTPLUG_VENDOR");
        *info = PFactoryInfo(vendor != nullptr ? vendor : "VELORAN", "https://www.veloran.example", "",
                             PFactoryInfo::kUnicode);
        return kResultOk;
    }
    // Must match the cases in getClassInfo2().
    int32 PLUGIN_API countClasses() override { return 3; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        PClassInfo2 full;
        // Built from the longer form, so the two lists cannot drift apart.
        if (getClassInfo2(index, &full) != kResultOk)
            return kResultFalse;
        *info = PClassInfo(full.cid, full.cardinality, full.category, full.name);
        return kResultOk;
    }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        switch (index)
        {
        // The first class is deliberately not an audio effect: a host has to choose by category
        // and cannot simply take index 0.
        case 0:
            *info = PClassInfo2(kOtherCid, PClassInfo::kManyInstances, "Plugin Compatibility Class", "Other", 0, "",
                                "Veloran", "0.0.1", kVstVersionString);
            return kResultOk;
        case 1:
            *info = PClassInfo2(kProcessorCid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Test Plug", 0,
                                "Instrument", "Veloran", "2.5.0", kVstVersionString);
            return kResultOk;
        case 2:
            *info = PClassInfo2(kControllerCid, PClassInfo::kManyInstances, kVstComponentControllerClass,
                                "Test Plug Controller", 0, "", "Veloran", "2.5.0", kVstVersionString);
            return kResultOk;
        default:
            return kResultFalse;
        }
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        *obj = nullptr;
        FUnknown* instance = nullptr;
        // cid and iid point to 16 raw bytes, not to text, so they must not be treated as strings.
        if (std::memcmp(cid, kProcessorCid, sizeof(TUID)) == 0)
            instance = static_cast<IComponent*>(new Processor());
        else if (std::memcmp(cid, kControllerCid, sizeof(TUID)) == 0)
            instance = static_cast<IEditController*>(new Controller());
        else
            return kNoInterface;
        TUID wanted;
        std::memcpy(wanted, iid, sizeof(TUID));
        // The new object holds one reference and a successful query adds a second. The release
        // then drops the first, which leaves the host with exactly one. If the query fails, the
        // same release deletes the object, and obj stays null.
        const tresult result = instance->queryInterface(wanted, obj);
        instance->release();
        return result;
    }
};
} // namespace

// C linkage keeps the names unmangled, so that the host and the tests can look them up in the
// loaded library.
extern "C"
{
    __attribute__((visibility("default"))) IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        // Each call makes a new factory, whose one reference belongs to the caller.
        return new Factory();
    }
    // The entry and exit functions that VST 3 hosts on Linux call after loading and before
    // unloading a module. There is nothing to set up or tear down here.
    __attribute__((visibility("default"))) bool ModuleEntry(void*)
    {
        return true;
    }
    __attribute__((visibility("default"))) bool ModuleExit()
    {
        return true;
    }
    __attribute__((visibility("default"))) VantrelTestPlug::Log* VantrelTestPlug_Log()
    {
        // The address is good only while the library stays loaded. Readers should hold the log's
        // mutex while the host may still be running.
        return &gLog;
    }
    __attribute__((visibility("default"))) int VantrelTestPlug_Act(int what, std::uint32_t id, double value,
                                                                   const char* text)
    {
        // For a resize, id carries the width and value the height, whose fraction is cut off. It
        // needs a live view, and the other actions need an initialized controller; without one the
        // answer is -1.
        if (what == VantrelTestPlug::kResizeView)
            return gView != nullptr ? gView->Resize(static_cast<int>(id), static_cast<int>(value)) : -1;
        return gController != nullptr ? gController->Act(what, id, value, text) : -1;
    }
}
