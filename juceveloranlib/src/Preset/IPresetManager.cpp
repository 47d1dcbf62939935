/*
 * Holds the preset being edited, applies loaded presets to it and tells listeners when it changes.
 * Load pushes the values through the parameter wrapper first, and OnPresetLoaded then merges
 * identities and values into the edited state. That state is guarded by a mutex that is not
 * recursive, so methods change it inside a short block and send notices after the block ends.
 * Listener links have a separate process-wide mutex, and neither lock is taken here while the
 * other is held. The current part decides whether single edits reach the preset itself or one of
 * its children.
 */
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"
#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
using PresetDetail::kPresetChannel;

// Guards the links between managers and listeners, on both sides.
std::mutex& RegistryMutex()
{
    // One mutex serves all managers because a listener may be linked to several, and both ends of
    // a link change together. As a function-local static it is created on first use, whatever the
    // order of static initialisation.
    static std::mutex mutex;
    return mutex;
}

// Current target identity and child list of E for the current part.
bool TargetsChild(const PresetData& edited, std::int32_t part)
{
    // Parts count from 1 and children from 0. In a host preset with two children, parts 1 and 2
    // mean those children, while 0 or 3 falls back to the preset itself.
    return PresetDetail::IsPresetHostIndex(edited.mId.mInstrumentIndex) && part >= 1 &&
           static_cast<std::size_t>(part) <= edited.mChildren.size();
}

// Returns a reference into the edited preset, so the caller holds the state mutex and does not
// keep the reference across a resize of the children.
PresetDataId& TargetIdentity(PresetData& edited, std::int32_t part)
{
    return TargetsChild(edited, part) ? edited.mChildren[static_cast<std::size_t>(part - 1)] : edited.mId;
}

// The list of singles for the part: a child's own group in a host preset, otherwise the preset's
// direct children. It may grow the group table, which is why the const GetCurrentChildList does
// its own lookup.
std::vector<PresetDataId>& ChildList(PresetData& edited, std::int32_t part)
{
    if (TargetsChild(edited, part))
    {
        // Grows and does not shrink, so groups that exist keep their entries.
        if (edited.mChildGroups.size() < edited.mChildren.size())
            edited.mChildGroups.resize(edited.mChildren.size());
        return edited.mChildGroups[static_cast<std::size_t>(part - 1)];
    }
    return edited.mChildren;
}
// A leading decimal integer as atoi reads it, saturated instead of overflowing.
long long LeadingInteger(const std::string& text, std::size_t from)
{
    // A start position at or past the end gives 0, as does text without digits. For example "
    // -12b" gives -12.
    std::size_t i = from;
    // The span from tab to carriage return covers the other characters atoi skips as white space.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    constexpr long long kLimit = 1LL << 40;
    // The limit is applied at every digit, so the product stays near ten times 2^40 and cannot
    // overflow 64 bits however long the text is.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kLimit, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

std::pair<long long, long long> MajorMinor(const std::string& text)
{
    const std::size_t dot = text.find('.');
    // Just the first two numbers count: "2.10.3" gives {2, 10} and "3" gives {3, 0}. The part
    // after the dot is read as an integer, not a fraction, so 2.10 ranks above 2.9.
    return {LeadingInteger(text, 0), dot == std::string::npos ? 0 : LeadingInteger(text, dot + 1)};
}
} // namespace

bool IsVersionNewer(const std::string& a, const std::string& b)
{
    // Pairs compare the major number first and then the minor. Equal pairs are not newer, so
    // "2.10.5" against "2.10.1" gives false.
    return MajorMinor(a) > MajorMinor(b);
}

// ---------------------------------------------------------------- listeners

IPresetManager::IListener::~IListener()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Erases from each manager's set directly; going through Unlink would change mManagers while
    // this loop walks it.
    for (IPresetManager* manager : mManagers)
        manager->mListeners.erase(this);
    mManagers.clear();
}

void IPresetManagerMessageListener::HandleMessage(const Message& message)
{
    switch (message.mKind)
    {
    case kEditedIdentityChanged:
    {
        // One copy is taken for the whole round, so listeners all get the same values even if
        // another edit replaces the announcement meanwhile. Edits that come before delivery share
        // the single slot, and the latest one is reported.
        const IPresetManager::Announcement announcement = mManager->GetAnnouncement();
        mManager->ForEachListener([&announcement](IPresetManager::IListener& listener) {
            listener.EditedIdentityChangedNotification(announcement.mIdentity, announcement.mPart, announcement.mIndex);
        });
        break;
    }
    case kCurrentPresetChanged:
        mManager->ForEachListener(
            [](IPresetManager::IListener& listener) { listener.CurrentPresetChangedNotification(); });
        break;
    case kPresetManagerChanged:
        mManager->ForEachListener(
            [](IPresetManager::IListener& listener) { listener.PresetManagerChangedNotification(); });
        break;
    default:
        break;
    }
}

// mAlive is a shared cell that points back at the manager. Posted notifications hold the cell and
// not the manager, so they can tell later whether it still exists.
IPresetManager::IPresetManager(std::unique_ptr<IPresetLoader> loader)
    : mMessageListener(this), mPresetLoader(std::move(loader)),
      mAlive(std::make_shared<std::atomic<IPresetManager*>>(this))
{}

IPresetManager::~IPresetManager()
{
    // The worker may be applying a preset through the wrapper: it stops
    // before anything it uses goes.
    if (mPresetLoader)
    {
        // An exception leaving a destructor would end the program, so a failure to stop is
        // swallowed and destruction goes on.
        try
        {
            mPresetLoader->StopLoading();
        }
        catch (...)
        {
            // A destructor reports nothing; the loader's own destructor stops it too.
        }
    }
    // From here on a notification still waiting in the message queue finds null and returns.
    mAlive->store(nullptr);
    mPresetParamWrapper.reset();
    mPresetLoader.reset();
    mBrowserController.reset();
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Takes this manager out of each listener's list, so a listener that lives longer does not
    // reach back to it from its own destructor.
    for (IListener* listener : mListeners)
        std::erase(listener->mManagers, this);
    mListeners.clear();
}

void IPresetManager::AddListener(IListener* listener)
{
    if (!listener)
        return;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // The set refuses a second insertion, so adding a listener twice leaves one link on each side.
    if (mListeners.insert(listener).second)
        listener->mManagers.push_back(this);
}

void IPresetManager::RemoveListener(IListener* listener)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Unlink(listener);
}

// The caller holds the registry mutex. The pointer is dereferenced only if it was in the set, so
// null or an unknown listener does nothing.
void IPresetManager::Unlink(IListener* listener)
{
    if (mListeners.erase(listener) > 0)
        std::erase(listener->mManagers, this);
}

// Calls the listeners from a snapshot and without the lock, so a callback may add or remove
// listeners; with the lock held, that would deadlock. One added during the round is first called
// in the next.
void IPresetManager::ForEachListener(const std::function<void(IListener&)>& notify)
{
    std::vector<IListener*> snapshot;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        snapshot.assign(mListeners.begin(), mListeners.end());
    }
    for (IListener* listener : snapshot)
    {
        {
            // A listener removed (or destroyed) by an earlier one is skipped.
            std::lock_guard<std::mutex> lock(RegistryMutex());
            if (mListeners.count(listener) == 0)
                continue;
        }
        notify(*listener);
    }
}

std::size_t IPresetManager::GetListenerCount() const
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return mListeners.size();
}

// ---------------------------------------------------------------- notifications

void IPresetManager::SetMessageThread(std::shared_ptr<IMessageThread> messageThread)
{
    std::lock_guard<std::mutex> lock(mMessageThreadMutex);
    mMessageThread = std::move(messageThread);
}

std::shared_ptr<IMessageThread> IPresetManager::GetMessageThread() const
{
    // The shared pointer is copied under the lock, so the thread object stays alive for the caller
    // even if SetMessageThread replaces it meanwhile.
    std::lock_guard<std::mutex> lock(mMessageThreadMutex);
    return mMessageThread;
}

// Must be called without the state mutex. On the message thread the listeners run before this
// returns, and GetAnnouncement takes that mutex again.
void IPresetManager::PostToMessageThread(std::int32_t kind)
{
    const std::shared_ptr<IMessageThread> messageThread = GetMessageThread();
    if (!messageThread)
        return; // no message loop: the notification is lost
    if (messageThread->IsMessageThread())
    {
        mMessageListener.HandleMessage({kind});
        return;
    }
    const std::shared_ptr<std::atomic<IPresetManager*>> alive = mAlive;
    messageThread->Post([alive, kind]() {
        // Runs on the message thread, where the manager is destroyed too.
        IPresetManager* manager = alive->load();
        if (!manager)
            return;
        // An exception from a listener would otherwise escape into the message loop. On the direct
        // path above it goes to the caller instead.
        try
        {
            manager->mMessageListener.HandleMessage({kind});
        }
        catch (const std::exception& error)
        {
            VLOG(kPresetChannel, kLogError, "A preset notification failed: ", error.what());
        }
        catch (...)
        {
            VLOG(kPresetChannel, kLogError, "A preset notification failed");
        }
    });
}

// Runs the listeners on the calling thread, unlike the notices that go through
// PostToMessageThread.
void IPresetManager::NotifyCurrentPresetChanged()
{
    ForEachListener([](IListener& listener) { listener.CurrentPresetChangedNotification(); });
}

void IPresetManager::NotifyPresetLoadingEnded()
{
    ForEachListener([](IListener& listener) { listener.PresetLoadingEndedNotification(); });
}

void IPresetManager::Announce(const PresetDataId& identity, std::int32_t part, std::int32_t index)
{
    // Without listeners nothing is stored or posted, so mAnnouncement keeps its previous content.
    if (GetListenerCount() == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mAnnouncement.mIdentity = identity;
        mAnnouncement.mPart = part;
        mAnnouncement.mIndex = index;
    }
    PostToMessageThread(IPresetManagerMessageListener::kEditedIdentityChanged);
}

// ---------------------------------------------------------------- fields

IPresetBrowserController& IPresetManager::RequirePresetBrowserController() const
{
    if (!mBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *mBrowserController;
}

void IPresetManager::SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller)
{
    // Takes ownership and destroys the previous controller. After a null is set,
    // RequirePresetBrowserController throws.
    mBrowserController = std::move(controller);
}

void IPresetManager::CheckPresetParamWrapper() const
{
    if (!mPresetParamWrapper)
        throw CException("You need to define a mPresetParamWrapper to use this function ", __FILE__, __LINE__);
}

void IPresetManager::SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper)
{
    mPresetParamWrapper = std::move(wrapper);
}

std::string IPresetManager::GetModifiedMarker() const
{
    return IsModified() ? kModifiedMarker : "";
}

// Returns a full copy, which the caller can read without the lock but which does not follow later
// edits.
PresetData IPresetManager::GetEditedPreset() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mState.mPresetData;
}

PresetDataId IPresetManager::GetEditedIdentity() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mState.mPresetData.mId;
}

bool IPresetManager::IsModified() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mState.mModified;
}

void IPresetManager::SetModified(bool modified)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    mState.mModified = modified;
}

// The callback runs with the state mutex held, so it must not call methods such as
// GetEditedPreset, IsModified or SetModified, which lock it again. It sends no notification
// either.
void IPresetManager::EditPresetState(const std::function<void(SPresetState&)>& edit)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    edit(mState);
}

IPresetManager::Announcement IPresetManager::GetAnnouncement() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mAnnouncement;
}

std::vector<PresetDataId> IPresetManager::GetCurrentChildList() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    const PresetData& edited = mState.mPresetData;
    const std::int32_t part = mCurrentPart.load();
    if (TargetsChild(edited, part))
    {
        const auto group = static_cast<std::size_t>(part - 1);
        // A child without a group yet reads as an empty list.
        return group < edited.mChildGroups.size() ? edited.mChildGroups[group] : std::vector<PresetDataId>{};
    }
    return edited.mChildren;
}

// ---------------------------------------------------------------- edited preset

std::int32_t IPresetManager::LoadPresetFromInfo(const PresetToLoadInfo& request)
{
    if (!mPresetLoader)
        return 1; // nothing to load with
    return mPresetLoader->LoadPresetFromInfo(request);
}

std::int32_t IPresetManager::LoadPresetState(const PresetSelectionState& state)
{
    PresetToLoadInfo request;
    request.mPresetPathToLoad = state.mPath;
    request.mTargetInstrument = state.mInstrumentId;
    // The load kind is used directly as read flags. For a temporary copy bit 0 is cleared below,
    // so a kind of 3 is passed on as 2.
    request.mReadFlags = static_cast<std::uint32_t>(state.mLoadKind);
    // A temporary copy has a file name and folder of its own: they must not
    // become the preset's name and pack.
    if (state.mTemporary)
        request.mReadFlags &= ~1u;
    // Served on this thread: the caller may remove a temporary copy right after.
    request.mTableSelector = 0;
    return LoadPresetFromInfo(request);
}

// Records a preset whose values have been applied. Part 0, or a loaded preset in mode 0, replaces
// the whole edited preset; otherwise one slot is exchanged and the rest stays. Version texts are
// filled in afterwards and listeners are told last.
void IPresetManager::OnPresetLoaded(const PresetData& loaded, std::uint32_t part)
{
    std::vector<std::int32_t> instruments;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetData& edited = mState.mPresetData;
        if (part == 0 || loaded.mId.mMode == 0)
        {
            edited = loaded;
            if (part == 0 && edited.mChildGroups.size() != edited.mChildren.size())
                edited.mChildGroups.resize(edited.mChildren.size());
            // Replacing the whole preset clears the modified flag; loading into one slot leaves it
            // as it was.
            mState.mModified = false;
        }
        else
        {
            // An edited preset without children has no slots to exchange, so it is first converted
            // to the slot layout.
            if (edited.mChildren.empty())
                edited.ConvertPresetToOndineSlot(part, loaded.mId.mMode);
            if (edited.mChildGroups.size() != edited.mChildren.size())
                edited.mChildGroups.resize(edited.mChildren.size());
            // The loops below add or overwrite values by name and remove none, so the old slot is
            // taken out before the new values are merged in.
            edited.RemoveSlot(part);
            // Part 0 was handled above, so this cannot wrap around. Part 2 is child 1, and the
            // size checks skip a child missing on either side.
            const std::size_t child = part - 1;
            if (child < loaded.mChildren.size() && child < edited.mChildren.size())
                edited.mChildren[child] = loaded.mChildren[child];
            if (child < loaded.mChildGroups.size() && child < edited.mChildGroups.size())
                edited.mChildGroups[child] = loaded.mChildGroups[child];
            // The preset's own identity repeats the instrument and variation of its first two
            // parts, so these fields have to follow the child just replaced.
            if (part == 1 && !edited.mChildren.empty())
            {
                edited.mId.mInstrumentPart1 = static_cast<std::uint32_t>(edited.mChildren[0].mInstrumentIndex);
                edited.mId.mInstrumentPart1VariationIdx = edited.mChildren[0].mVariationIndex;
            }
            else if (part == 2 && edited.mChildren.size() > 1)
            {
                edited.mId.mInstrumentPart2 = static_cast<std::uint32_t>(edited.mChildren[1].mInstrumentIndex);
                edited.mId.mInstrumentPart2VariationIdx = edited.mChildren[1].mVariationIndex;
            }
            for (const auto& [name, value] : loaded.mFloatValues)
                edited.mFloatValues[name] = value;
            for (const auto& [name, value] : loaded.mStringValues)
                edited.mStringValues[name] = value;
        }
        // The order is fixed: entry 0 is the preset itself and entry i + 1 is child i. The
        // versions below are read back by the same positions.
        instruments.push_back(edited.mId.mInstrumentIndex);
        for (const PresetDataId& child : edited.mChildren)
            instruments.push_back(child.mInstrumentIndex);
    }
    if (mPresetParamWrapper)
    {
        // Version texts are looked up outside the lock; the wrapper reads the
        // process-wide descriptions.
        std::vector<std::string> versions;
        versions.reserve(instruments.size());
        for (std::int32_t instrument : instruments)
            versions.push_back(mPresetParamWrapper->GetInstrumentVersion(instrument));
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetData& edited = mState.mPresetData;
        // The lock was released during the lookup, so the preset may have changed. Two children
        // need three versions; with any other number the texts are dropped rather than written to
        // the wrong child.
        if (edited.mChildren.size() + 1 == versions.size())
        {
            edited.mId.mVersion = versions[0];
            for (std::size_t i = 0; i < edited.mChildren.size(); ++i)
                edited.mChildren[i].mVersion = versions[i + 1];
        }
    }
    PostToMessageThread(IPresetManagerMessageListener::kCurrentPresetChanged);
}

void IPresetManager::SetEditedFavoriteFlag(bool favorite)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    mState.mPresetData.mId.mFavorite = favorite;
}

void IPresetManager::ClearEditedComment()
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    mState.mPresetData.mId.mComment.clear();
}

// Marks the preset modified and announces the narrowest identity the edit belongs to. With part 2
// and single 1 that is entry 1 in the group of child 1 if that child is in mode 1, otherwise child
// 1 itself with index -1.
void IPresetManager::OnParameterEdited(std::uint32_t /*paramId*/, std::int32_t part, std::int32_t singleId)
{
    PresetDataId identity;
    std::int32_t index = -1;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mState.mModified = true;
        const PresetData& edited = mState.mPresetData;
        if (part <= 0)
        {
            if (edited.mId.mMode == 1 && singleId >= 0 && static_cast<std::size_t>(singleId) < edited.mChildren.size())
            {
                identity = edited.mChildren[static_cast<std::size_t>(singleId)];
                index = singleId;
            }
            else
                identity = edited.mId;
            // Negative parts are announced as 0, the whole preset.
            part = 0;
        }
        else
        {
            const auto child = static_cast<std::size_t>(part - 1);
            // The modified flag is already set here, so an edit for a part without a child still
            // counts but is not announced.
            if (child >= edited.mChildren.size())
                return;
            if (edited.mChildren[child].mMode == 1 && child < edited.mChildGroups.size() && singleId >= 0 &&
                static_cast<std::size_t>(singleId) < edited.mChildGroups[child].size())
            {
                identity = edited.mChildGroups[child][static_cast<std::size_t>(singleId)];
                index = singleId;
            }
            else
                identity = edited.mChildren[child];
        }
    }
    Announce(identity, part, index);
}

// Part 0 or below renames a direct child, and a higher part renames a single in that part's group.
// In the second case the announced identity is the child that owns the group, with the single
// given by its index.
void IPresetManager::SetChildName(const std::string& name, std::int32_t part, std::int32_t index)
{
    if (index < 0)
        return;
    const auto entry = static_cast<std::size_t>(index);
    PresetDataId announced;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetData& edited = mState.mPresetData;
        if (part <= 0)
        {
            if (entry >= edited.mChildren.size())
                return;
            edited.mChildren[entry].mName = name;
            announced = edited.mChildren[entry];
        }
        else
        {
            const auto group = static_cast<std::size_t>(part - 1);
            if (group >= edited.mChildGroups.size() || entry >= edited.mChildGroups[group].size())
                return;
            edited.mChildGroups[group][entry].mName = name;
            if (group < edited.mChildren.size())
                announced = edited.mChildren[group];
        }
        // Reached once a name has been written; the early returns for indices out of range leave
        // the flag alone.
        mState.mModified = true;
    }
    Announce(announced, part <= 0 ? 0 : part, index);
}

// Sets the identity, and wraps it in a host preset when instrumentIndex is a host. An identity
// that is itself a host and not in mode 0 just gets its index replaced and keeps the children.
void IPresetManager::SetEditedIdentity(const PresetDataId& identity, std::int32_t instrumentIndex)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    PresetData& edited = mState.mPresetData;
    edited.mId = identity;
    if (!IsHostInstrument(instrumentIndex))
        return;
    if (IsHostInstrument(identity.mInstrumentIndex))
    {
        edited.mId.mInstrumentIndex = instrumentIndex;
        if (edited.mId.mMode != 0)
            return;
    }
    else
    {
        // An identity from another instrument cannot stand for the host, so the preset takes the
        // host's index in mode 0 and the identity moves into the first slot below.
        edited.mId.mMode = 0;
        edited.mId.mInstrumentIndex = instrumentIndex;
    }
    if (edited.mChildren.size() != 2)
        edited.mChildren.resize(2);
    // The argument is stored and not edited.mId, whose instrument index has just been changed to
    // the host's. The second slot starts empty.
    edited.mChildren[0] = identity;
    edited.mChildren[1] = PresetDataId();
}

bool IPresetManager::ConvertToMulti()
{
    // Read before the block below, because GetEditedIdentity locks the state mutex itself.
    const PresetDataId identity = GetEditedIdentity();
    VLOG(kPresetChannel, kLogNotice, "Convert Single On Slot 1 To Multi ", identity.ToDebugString());
    SendStatsEvent("Multi", "Convert To Multi", 1);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetDataId& id = mState.mPresetData.mId;
        id.mMode = 1;
        id.mConvertedToMulti = true;
        // The flag for both parts is set when the preset has a nonzero instrument in each of them;
        // a flag already set is left alone.
        if ((id.mInstrumentIndex == 1 || id.mInstrumentIndex == PresetHostInstrumentIndex) &&
            id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0 && !id.mBothParts)
            id.mBothParts = true;
        mState.mModified = true;
    }
    PostToMessageThread(IPresetManagerMessageListener::kCurrentPresetChanged);
    return true;
}

// The argument is the slot being removed: for 2 the preset takes the name of child 0, for any
// other value that of child 1. Without exactly two children the name stays.
bool IPresetManager::ConvertToSingle(std::int32_t part)
{
    VLOG(kPresetChannel, kLogNotice, "Turn Multi to Single By removing slot ", part);
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetData& edited = mState.mPresetData;
        edited.mId.mMode = 0;
        // The part that stays names the preset.
        if (edited.mChildren.size() == 2)
            edited.mId.mName = part == 2 ? edited.mChildren[0].mName : edited.mChildren[1].mName;
    }
    PostToMessageThread(IPresetManagerMessageListener::kCurrentPresetChanged);
    return true;
}

void IPresetManager::SetCurrentSlot(std::int32_t part)
{
    mCurrentPart = part;
}

// Fills the current part's list with copies of its identity, one for each part of the instrument,
// and switches the target to mode 1. With copySingles the parameter values of single 0 are then
// copied to the others.
void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool copySingles)
{
    const std::int32_t part = mCurrentPart.load();
    PresetDataId target;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        target = TargetIdentity(mState.mPresetData, part);
    }
    VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
         " [ Veloran::JuceVeloranLib::IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti ] ",
         "Convert Single To Multi ", target.ToDebugString());
    // A target already in mode 1 is left as it is, before any transaction is opened.
    if (target.mMode == 1)
        return;

    IUndoSystem* undo = GetUndoSystem();
    bool transaction = false;
    // If a transaction is already running the conversion joins it. The local flag makes sure that
    // only a transaction opened here is ended here.
    if (undo && !undo->IsInTransaction())
    {
        BeginPresetChange(0);
        undo->BeginTransaction("Convert to Multi", true);
        transaction = true;
    }

    std::size_t entries = 0;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        PresetData& edited = mState.mPresetData;
        std::vector<PresetDataId>& list = ChildList(edited, part);
        // Copied before the mode changes to 1 below, so the new entries keep the mode the target
        // had as a single. The maximum on the next line stops a negative instrument index from
        // turning into a huge unsigned number.
        const PresetDataId copy = TargetIdentity(edited, part);
        list.assign(GetInstrumentPartCount(static_cast<std::uint32_t>(std::max(copy.mInstrumentIndex, 0))), copy);
        entries = list.size();
        // When the list is the preset's own children, their number may just have changed, so the
        // groups are rebuilt empty, one for each child.
        if (edited.mChildGroups.size() != edited.mChildren.size())
        {
            edited.mChildGroups.clear();
            edited.mChildGroups.resize(edited.mChildren.size());
        }
        TargetIdentity(edited, part).mMode = 1;
    }
    if (copySingles)
    {
        if (mPresetParamWrapper)
            mPresetParamWrapper->SetPresetEditFilter();
        // Single 0 already holds the sound, so copying starts at 1: four entries give copies onto
        // 1, 2 and 3. It runs outside the state lock, as the copy goes through the wrapper.
        for (std::size_t j = 1; j < entries; ++j)
            CopySingleInCurrentPart(0, static_cast<std::int32_t>(j));
    }
    UpdateMultiParameter(part);
    PostToMessageThread(IPresetManagerMessageListener::kCurrentPresetChanged);
    if (transaction)
    {
        CancelPresetChange();
        undo->EndTransaction(true);
    }
}

// Only the mode is switched in the edited state; the list of singles is not cleared here.
void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    const std::int32_t part = mCurrentPart.load();
    PresetDataId target;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        target = TargetIdentity(mState.mPresetData, part);
    }
    VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
         " [ Veloran::JuceVeloranLib::IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle ] ",
         "Convert Multi To Single ", target.ToDebugString());
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        TargetIdentity(mState.mPresetData, part).mMode = 0;
    }
    UpdateMultiParameter(part);
    PostToMessageThread(IPresetManagerMessageListener::kCurrentPresetChanged);
}

// Copies parameter values between two singles of the current part through the wrapper, with the
// part marked as loading meanwhile. The identities in the child list are not touched.
bool IPresetManager::CopySingleInCurrentPart(std::int32_t sourceSingle, std::int32_t destinationSingle)
{
    const std::int32_t part = mCurrentPart.load();
    SetPresetLoading(true, part);
    CheckPresetParamWrapper();
    mPresetParamWrapper->SetPresetEditFilter();
    const bool copied =
        mPresetParamWrapper->CopySingle(sourceSingle, destinationSingle, static_cast<std::uint32_t>(std::max(part, 0)));
    SetPresetLoading(false, part);
    return copied;
}

// Reads one single's values already renamed for the destination and applies them to the
// destination's parameters. The child list keeps its identities.
bool IPresetManager::CopyPresetChild(std::int32_t from, std::int32_t to)
{
    CheckPresetParamWrapper();
    const std::int32_t part = mCurrentPart.load();
    const auto unsignedPart = static_cast<std::uint32_t>(std::max(part, 0));
    mPresetParamWrapper->SetPresetEditFilter();
    // Applied only once renamed: the values under their own names would give
    // every parameter of the destination its default.
    PresetData preset;
    // The read comes before the part is marked as loading, so a failure can return without
    // resetting that mark.
    if (!mPresetParamWrapper->ReadSingleAs(from, to, unsignedPart, preset))
    {
        VLOG(kPresetChannel, kLogWarning, "Preset child ", from, " not copied onto child ", to, ": ",
             GetEditedIdentity().ToDebugString());
        return false;
    }
    SetPresetLoading(true, part);
    const bool applied = mPresetParamWrapper->ApplyValues(mPresetParamWrapper->ListSingleParamIds(to, unsignedPart),
                                                          preset, unsignedPart, kMainTable);
    SetPresetLoading(false, part);
    return applied;
}

// Loads one single from a preset file into a single of the current part, as one undo step unless a
// transaction is already running. The values are renamed for the destination before they are
// applied.
bool IPresetManager::LoadSinglePresetInPart(const PresetDataId& identity, std::int32_t sourceSingle,
                                            std::int32_t destinationSingle)
{
    const std::int32_t part = mCurrentPart.load();
    const auto unsignedPart = static_cast<std::uint32_t>(std::max(part, 0));
    // The undo text counts singles from 1, so destination 0 reads "Single 1 Load : " and the
    // preset's name.
    const std::string undoName = "Single " + std::to_string(destinationSingle + 1) + " Load : " + identity.mName;
    IUndoSystem* undo = GetUndoSystem();
    bool transaction = false;
    if (undo && !undo->IsInTransaction())
    {
        undo->BeginTransaction(undoName, true);
        transaction = true;
    }
    SetPresetLoading(true, part);
    CheckPresetParamWrapper();
    mPresetParamWrapper->SetPresetEditFilter();

    // A preset that cannot be found or read leaves the work preset empty:
    // every parameter of the single then takes its missing-value treatment.
    PresetData preset;
    if (IPresetBrowserController* browser = mBrowserController.get())
    {
        const std::string path = browser->GetPresetFilePath(identity, true);
        if (!path.empty())
            PresetData::ReadPresetFile(path, preset, 3);
    }
    // A source of -1 stands for no particular single, and child 0 is used. Values are found by
    // name, so they are moved to the destination child and then to the part's slot before
    // ApplyValues looks them up.
    preset.ConvertPresetChildXToChildY(sourceSingle == -1 ? 0 : sourceSingle, destinationSingle);
    preset.ConvertPresetToOndineSlot(unsignedPart, 2);

    const std::vector<std::uint32_t> ids = mPresetParamWrapper->ListSingleParamIds(destinationSingle, unsignedPart);
    const bool applied = mPresetParamWrapper->ApplyValues(ids, preset, unsignedPart, kMainTable);
    // The identity is recorded only after the values were applied, so a refused load keeps the old
    // entry. A negative destination has no entry in the list.
    if (applied && destinationSingle >= 0)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        std::vector<PresetDataId>& list = ChildList(mState.mPresetData, part);
        if (static_cast<std::size_t>(destinationSingle) < list.size())
            list[static_cast<std::size_t>(destinationSingle)] = identity;
    }
    SetPresetLoading(false, part);
    if (transaction)
        undo->EndTransaction(false);
    return applied;
}

bool IPresetManager::LoadPresetIntoPart(const PresetDataId& identity, std::int32_t sourceSingle,
                                        std::int32_t destinationSingle)
{
    IPresetBrowserController* browser = mBrowserController.get();
    const std::string path = browser != nullptr ? browser->GetPresetFilePath(identity, true) : std::string();
    // The file is read once here just as a test. LoadSinglePresetInPart goes on with an empty
    // preset when reading fails, which would overwrite the single, so an unreadable file has to be
    // turned away first.
    PresetData probe;
    if (path.empty() || !PresetData::ReadPresetFile(path, probe, 3))
    {
        VLOG(kPresetChannel, kLogWarning, "Cannot load a preset into single ", destinationSingle,
             ", its file cannot be read: ", identity.ToDebugString());
        return false;
    }
    return LoadSinglePresetInPart(identity, sourceSingle, destinationSingle);
}

// Overwrites entries in place and does not change the length: five entries given to a list of four
// lose the fifth, and two replace the first two.
void IPresetManager::SetCurrentChildList(const std::vector<PresetDataId>& entries)
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    std::vector<PresetDataId>& list = ChildList(mState.mPresetData, mCurrentPart.load());
    for (std::size_t i = 0; i < entries.size() && i < list.size(); ++i)
        list[i] = entries[i];
}

void IPresetManager::ResetSingleToDefaults(std::int32_t single)
{
    const std::int32_t part = mCurrentPart.load();
    const auto unsignedPart = static_cast<std::uint32_t>(std::max(part, 0));
    CheckPresetParamWrapper();
    SetPresetLoading(true, part);
    // Values missing from an empty preset are applied as their defaults.
    PresetData empty;
    // The same filter selects the parameters and supplies the mode they are applied with, so both
    // must come from one object.
    const PresetParamFilter filter = PresetParamFilter::PresetEdit();
    mPresetParamWrapper->ApplyValues(mPresetParamWrapper->ListSingleParamIds(single, unsignedPart, filter), empty,
                                     unsignedPart, kMainTable, filter.mApplyMode);
    SetPresetLoading(false, part);
}

bool IPresetManager::LoadPresetThroughWrapper(PresetData& preset, std::uint32_t part, IPresetParamWrapper& wrapper,
                                              bool stateRestoring, std::int32_t table)
{
    const PresetParamFilter filter = stateRestoring ? PresetParamFilter::StateLoad() : PresetParamFilter::PresetLoad();
    // Both the name and the pack name are required, and the check comes before anything is
    // applied, so a refused preset changes no parameter.
    if (preset.mId.mName.empty() || preset.mId.mPackName.empty())
    {
        VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
             " [ Veloran::JuceVeloranLib::PresetLoader::LoadPreset ] ",
             "can not load a preset that has no bank nor preset name : ", preset.mId.ToDebugString());
        return false;
    }
    std::string label = "PresetLoader::LoadPreset " + preset.mId.ToDebugString();
    for (const PresetDataId& child : preset.mChildren)
        label += "\n Single - " + child.ToDebugString();
    // The timing object lives until the function returns, so it spans the whole of
    // ApplyPresetData.
    CTiming timing(label, 2, true);
    return wrapper.ApplyPresetData(preset, part, table, filter);
}

// Accepts the preset when there is nothing to compare with, that is no wrapper or an empty
// version. Only major and minor count: a preset from 2.5.9 passes with instrument 2.5.1, one from
// 2.6 does not.
bool IPresetManager::AcceptsPresetVersion(const PresetData& preset) const
{
    if (!mPresetParamWrapper)
        return true;
    const std::string loaded = mPresetParamWrapper->GetInstrumentVersion(preset.mId.mInstrumentIndex);
    return loaded.empty() || !IsVersionNewer(preset.mId.mVersion, loaded);
}

// Checks the version, applies the values, records the result and then calls the browser's hook, in
// that order. A preset refused by either of the first two steps leaves the edited identity and the
// modified flag unchanged.
bool IPresetManager::Load(PresetData& preset, const PresetToLoadInfo& request)
{
    CheckPresetParamWrapper();
    if (!AcceptsPresetVersion(preset))
    {
        VLOG(kPresetChannel, kLogWarning,
             "The preset was saved by a newer version of its instrument: ", preset.mId.ToDebugString());
        return false;
    }
    // A negative target part is treated as 0, the whole preset.
    const auto part = static_cast<std::uint32_t>(std::max(request.mTargetPart, 0));
    if (!LoadPresetThroughWrapper(preset, part, *mPresetParamWrapper, IsLoadingState(), request.mTableSelector))
        return false;
    OnPresetLoaded(preset, part);
    if (IPresetBrowserController* browser = mBrowserController.get())
        browser->PresetLoadedHook(preset);
    return true;
}

PresetData IPresetManager::GatherPresetDataToSave()
{
    CheckPresetParamWrapper();
    // The filter is stored in the wrapper and GatherPresetData takes none, so it has to be set
    // before the call. Part 0 gathers the whole preset.
    mPresetParamWrapper->SetPresetSaveFilter();
    return mPresetParamWrapper->GatherPresetData(0);
}

std::string IPresetManager::GetParamDisplayName(std::uint32_t paramId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamDisplayName(paramId) : std::string();
}

std::string IPresetManager::GetParamName(std::uint32_t paramId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamName(paramId) : std::string();
}

void IPresetManager::ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part)
{
    // The filter is passed explicitly, so this listing does not depend on one set earlier in the
    // wrapper. Without a wrapper the caller's vector stays as it was.
    if (mPresetParamWrapper)
        mPresetParamWrapper->ListParamIds(ids, part, kMainTable, PresetParamFilter::None());
}

void IPresetManager::ListMidiAssignableParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part)
{
    if (!mPresetParamWrapper)
        return;
    // This form of ListParamIds takes no filter argument, so the filter must be set in the wrapper
    // first.
    mPresetParamWrapper->SetMidiAssignableFilter();
    mPresetParamWrapper->ListParamIds(ids, part, kMainTable);
}

void IPresetManager::ResetLoaderRequest()
{
    if (!mPresetLoader)
        return;
    mPresetLoader->ResetPresetData();
    mPresetLoader->ResetPendingRequest();
}

void IPresetManager::MarkEditedPresetModified(std::int32_t part)
{
    PresetDataId identity;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mState.mModified = true;
        identity = mState.mPresetData.mId;
    }
    // The identity is that of the whole preset whichever part is given, and -1 says that no
    // particular single changed. It is announced after the lock is released, since listeners may
    // run at once.
    Announce(identity, part, -1);
}
} // namespace Veloran::JuceVeloranLib
