// The samples manager over a fake component: records and paths, notifications,
// preset loads, the export description reader, and the export and import of a
// preset's samples.

#include "basictools/CException.h"
#include "basictools/testing/AllocationCounter.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/testing/ImportedSamples.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/SamplesTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::ISamplesManager;
using AudioSample = ISamplesManager::AudioSample;
using ::testing::HasSubstr;

// Ties the three data parameters together: sample1 holds the saved sample record, sample1_path the
// file path meant for the engine, and indexer the saved list of folders that records refer to.
// Lists inside an attribute are separated by semicolons. ".aif" is ignored on export and is also
// no accepted extension, since only ".wav" and ".aiff" are listed.
constexpr const char* kElement = R"(<samplesmanager ignore-export-ext=".aif" ignore-export-folders="Drafts">
  <indexer param="indexer" extension=".wav;.aiff"/>
  <sample param="sample1" processor_param="sample1_path" export-subfolder="Recorded"/>
</samplesmanager>)";

// Builds a record by hand. The indexer names an index by its id and the node an entry in it: node
// 0 is the samples folder, and a path relative to it goes with it. Node -1 goes with an absolute
// path that lies under no entry.
AudioSample Record(const std::string& path, int indexer, int node)
{
    AudioSample sample(path);
    sample.mIndexer = indexer;
    sample.mFolderNode = node;
    return sample;
}

// Keeps the notifications in the order they arrive. It lives in the test body while the manager
// lives in the fixture, so a test has to remove it before it ends, or the manager would be left
// with a dangling pointer.
class RecordingListener : public ISamplesManager::IListener
{
public:
    struct Call
    {
        ISamplesManager::ParamIdType mId;
        int mResult;
        std::string mPath;
    };
    void SampleChanged(ISamplesManager::ParamIdType id, int result, const std::string& path) override
    {
        mCalls.push_back({id, result, path});
    }
    void SamplesManagerDestroyed(ISamplesManager*) override {}
    void SamplesManagerReplaced(ISamplesManager*) override {}
    std::vector<Call> mCalls;
};

class SamplesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parameters must exist before a manager is created, because creation looks them up by
        // the names in the element. The defaults are properly saved objects, an empty record and
        // an index, so reading them back works from the start.
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        const std::string record = JuceVeloranLib::SaveAudioSample(AudioSample());
        builder.AddData("sample1", std::vector<std::uint8_t>(record.begin(), record.end())).mFlags |=
            kParamFlagIsAudioSampleObject | kParamFlagVariableSize;
        // This one has no variable-size flag: the path lives in 260 bytes, so 259 characters and a
        // terminating zero fill it exactly. The limits tested for SetSampleFromPath and
        // SetProcessorPath follow from this size.
        builder.AddData("sample1_path", std::vector<std::uint8_t>(260, 0)).mFlags |= kParamFlagIsAudioSamplePath;
        const std::string index = FilePathIndexer(-1, 16).SaveToBytes();
        builder.AddData("indexer", std::vector<std::uint8_t>(index.begin(), index.end())).mFlags |=
            kParamFlagIsFileIndexer | kParamFlagVariableSize;
        builder.AddContinuous("gain", 0.5f);
        mSampleId = builder.IdOf("sample1");
        mPathId = builder.IdOf("sample1_path");
        mIndexerId = builder.IdOf("indexer");
        mComponent.SetSlotInstrument(0, mInstrument);
        // Creation accepts only instruments known to use samples. With another id, such as the 7
        // tried in CreationFailures, it throws.
        mComponent.mSlotRecords[0].mInstrumentId = JuceVeloranLib::OwnInstrumentIndex;
    }

    std::unique_ptr<IParamAction> CreateFrom(const std::string& xml)
    {
        XmlSnippet snippet(xml);
        return SamplesManager::Create(WithElement(mComponent.Frame(0, mContext), snippet.Root()));
    }
    // Creates the manager on first use, so a test can still change the component or the folder
    // beforehand. The writes made during creation are cleared from the edit list.
    SamplesManager& Manager()
    {
        if (!mManager)
        {
            mManager = CreateFrom(kElement);
            mComponent.ClearEditCalls();
        }
        return static_cast<SamplesManager&>(*mManager);
    }
    // Returns the bytes with their full length, zeros included, because the tests tell a path with
    // a terminating zero from one without. The id must belong to a parameter of the slot, since
    // the result of FindParam is used unchecked; an empty value gives an empty string.
    std::string Data(ParamId id)
    {
        const ParamValue& value = mComponent.FindParam(id)->GetValue();
        if (value.GetData() == nullptr || value.GetSize() == 0)
            return {};
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    }
    std::string ProcessorPath() { return Data(mPathId); }
    AudioSample StoredRecord() { return JuceVeloranLib::LoadAudioSample(Data(mSampleId)); }
    // With the host source the manager handles the change at once. Tests pass kChangeSourceSilent
    // to lay down a state that the manager doesn't react to, for example before a preset load is
    // announced.
    void SetData(ParamId id, const std::string& bytes, ChangeSource source = kChangeSourceHost)
    {
        mComponent.performEdit(source, id, ParamValue(bytes.data(), bytes.size()));
    }
    std::string Sample(const std::string& relative) { return mFolder.Samples() + "/" + relative; }

    SamplesFolderFixture mFolder;
    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::uint32_t mInstrument = 0;
    ParamId mSampleId = 0, mPathId = 0, mIndexerId = 0;
    // Declared last so that it is destroyed first: the manager takes its listener off the
    // component's preset manager while the component is still there, and the samples folder
    // outlives both.
    std::unique_ptr<IParamAction> mManager;
};

TEST_F(SamplesManagerTest, CreationGivesOneIndexHoldingTheSamplesFolder)
{
    SamplesManager& manager = Manager();
    const auto& indexes = Inside(manager).GetIndexSet().GetIndexes();
    ASSERT_EQ(indexes.size(), 1u);
    // The index is saved in the parameter's default with id -1; in the manager it gets id 0, the
    // number that records use to name it.
    EXPECT_EQ(indexes[0]->GetId(), 0);
    EXPECT_EQ(indexes[0]->GetCount(), 1);
    EXPECT_EQ(indexes[0]->GetEntry(0)->GetPath(), mFolder.Samples());
    EXPECT_EQ(manager.GetSamplesFolder(), mFolder.Samples());
    EXPECT_EQ(manager.GetSampleExtensions(), (std::vector<std::string>{".wav", ".aiff"}));
    EXPECT_EQ(manager.GetSampleParameterIds(), (std::vector<ISamplesManager::ParamIdType>{mSampleId}));
    // The manager marks its own writes with a change source of its own, which has to be odd and
    // not below 11.
    EXPECT_GE(Inside(manager).GetChangeSource(), 11);
    EXPECT_EQ(Inside(manager).GetChangeSource() % 2, 1);
    EXPECT_EQ(mComponent.mPresetManager.mListeners.size(), 1u);
    // Destroying the manager must take its listener away again, or the preset manager would call
    // into freed memory at the next load.
    mManager.reset();
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());
}

TEST_F(SamplesManagerTest, CreationFailures)
{
    struct Case
    {
        const char* mXml;
        std::function<void()> mPrepare;
        const char* mMessage;
    };
    // The first two cases use the valid element and spoil the component through mPrepare; the
    // others leave the component alone and spoil the XML. Tag names are compared with their case,
    // so "Sample" is unknown although "sample" is a valid child.
    const std::vector<Case> cases = {
        {kElement, [this] { mComponent.mSlotRecords[0].mInstrumentId = 7; },
         "[SamplesManager] You need to add the current instrumentId to JuceVeloranLib::UsesSamples"},
        {kElement, [this] { mComponent.mHasPresetManager = false; }, "[SamplesManager] Preset Manager not initialized"},
        {R"(<samplesmanager><sample param="sample1" processor_param="sample1_path"/></samplesmanager>)", [] {},
         "[SAMPLE MGR] Indexer count insufficient"},
        {R"(<samplesmanager><indexer param="nope"/></samplesmanager>)", [] {},
         "[SAMPLES MANAGER] unknown parameter nope"},
        {R"(<samplesmanager><indexer param="indexer"/><Sample/></samplesmanager>)", [] {},
         "[SAMPLES MANAGER] unknown tag name Sample"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        // Undoes what an earlier case changed. Without this, the instrument id 7 of the first case
        // would make the later ones fail for the wrong reason.
        mComponent.mSlotRecords[0].mInstrumentId = JuceVeloranLib::OwnInstrumentIndex;
        mComponent.mHasPresetManager = true;
        c.mPrepare();
        try
        {
            CreateFrom(c.mXml);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            EXPECT_THAT(error.what(), HasSubstr(c.mMessage));
        }
    }
    mComponent.mHasPresetManager = true;
    // None of the failed creations may leave a listener registered for a manager that was never
    // handed out.
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());

    XmlSnippet snippet(kElement);
    ActionCreation frame = WithElement(mComponent.Frame(0, mContext), snippet.Root());
    // Emptied after the frame was built, so that everything but the component is in order.
    frame.mComponent = ActionComponent();
    EXPECT_THROW(
        {
            try
            {
                SamplesManager::Create(frame);
            }
            catch (const CException& error)
            {
                EXPECT_THAT(error.what(), HasSubstr("[SamplesManager] Controller not initialized"));
                // Thrown on so that EXPECT_THROW still sees the exception after its text was
                // checked. Swallowed here, the outer check would fail.
                throw;
            }
        },
        CException);
}

TEST_F(SamplesManagerTest, ResolveSamplePath)
{
    SamplesManager& manager = Manager();
    // One directory with near misses: the same name in capitals, an extension that isn't accepted,
    // and files just outside the samples folder.
    SamplesFolderFixture::WriteText(Sample("User/Pads/a.wav"), "x");
    SamplesFolderFixture::WriteText(Sample("User/Pads/A.WAV"), "x");
    SamplesFolderFixture::WriteText(Sample("User/Pads/a.aif"), "x");
    SamplesFolderFixture::WriteText(mFolder.Root() / "outside.wav", "x");
    SamplesFolderFixture::WriteText(mFolder.Root() / "outside.txt", "x");
    fs::create_directories(Sample("User/folder.wav"));
    const std::string fifo = Sample("User/pipe.wav");
    // Opening a pipe for reading waits until somebody writes to it, so a resolver that opened the
    // file before asking for its type would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string absolute = (mFolder.Root() / "outside.wav").generic_string();
    const std::string otherType = (mFolder.Root() / "outside.txt").generic_string();
    struct Case
    {
        AudioSample mSample;
        ISamplesManager::Result mResult;
        std::string mPath;
    };
    // On failure the path returned tells how far the lookup got. If the index or its entry is
    // unknown, the record's own path comes back; once the folder is known, the joined path comes
    // back even when no file is there. The extension is compared without regard to case, so
    // "A.WAV" passes, and it is checked for relative paths, while an absolute path to an existing
    // regular file passes with any extension.
    const std::vector<Case> cases = {
        {Record("User/Pads/a.wav", 0, 0), ISamplesManager::kSuccess, Sample("User/Pads/a.wav")},
        {Record("User/Pads/A.WAV", 0, 0), ISamplesManager::kSuccess, Sample("User/Pads/A.WAV")},
        {Record("User/Pads/b.wav", 0, 0), ISamplesManager::kFileNotFound, Sample("User/Pads/b.wav")},
        {Record("User/Pads/a.aif", 0, 0), ISamplesManager::kInvalidFilenameFormat, Sample("User/Pads/a.aif")},
        {Record(absolute, 0, -1), ISamplesManager::kSuccess, absolute},
        // An existing absolute path is taken as it is, of any type.
        {Record(otherType, 0, -1), ISamplesManager::kSuccess, otherType},
        {Record(absolute + "x", 0, -1), ISamplesManager::kPathNotFoundInIndexer, absolute + "x"},
        {Record("User/Pads/a.wav", 3, 0), ISamplesManager::kIndexerNotFound, "User/Pads/a.wav"},
        {Record("User/Pads/a.wav", 0, 5), ISamplesManager::kPathNotFoundInIndexer, "User/Pads/a.wav"},
        {Record("", 0, 0), ISamplesManager::kEmptySample, ""},
        // Outside input: no escape from the folder, nothing but regular files.
        {Record("../../../outside.wav", 0, 0), ISamplesManager::kFileNotFound, Sample("../../../outside.wav")},
        {Record("User/folder.wav", 0, 0), ISamplesManager::kFileNotFound, Sample("User/folder.wav")},
        {Record("User/pipe.wav", 0, 0), ISamplesManager::kFileNotFound, Sample("User/pipe.wav")},
        {Record(fifo, 0, -1), ISamplesManager::kFileNotFound, fifo},
        {Record("/dev/zero", 0, -1), ISamplesManager::kFileNotFound, "/dev/zero"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSample.GetPath());
        // Fresh in each round, so the empty path expected for an empty record can't be a leftover.
        std::string path;
        EXPECT_EQ(manager.ResolveSamplePath(c.mSample, path), c.mResult);
        EXPECT_EQ(path, c.mPath);
    }
}

TEST_F(SamplesManagerTest, ApplySampleSendsThePathAndStoresTheRecord)
{
    SamplesManager& manager = Manager();
    const std::string file = SamplesFolderFixture::WriteText(Sample("Factory/x.wav"), "x");
    std::string path;
    EXPECT_EQ(manager.ApplySample(Record("Factory/x.wav", 0, 0), mSampleId, true, path), ISamplesManager::kSuccess);
    EXPECT_EQ(path, file);
    EXPECT_EQ(ProcessorPath(), file); // no terminating zero
    EXPECT_EQ(StoredRecord(), Record("Factory/x.wav", 0, 0));
    // Applying a sample also saves the index into its parameter, so that the record's index and
    // entry numbers can be read back together with the folders they stand for.
    EXPECT_EQ(FilePathIndexer(Data(mIndexerId).data(), Data(mIndexerId).size()).GetEntry(0)->GetPath(),
              mFolder.Samples());

    // A failed resolution clears the engine path instead of leaving the old file.
    EXPECT_EQ(manager.ApplySample(Record("Factory/y.wav", 0, 0), mSampleId, true, path),
              ISamplesManager::kFileNotFound);
    EXPECT_EQ(ProcessorPath(), "");
    // Clearing the engine path doesn't touch the stored record: the parameter still holds the last
    // sample that was applied with success.
    EXPECT_EQ(StoredRecord(), Record("Factory/x.wav", 0, 0));
    // The id has to be that of a sample parameter. The path parameter belongs to the same sample
    // but is refused.
    EXPECT_EQ(manager.ApplySample(Record("Factory/x.wav", 0, 0), mPathId, true, path), ISamplesManager::kInternalError);
    // The busy state must be lowered after the failures above too. Left raised, it would tell that
    // the manager is still in the middle of its own writes.
    EXPECT_FALSE(Inside(manager).IsBusy());
}

TEST_F(SamplesManagerTest, ApplySampleRefusesAPathOf256Bytes)
{
    SamplesManager& manager = Manager();
    const std::size_t base = mFolder.Samples().size() + 1;
    // Pads the name until the full path has 256 bytes. With a base of 40, counting the slash,
    // there are 212 letters: 40 + 212 + 4 for ".wav" gives 256. The samples folder must be short
    // enough for this, because the subtraction is unsigned and would wrap.
    const std::string name = std::string(256 - base - 4, 'n') + ".wav";
    const std::string file = SamplesFolderFixture::WriteText(Sample(name), "x");
    ASSERT_EQ(file.size(), 256u);
    std::string path;
    // The file exists, so its length alone is the reason for the refusal. SetProcessorPath has a
    // higher limit and takes up to 259 characters.
    EXPECT_EQ(manager.ApplySample(Record(name, 0, 0), mSampleId, false, path), ISamplesManager::kPathTooLong);
    EXPECT_EQ(ProcessorPath(), "");
}

TEST_F(SamplesManagerTest, SetSampleFromPath)
{
    SamplesManager& manager = Manager();
    const std::string inside = SamplesFolderFixture::WriteText(Sample("User/Pads/a.wav"), "x");
    const std::string outside = SamplesFolderFixture::WriteText(mFolder.Root() / "elsewhere" / "b.wav", "x");
    EXPECT_EQ(manager.SetSampleFromPath(inside, mSampleId, true), ISamplesManager::kSuccess);
    // A file below the samples folder is stored relative to entry 0, which lets the record survive
    // a move to a machine with another folder. A file elsewhere keeps its absolute path and gets
    // node -1.
    EXPECT_EQ(StoredRecord(), Record("User/Pads/a.wav", 0, 0));
    // The path ends with a zero byte here, unlike the one ApplySample writes. A comparison that
    // left out the zero would fail.
    EXPECT_EQ(ProcessorPath(), inside + std::string(1, '\0'));
    EXPECT_EQ(manager.SetSampleFromPath(outside, mSampleId, true), ISamplesManager::kSuccess);
    EXPECT_EQ(StoredRecord(), Record(outside, 0, -1));
    EXPECT_EQ(manager.SetSampleFromPath(outside, mPathId, true), ISamplesManager::kInternalError);
    // With the last argument false the path parameter's own id is accepted, while the call above
    // shows the same id refused with true.
    EXPECT_EQ(manager.SetSampleFromPath(outside, mPathId, false), ISamplesManager::kSuccess);

    // "/x/" and 256 letters make 259 characters, and the terminating zero brings them to the 260
    // bytes the parameter holds. One letter more makes 261 bytes and is refused, which also
    // empties the engine path. No file has to exist at such a path for it to be accepted.
    EXPECT_EQ(manager.SetSampleFromPath("/x/" + std::string(256, 'a'), mSampleId, true), ISamplesManager::kSuccess);
    EXPECT_EQ(ProcessorPath().size(), 260u);
    EXPECT_EQ(manager.SetSampleFromPath("/x/" + std::string(257, 'a'), mSampleId, true), ISamplesManager::kPathTooLong);
    EXPECT_EQ(ProcessorPath(), "");
    EXPECT_EQ(manager.SetSampleFromPath("", mSampleId, true), ISamplesManager::kEmptySample);
    // The engine is never handed a folder.
    fs::create_directories(mFolder.Root() / "dir.wav");
    EXPECT_EQ(manager.SetSampleFromPath((mFolder.Root() / "dir.wav").string(), mSampleId, true),
              ISamplesManager::kFileNotFound);
    EXPECT_EQ(ProcessorPath(), "");

    // The same limit holds when the path is written directly: 259 characters fit with their zero,
    // 260 don't.
    EXPECT_EQ(manager.SetProcessorPath(std::string(259, 'p'), mPathId), ISamplesManager::kSuccess);
    EXPECT_EQ(manager.SetProcessorPath(std::string(260, 'p'), mPathId), ISamplesManager::kPathTooLong);
    EXPECT_EQ(ProcessorPath(), "");
}

TEST_F(SamplesManagerTest, SampleParameterChangeAppliesTheRecordAndTellsTheListeners)
{
    SamplesManager& manager = Manager();
    RecordingListener listener;
    manager.AddListener(&listener);
    const std::string file = SamplesFolderFixture::WriteText(Sample("User/k.wav"), "x");
    // Goes out with the host source, so the manager itself picks up the change, resolves the
    // record, fills the path parameter and then calls the listeners with the result and the full
    // path.
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("User/k.wav", 0, 0)));
    ASSERT_EQ(listener.mCalls.size(), 1u);
    EXPECT_EQ(listener.mCalls[0].mId, mSampleId);
    EXPECT_EQ(listener.mCalls[0].mResult, 0);
    EXPECT_EQ(listener.mCalls[0].mPath, file);
    EXPECT_EQ(ProcessorPath(), file);
    // The manager's own writes started no handling of their own.
    EXPECT_EQ(listener.mCalls.size(), 1u);
    EXPECT_FALSE(Inside(manager).IsBusy());
    manager.RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, FailedApplyingLowersBusyAndKeepsTheEnginePath)
{
    SamplesManager& manager = Manager();
    RecordingListener listener;
    manager.AddListener(&listener);
    // Written silently, so the manager neither resolves this path nor changes the record because
    // of it.
    SetData(mPathId, std::string("/kept.wav") + '\0', kChangeSourceSilent);
    // No index with id 5: the record can't be resolved.
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("User/k.wav", 5, 0)));
    ASSERT_EQ(listener.mCalls.size(), 1u);
    EXPECT_EQ(listener.mCalls[0].mResult, ISamplesManager::kIndexerNotFound);
    EXPECT_FALSE(Inside(manager).IsBusy());
    // A resolved record whose index chain can't be saved leaves the path as it was.
    const std::string absolute = SamplesFolderFixture::WriteText(mFolder.Root() / "abs.wav", "x");
    AudioSample noIndex(absolute); // names no index
    SetData(mPathId, std::string("/kept.wav") + '\0', kChangeSourceSilent);
    std::string path;
    // Two failures are kept apart. When the record can't be resolved to a file, ApplySample
    // empties the engine path; when the file is found but the index can't be saved, it returns
    // before the path is written. The old path with its zero byte therefore has to be still there.
    EXPECT_EQ(manager.ApplySample(noIndex, mSampleId, true, path), ISamplesManager::kIndexerNotFound);
    EXPECT_EQ(ProcessorPath(), std::string("/kept.wav") + '\0');
    EXPECT_FALSE(Inside(manager).IsBusy());
    manager.RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, RelativeProcessorPathIsWrittenBackInFull)
{
    SamplesManager& manager = Manager();
    const std::string file = SamplesFolderFixture::WriteText(Sample("Factory/x.wav"), "x");
    // The change starts at the path parameter this time. The manager looks for the file below the
    // samples folder, stores a matching record and replaces the relative path with the full one.
    SetData(mPathId, std::string("Factory/x.wav") + '\0');
    EXPECT_EQ(StoredRecord(), Record("Factory/x.wav", 0, 0));
    EXPECT_EQ(ProcessorPath(), file + std::string(1, '\0'));
    EXPECT_FALSE(Inside(manager).IsBusy());

    // A relative path that climbs out is not followed.
    SamplesFolderFixture::WriteText(mFolder.Root() / "data" / "escape.wav", "x");
    SetData(mPathId, std::string("../../../escape.wav") + '\0');
    EXPECT_EQ(ProcessorPath(), "");
    // The refusal clears both sides: the record of the file loaded before must not stay behind
    // next to an empty engine path.
    EXPECT_TRUE(StoredRecord().IsEmpty());
}

TEST_F(SamplesManagerTest, PresetLoadMakesEntryZeroThisMachinesSamplesFolder)
{
    SamplesManager& manager = Manager();
    RecordingListener listener;
    manager.AddListener(&listener);
    const std::string file = SamplesFolderFixture::WriteText(Sample("User/Pads/a.wav"), "x");
    // A preset saved on a machine whose samples folder was elsewhere.
    FilePathIndexer other(0, 16);
    int entry = -1;
    // The first path added becomes entry 0, the entry that the record below refers to.
    ASSERT_TRUE(other.GetOrAddPath("/mnt/other/Samples", entry, -1));
    // Both parameters are written silently, as the manager should act once the whole preset is in
    // place. Handled one by one, the record would be resolved before the load is announced and the
    // listener would be called too often.
    SetData(mIndexerId, other.SaveToBytes(), kChangeSourceSilent);
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("User/Pads/a.wav", 0, 0)), kChangeSourceSilent);
    mComponent.mPresetManager.FirePresetLoaded();
    // The foreign path in entry 0 is replaced by the local samples folder, so the record with node
    // 0 finds its file without being changed itself.
    EXPECT_EQ(Inside(manager).GetIndexSet().GetIndexes()[0]->GetEntry(0)->GetPath(), mFolder.Samples());
    EXPECT_EQ(ProcessorPath(), file);
    ASSERT_EQ(listener.mCalls.size(), 1u);
    EXPECT_EQ(listener.mCalls[0].mResult, 0);
    // The rebuilt index went back into its parameter.
    EXPECT_EQ(FilePathIndexer(Data(mIndexerId).data(), Data(mIndexerId).size()).GetEntry(0)->GetPath(),
              mFolder.Samples());

    // Unreadable index data gives a fresh index with the samples folder.
    SetData(mIndexerId, "garbage", kChangeSourceSilent);
    // The record from before is still in its parameter and refers to index 0 and entry 0, both of
    // which the fresh index provides, so it resolves again.
    mComponent.mPresetManager.FirePresetLoaded();
    EXPECT_EQ(Inside(manager).GetIndexSet().GetIndexes()[0]->GetEntry(0)->GetPath(), mFolder.Samples());
    EXPECT_EQ(listener.mCalls.back().mResult, 0);
    manager.RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, StorePackFolderIsAnExtraSamplesFolder)
{
    SamplesManager& manager = Manager();
    const fs::path pack = mFolder.Root() / "store" / "Pads";
    const std::string extra = (pack / "Samples" / "Corvane DORER").generic_string();
    manager.SetStorePackFolder(pack.generic_string());
    EXPECT_EQ(Inside(manager).GetExtraSamplesFolder(), extra);
    // This reference is used again after the pack folder changes, so it relies on the manager
    // updating the index in place. An index replaced by a new object would leave it dangling.
    const FilePathIndexer& index = *Inside(manager).GetIndexSet().GetIndexes()[0];
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.GetEntry(0)->GetPath(), mFolder.Samples());
    EXPECT_EQ(index.GetEntry(1)->GetPath(), extra);

    // A pack preset names its samples relative to the samples folder, as
    // the product's own presets do: they are found below the pack's folder.
    const std::string packFile = SamplesFolderFixture::WriteText(fs::path(extra) / "Pads/air.wav", "x");
    const std::string record = JuceVeloranLib::SaveAudioSample(Record("Pads/air.wav", 0, 0));
    // The record names entry 0, the samples folder, where the file doesn't exist. The extra folder
    // is tried next with the same relative path.
    SetData(mSampleId, record);
    EXPECT_EQ(ProcessorPath(), packFile);
    // The same name below this machine's samples folder comes first.
    const std::string own = SamplesFolderFixture::WriteText(Sample("Pads/air.wav"), "y");
    // Sets the same record again because adding a file on disk tells the manager nothing; a
    // parameter change makes it resolve anew.
    SetData(mSampleId, record);
    EXPECT_EQ(ProcessorPath(), own);
    // Out of the way again, since the samples folder would otherwise win in all the steps that
    // follow.
    fs::remove(own);

    // A relative engine path that only the pack has: its file, written
    // back in full, and a record of the pack's entry.
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(AudioSample()));
    SetData(mPathId, std::string("Pads/air.wav") + '\0');
    EXPECT_EQ(ProcessorPath(), packFile + std::string(1, '\0'));
    // Node 1 is the pack's entry. The record now names the pack directly instead of relying on the
    // fallback from entry 0.
    EXPECT_EQ(StoredRecord(), Record("Pads/air.wav", 0, 1));
    // A file of the pack chosen in the sample browser: the same record.
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(AudioSample()));
    EXPECT_EQ(manager.LoadSample(packFile, mSampleId, true), ISamplesManager::kSuccess);
    EXPECT_EQ(StoredRecord(), Record("Pads/air.wav", 0, 1));

    // Another pack shown: the same entry takes its folder, and every sample
    // follows (this one is not in that pack).
    const fs::path keys = mFolder.Root() / "store" / "Keys";
    // The record refers to entry 1, and this entry now means another folder. The manager has to
    // resolve its samples again by itself, as no parameter is touched between this call and the
    // check of the engine path.
    manager.SetStorePackFolder(keys.generic_string());
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.GetEntry(1)->GetPath(), (keys / "Samples" / "Corvane DORER").generic_string());
    EXPECT_EQ(ProcessorPath(), "");

    // No pack: nothing is looked for there any more.
    manager.SetStorePackFolder("");
    EXPECT_TRUE(Inside(manager).GetExtraSamplesFolder().empty());
    // A record for entry 0 is the case that used the pack's folder as fallback before. With no
    // pack set it must find nothing.
    SetData(mSampleId, record);
    EXPECT_EQ(ProcessorPath(), "");
    EXPECT_FALSE(Inside(manager).IsBusy());
}

TEST_F(SamplesManagerTest, StorePackFolderComesBackAfterAPresetLoad)
{
    SamplesManager& manager = Manager();
    const fs::path pack = mFolder.Root() / "store" / "Pads";
    const std::string extra = (pack / "Samples" / "Corvane DORER").generic_string();
    // Set before the load, so the load has to bring the folder back into an index that doesn't
    // know it.
    manager.SetStorePackFolder(pack.generic_string());
    const std::string packFile = SamplesFolderFixture::WriteText(fs::path(extra) / "air.wav", "x");
    // A preset whose index another machine wrote, with its own pack folder.
    FilePathIndexer other(0, 16);
    int entry = -1;
    ASSERT_TRUE(other.GetOrAddPath("/mnt/other/Samples", entry, -1));
    // The foreign index already has a second entry for a pack folder of its own machine, so the
    // local pack can't be counted on to get number 1. The entry is therefore asked for below and
    // not assumed.
    ASSERT_TRUE(other.GetOrAddPath("/mnt/other/store/Pads/Samples/Corvane DORER", entry, -1));
    SetData(mIndexerId, other.SaveToBytes(), kChangeSourceSilent);
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("air.wav", 0, 0)), kChangeSourceSilent);
    mComponent.mPresetManager.FirePresetLoaded();
    // Taken after the load, because the load can rebuild the index and a reference from before
    // might no longer be valid.
    const FilePathIndexer& index = *Inside(manager).GetIndexSet().GetIndexes()[0];
    EXPECT_EQ(index.GetEntry(0)->GetPath(), mFolder.Samples());
    // Entry 0 is kept for the samples folder, so the pack's entry must be above it. The check also
    // stops the test before a negative number is used as an index.
    ASSERT_GT(Inside(manager).GetExtraSamplesEntry(), 0);
    EXPECT_EQ(index.GetEntry(Inside(manager).GetExtraSamplesEntry())->GetPath(), extra);
    EXPECT_EQ(ProcessorPath(), packFile);
}

TEST_F(SamplesManagerTest, StorePackLinksThatLeaveThePackAreNotFollowed)
{
    SamplesManager& manager = Manager();
    const fs::path pack = mFolder.Root() / "store" / "Pads";
    const fs::path extra = pack / "Samples" / "Corvane DORER";
    manager.SetStorePackFolder(pack.generic_string());
    const std::string outside = SamplesFolderFixture::WriteText(mFolder.Root() / "outside.wav", "x");
    fs::create_directories(extra);
    // The link's name and place look like a sample of the pack, but the file it leads to lies
    // outside the pack folder. The place the link leads to decides, not the place of the link.
    fs::create_symlink(outside, extra / "out.wav");
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("out.wav", 0, 0)));
    EXPECT_EQ(ProcessorPath(), "");
    // The engine path is read below the samples folder, as without a pack.
    SetData(mPathId, std::string("out.wav") + '\0');
    // No file is found in the pack, and none exists below the samples folder either. The path is
    // still completed with that folder and written back, so the pack has no influence on the
    // result.
    EXPECT_EQ(ProcessorPath(), Sample("out.wav") + std::string(1, '\0'));
    // Nor a pack name that climbs out of the store.
    manager.SetStorePackFolder("");
    SetData(mSampleId, JuceVeloranLib::SaveAudioSample(Record("../outside.wav", 0, 0)));
    EXPECT_EQ(ProcessorPath(), "");
}

TEST_F(SamplesManagerTest, ExportDescriptionNamesTheParameters)
{
    // The description repeats what the element says, by parameter name and not by id. Names, path
    // parameters and subfolders are parallel lists: position 0 of each belongs to the same sample
    // node. The in-app switch is off because the element doesn't set it.
    const SampleExportDescription description = Manager().GetExportDescription();
    EXPECT_EQ(description.mIndexerParams, std::vector<std::string>{"indexer"});
    EXPECT_EQ(description.mSampleParams, std::vector<std::string>{"sample1"});
    EXPECT_EQ(description.mProcessorParams, std::vector<std::string>{"sample1_path"});
    EXPECT_EQ(description.mIgnoreExportExt, std::vector<std::string>{".aif"});
    EXPECT_EQ(description.mIgnoreExportFolders, std::vector<std::string>{"Drafts"});
    EXPECT_EQ(description.mExportSubfolders, std::vector<std::string>{"Recorded"});
    EXPECT_EQ(description.mSamplesFolder, mFolder.Samples());
    EXPECT_FALSE(description.mFullInAppExport);
    EXPECT_EQ(description.mAcceptedExtensions, (std::vector<std::string>{".wav", ".aiff"}));
}

// ---- The element reader in its name form ------------------------------------

class ExportDescriptionReading : public ::testing::Test
{
protected:
    // The reader works on the children of a root node, so the text is wrapped in one. The result
    // stays empty when no samplesmanager element is found, and callers check that before they use
    // it.
    std::optional<SampleExportDescription> Read(const std::string& children)
    {
        XmlSnippet snippet("<rootnode>" + children + "</rootnode>");
        std::optional<SampleExportDescription> out;
        SampleExportHelper::ReadExportDescription(out, snippet.Root(), mContext, JuceVeloranLib::OwnInstrumentIndex);
        return out;
    }
    // An empty string means that nothing was thrown. The checks look for a piece of text in it and
    // so fail in that case.
    std::string Error(const std::string& children)
    {
        try
        {
            Read(children);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return {};
    }
    SamplesFolderFixture mFolder;
    ActionParsingContext mContext;
};

TEST_F(ExportDescriptionReading, Attributes)
{
    struct Case
    {
        const char* mAttributes;
        std::vector<std::string> mExt;
        std::vector<std::string> mFolders;
        bool mFull;
    };
    // An empty piece between two semicolons is kept, so "a;;b" gives three folders. The in-app
    // switch is read as a number: 2 turns it on, while 0 and a word such as "yes" leave it off.
    const std::vector<Case> cases = {
        {R"(ignore-export-ext=".wav;.aif")", {".wav", ".aif"}, {}, false},
        {R"(ignore-export-folders="a;;b" full-inapp-export="2")", {}, {"a", "", "b"}, true},
        {R"(full-inapp-export="0")", {}, {}, false},
        {R"(full-inapp-export="yes")", {}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        const auto out = Read(std::string("<samplesmanager ") + c.mAttributes + "/>");
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->mIgnoreExportExt, c.mExt);
        EXPECT_EQ(out->mIgnoreExportFolders, c.mFolders);
        EXPECT_EQ(out->mFullInAppExport, c.mFull);
        EXPECT_EQ(out->mSamplesFolder, mFolder.Samples());
    }
    EXPECT_FALSE(Read("<other/>").has_value());
}

TEST_F(ExportDescriptionReading, ChildrenAndTheirErrors)
{
    // The constant is replaced inside longer texts too, which turns "s_NUM" into "s_1". The
    // indexer's name is the exception and keeps "idx_NUM".
    mContext.mStringConstants["NUM"] = "1";
    const auto out = Read(R"(<samplesmanager><indexer param="idx_NUM" extension=".wav;.aiff"/>
        <sample param="s_NUM" processor_param="p_NUM"/><sample param="t" processor_param="q" export-subfolder="R_NUM"/>
        </samplesmanager>)");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->mIndexerParams, std::vector<std::string>{"idx_NUM"}); // taken as written
    EXPECT_EQ(out->mSampleParams, (std::vector<std::string>{"s_1", "t"}));
    EXPECT_EQ(out->mProcessorParams, (std::vector<std::string>{"p_1", "q"}));
    // A sample node without a subfolder still adds an empty text. Without it, "R_1" would move to
    // position 0 and be applied to the wrong sample.
    EXPECT_EQ(out->mExportSubfolders, (std::vector<std::string>{"", "R_1"}));
    EXPECT_EQ(out->mAcceptedExtensions, (std::vector<std::string>{".wav", ".aiff"}));

    struct Case
    {
        const char* mXml;
        const char* mMessage;
    };
    // Children with a missing attribute and unknown children are errors and not skipped. An
    // include without a file name fails as well, before any file is looked for.
    const Case cases[] = {
        {R"(<samplesmanager><indexer extension=".wav"/></samplesmanager>)",
         "[SAMPLES MANAGER] missing param id for indexer indexer"},
        {R"(<samplesmanager><sample param="s"/></samplesmanager>)",
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
        {R"(<samplesmanager><Sample/></samplesmanager>)", "[SAMPLES MANAGER] unknown tag name Sample"},
        {R"(<xmlfile_actions/>)", "Attribute (filename) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Error(c.mXml), HasSubstr(c.mMessage));
}

TEST_F(ExportDescriptionReading, IncludesAreFollowedUntilAnElementIsFound)
{
    const fs::path resources = mFolder.Root() / "resources";
    SamplesFolderFixture::WriteText(resources / "first.xml",
                                    R"(<rootnode><samplesmanager ignore-export-ext=".a"/></rootnode>)");
    // Never opened: it would fail to parse.
    SamplesFolderFixture::WriteText(resources / "second.xml", "<rootnode><broken");
    // Include names are relative to this folder, so the three files are found, or not found, here.
    mContext.mResourcesFolder = resources.string() + "/";
    // A missing include is passed over without an error. The first one that yields an element ends
    // the search, which is why the broken second file does no harm.
    auto out = Read(R"(<xmlfile_actions filename="missing.xml"/><xmlfile_actions filename="first.xml"/>
                       <xmlfile_actions filename="second.xml"/>)");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->mIgnoreExportExt, std::vector<std::string>{".a"});

    // Elements in the same file behave differently from includes: both are read, and the last one
    // replaces the first.
    out = Read(R"(<samplesmanager ignore-export-ext=".a"/><samplesmanager ignore-export-ext=".b"/>)");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->mIgnoreExportExt, std::vector<std::string>{".b"});

    std::optional<SampleExportDescription> fromFile;
    SamplesFolderFixture::WriteText(resources / "norootnode.xml", "<other/>");
    try
    {
        // Read directly and through an include, a file without a root node gives the same error.
        // Only an include that doesn't exist is ignored; one with the wrong content is reported.
        SampleExportHelper::ReadExportDescriptionFile(fromFile, (resources / "norootnode.xml").string(), mContext,
                                                      JuceVeloranLib::OwnInstrumentIndex);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("Node (rootnode) required not defined "));
    }
    EXPECT_FALSE(fromFile.has_value());
    EXPECT_THAT(Error(R"(<xmlfile_actions filename="norootnode.xml"/>)"),
                HasSubstr("Node (rootnode) required not defined "));

    // The file includes itself, so the reader needs a limit on nesting. Without one it would call
    // itself until the stack runs out.
    SamplesFolderFixture::WriteText(resources / "loop.xml",
                                    R"(<rootnode><xmlfile_actions filename="loop.xml"/></rootnode>)");
    EXPECT_THAT(Error(R"(<xmlfile_actions filename="loop.xml"/>)"), HasSubstr("nested too deep"));
}

// ---- Export and import -----------------------------------------------------

class SampleBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two sample parameters but one subfolder: "Recorded" belongs to s1, and s2 has no entry
        // at its position. The code under test must check the length of the list before it looks
        // up a subfolder.
        mDescription.mSampleParams = {"s1", "s2"};
        mDescription.mExportSubfolders = {"Recorded"};
        mDescription.mSamplesFolder = mFolder.Samples();
        mPreset.mId.mPackName = "MyPack";
    }
    // Stores the record in its saved text form under the parameter's name. Keys have to be among
    // mSampleParams for export and import to look at them.
    void Put(const std::string& key, const AudioSample& sample)
    {
        mPreset.mStringValues[key] = JuceVeloranLib::SaveAudioSample(sample);
    }
    AudioSample Get(const std::string& key) { return JuceVeloranLib::LoadAudioSample(mPreset.mStringValues[key]); }
    std::string Sample(const std::string& relative) { return mFolder.Samples() + "/" + relative; }

    SamplesFolderFixture mFolder;
    SampleExportDescription mDescription;
    JuceVeloranLib::PresetData mPreset;
};

TEST_F(SampleBundleTest, ExportListsFilesAndRewritesRecords)
{
    SamplesFolderFixture::WriteText(Sample("Factory/Dorer/x.wav"), "f");
    const std::string user = SamplesFolderFixture::WriteText(mFolder.Root() / "home" / "x.wav", "u");
    Put("s1", Record("Factory/Dorer/x.wav", 0, 0));
    Put("s2", Record(user, 0, -1));
    std::vector<SamplesManager::ExportedFile> files;
    SamplesManager::ExportPresetSamples(mPreset, files, mDescription, "", false);
    ASSERT_EQ(files.size(), 2u);
    // An exported file carries its source, its destination and, for a file below the samples
    // folder, that folder. Such a file keeps its relative path as destination. One from elsewhere
    // is put under "User" and the pack name, and its last field is empty.
    EXPECT_EQ(files[0],
              (SamplesManager::ExportedFile{Sample("Factory/Dorer/x.wav"), "Factory/Dorer/x.wav", mFolder.Samples()}));
    // Subfolder 1 is absent: only the pack name is placed under "User".
    EXPECT_EQ(files[1], (SamplesManager::ExportedFile{user, "User/MyPack/x.wav", ""}));
    // The record is rewritten to the place the file takes in the export. Left with the absolute
    // path, it would name a file that other machines don't have.
    EXPECT_EQ(Get("s2"), Record("User/MyPack/x.wav", 0, 0));

    // With the subfolder of position 0.
    Put("s1", Record(user, 0, -1));
    files.clear();
    SamplesManager::ExportPresetSamples(mPreset, files, mDescription, "", false);
    // The second record still holds the path written by the first export, where no file exists on
    // this disk. The test therefore asks for at least one file and looks at the first, not at the
    // count.
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].mDestination, "User/Recorded/MyPack/x.wav");
}

TEST_F(SampleBundleTest, ExportLeavesOutIgnoredAndNonSampleFiles)
{
    SamplesFolderFixture::WriteText(Sample("User/Drafts/k.wav"), "k");
    SamplesFolderFixture::WriteText(Sample("User/ok.wav"), "k");
    const std::string secret = SamplesFolderFixture::WriteText(mFolder.Root() / "home" / ".ssh" / "id_rsa", "key");
    const std::string link = (mFolder.Root() / "home" / "innocent.wav").string();
    // The link carries an accepted extension but leads to a file that is no sample, so judging by
    // the link's name alone would export the target.
    fs::create_symlink(secret, link);
    fs::create_directories(mFolder.Root() / "home" / "dir.wav");
    const std::string fifo = (mFolder.Root() / "home" / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    mDescription.mIgnoreExportFolders = {"Drafts"};
    struct Case
    {
        AudioSample mSample;
        bool mInApp;
        bool mFull;
        std::vector<std::string> mIgnoreExt;
        bool mListed;
    };
    // The two switches work together: the ignore lists are overruled when the export is in-app and
    // the description asks for full in-app export, as in the second and fifth cases. In-app alone
    // changes nothing, as the fourth shows. What follows them are records that name a wrong type,
    // a folder, a pipe, a device, a path outside or nothing, and none of these is listed.
    const std::vector<Case> cases = {
        {Record("User/Drafts/k.wav", 0, 0), false, false, {}, false},
        {Record("User/Drafts/k.wav", 0, 0), true, true, {}, true},
        {Record("User/ok.wav", 0, 0), false, false, {".wav"}, false},
        {Record("User/ok.wav", 0, 0), true, false, {".wav"}, false},
        {Record("User/ok.wav", 0, 0), true, true, {".wav"}, true},
        {Record("User/ok.wav", 0, 0), false, false, {}, true},
        {Record(secret, 0, -1), false, false, {}, false},
        {Record(link, 0, -1), false, false, {}, false},
        {Record((mFolder.Root() / "home" / "dir.wav").string(), 0, -1), false, false, {}, false},
        {Record(fifo, 0, -1), false, false, {}, false},
        {Record("/dev/zero", 0, -1), false, false, {}, false},
        {Record("../../../home/.ssh/id_rsa", 0, 0), false, false, {}, false},
        {Record("", 0, 0), false, false, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSample.GetPath());
        // Leaves s1 as the only record, so a case can list one file at most.
        mPreset.mStringValues.clear();
        Put("s1", c.mSample);
        mDescription.mFullInAppExport = c.mFull;
        mDescription.mIgnoreExportExt = c.mIgnoreExt;
        std::vector<SamplesManager::ExportedFile> files;
        SamplesManager::ExportPresetSamples(mPreset, files, mDescription, "", c.mInApp);
        EXPECT_EQ(files.size(), c.mListed ? 1u : 0u);
        if (!c.mListed)
        {
            // A file left out must keep its record as well: rewritten, it would point to a place
            // in the export where nothing was put.
            EXPECT_EQ(Get("s1"), c.mSample); // unchanged
        }
    }
}

TEST_F(SampleBundleTest, ImportPlacesDeduplicatesAndNumbers)
{
    struct Case
    {
        const char* mName;
        std::string mRecordPath;
        std::string mEntryPath;
        std::vector<std::pair<std::string, std::string>> mExisting; // relative path, content
        bool mFactory;
        std::string mExpectRecord;
        std::string mExpectWrite; // relative; empty: the entry is dropped
    };
    // Content decides what happens when the name is taken. With "OTHER" in x.wav the copy x_1.wav
    // is tried: if it is absent the sample goes there, if it holds "DATA" it is used as it is and
    // the entry is dropped, and if it holds "MORE" the search goes on to x_2.wav. The first folder
    // is "Factory" or "User" depending on the preset, and the pack folder becomes that of the
    // preset, so "User/Old" turns into "User/MyPack".
    const std::vector<Case> cases = {
        {"new user sample",
         "User/MyPack/x.wav",
         "User/MyPack/x.wav",
         {},
         false,
         "User/MyPack/x.wav",
         "User/MyPack/x.wav"},
        {"identical file in place",
         "User/MyPack/x.wav",
         "User/MyPack/x.wav",
         {{"User/MyPack/x.wav", "DATA"}},
         false,
         "User/MyPack/x.wav",
         ""},
        {"different file in place",
         "User/MyPack/x.wav",
         "User/MyPack/x.wav",
         {{"User/MyPack/x.wav", "OTHER"}},
         false,
         "User/MyPack/x_1.wav",
         "User/MyPack/x_1.wav"},
        {"numbered copy already there",
         "User/MyPack/x.wav",
         "User/MyPack/x.wav",
         {{"User/MyPack/x.wav", "OTHER"}, {"User/MyPack/x_1.wav", "DATA"}},
         false,
         "User/MyPack/x_1.wav",
         ""},
        {"first free number",
         "User/MyPack/x.wav",
         "User/MyPack/x.wav",
         {{"User/MyPack/x.wav", "OTHER"}, {"User/MyPack/x_1.wav", "MORE"}},
         false,
         "User/MyPack/x_2.wav",
         "User/MyPack/x_2.wav"},
        {"moved to the pack of this preset",
         "User/Old/x.wav",
         "User/Old/x.wav",
         {},
         false,
         "User/MyPack/x.wav",
         "User/MyPack/x.wav"},
        {"factory bank",
         "Factory/Dorer/x.wav",
         "Factory/Dorer/x.wav",
         {},
         true,
         "Factory/MyPack/x.wav",
         "Factory/MyPack/x.wav"},
        {"backslashes of another system",
         "User\\MyPack\\x.wav",
         "User/MyPack/x.wav",
         {},
         false,
         "User\\MyPack\\x.wav",
         "User/MyPack/x.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::error_code ignored;
        // Each case starts with an empty samples folder, or files from the case before would
        // change the numbering. The error code keeps a failed removal from throwing.
        fs::remove_all(mFolder.Samples(), ignored);
        fs::create_directories(mFolder.Samples());
        for (const auto& [path, content] : c.mExisting)
            SamplesFolderFixture::WriteText(Sample(path), content);
        mPreset.mStringValues.clear();
        mPreset.mId.mFactory = c.mFactory;
        Put("s1", Record(c.mRecordPath, 0, 0));
        std::vector<SamplesManager::ArchiveEntry> entries = {{c.mEntryPath, "DATA"}};
        // Without subfolders the destination is just the bank, the pack and the file name, as the
        // table expects.
        mDescription.mExportSubfolders = {};
        // Import works on the records and the entry list and leaves the disk alone: an entry to be
        // written gets its full destination as path, and one whose content is already there is
        // removed. WriteImportedEntries does the writing afterwards.
        SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
        EXPECT_EQ(Get("s1").GetPath(), c.mExpectRecord);
        EXPECT_EQ(Get("s1").mIndexer, 0);
        if (c.mExpectWrite.empty())
        {
            EXPECT_TRUE(entries.empty());
            // The file is already in place, so there is nothing to write.
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].mPath, Sample(c.mExpectWrite));
        // The result is the number of files written. The samples folder is passed along as the
        // boundary that no entry may leave.
        EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries(entries, mFolder.Samples(), nullptr), 1u);
        EXPECT_EQ(SamplesFolderFixture::ReadText(Sample(c.mExpectWrite)), "DATA");
        for (const auto& [path, content] : c.mExisting)
            EXPECT_EQ(SamplesFolderFixture::ReadText(Sample(path)), content); // nothing overwritten
    }
}

TEST_F(SampleBundleTest, ImportPlacesANewFileUnderTheExportSubfolder)
{
    Put("s1", Record("User/MyPack/x.wav", 0, 0));
    std::vector<SamplesManager::ArchiveEntry> entries = {{"User/MyPack/x.wav", "DATA"}};
    SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
    // The record must get the same new place as the entry. The archive path has no "Recorded" in
    // it; the subfolder comes from the description of the importing side, by the position of s1.
    EXPECT_EQ(Get("s1"), Record("User/Recorded/MyPack/x.wav", 0, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mPath, Sample("User/Recorded/MyPack/x.wav"));
}

TEST_F(SampleBundleTest, ImportRefusesNamesThatLeaveTheSamplesFolder)
{
    const fs::path outside = mFolder.Root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(Sample("User"));
    // A path through this link looks as if it lay below the samples folder, yet it ends outside.
    // Comparing path texts wouldn't notice; the links have to be followed.
    fs::create_directory_symlink(outside, Sample("User/Link"));
    struct Case
    {
        std::string mPath;
        std::string mPack;
    };
    // The name can leave through the record's path, through the preset's pack name or through the
    // link. A pack name with a slash is among the cases too, since it would add a folder level of
    // its own.
    const std::vector<Case> cases = {
        {"../../../outside/x.wav", "MyPack"},   {"/tmp/x.wav", "MyPack"},  {"User/../../x.wav", "MyPack"},
        {"User/Old/x.wav", "../../../outside"}, {"User/Old/x.wav", "a/b"}, {"User/Link/x.wav", "MyPack"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPath + " in " + c.mPack);
        mPreset.mStringValues.clear();
        mPreset.mId.mPackName = c.mPack;
        mDescription.mExportSubfolders = {};
        const AudioSample before = Record(c.mPath, 0, 0);
        Put("s1", before);
        std::vector<SamplesManager::ArchiveEntry> entries = {{c.mPath, "DATA"}};
        SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
        // Import may drop an entry or give it a destination inside the folder, and both are
        // accepted. What remains must lie below the samples folder, hold no "..", and be accepted
        // by the writer in full.
        for (const auto& entry : entries)
        {
            EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries(entries, mFolder.Samples(), nullptr), entries.size());
            // A search with rfind that may only start at 0 tests for a prefix. The slash at the
            // end keeps a neighbouring folder whose name merely begins the same from matching.
            EXPECT_EQ(entry.mPath.rfind(mFolder.Samples() + "/", 0), 0u) << entry.mPath;
            EXPECT_EQ(entry.mPath.find(".."), std::string::npos);
        }
    }
    EXPECT_TRUE(fs::is_empty(outside));
    // The writer refuses on its own too.
    std::vector<std::string> errors;
    // Called with full paths that never went through the import, one plainly outside and one
    // through the link. Each refusal adds one error text and leaves the count of written files at
    // 0.
    EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries(
                  {{(outside / "x.wav").string(), "D"}, {Sample("User/Link/y.wav"), "D"}}, mFolder.Samples(), &errors),
              0u);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(SampleBundleTest, ImportOfASampleMissingFromTheArchiveLeavesTheRecord)
{
    Put("s1", Record("User/MyPack/missing.wav", 0, 0));
    std::vector<SamplesManager::ArchiveEntry> entries = {{"User/MyPack/other.wav", "DATA"}};
    SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
    EXPECT_EQ(Get("s1"), Record("User/MyPack/missing.wav", 0, 0));
    // An entry that no record asks for stays in the list with its archive path, so a caller can
    // tell it from one that was given a destination.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mPath, "User/MyPack/other.wav");
}

TEST_F(SampleBundleTest, ImportNumbersPastAFolderInTheWay)
{
    mDescription.mExportSubfolders = {};
    // A folder has the very name the sample needs. It can be neither compared with the sample nor
    // overwritten, so the numbering goes on as for a file with other content.
    fs::create_directories(Sample("User/MyPack/x.wav"));
    Put("s1", Record("User/MyPack/x.wav", 0, 0));
    std::vector<SamplesManager::ArchiveEntry> entries = {{"User/MyPack/x.wav", "DATA"}};
    SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
    EXPECT_EQ(Get("s1"), Record("User/MyPack/x_1.wav", 0, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mPath, Sample("User/MyPack/x_1.wav"));
}

TEST_F(SampleBundleTest, ImportWithoutSamplesFolderWritesNothing)
{
    mDescription.mSamplesFolder.clear();
    Put("s1", Record("User/MyPack/x.wav", 0, 0));
    std::vector<SamplesManager::ArchiveEntry> entries = {{"User/MyPack/x.wav", "DATA"}};
    SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
    // With no folder to place them in, the entries are removed, so a caller that hands the list on
    // to the writer writes nothing. The record stays as it was.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(Get("s1"), Record("User/MyPack/x.wav", 0, 0));
}

// A carried sample is compared with the files in its way as it is, never
// copied for it: a large one costs no multiple of its size.
TEST_F(SampleBundleTest, ImportComparesALargeSampleWithoutCopyingIt)
{
    constexpr std::size_t kSize = 4u << 20;
    const std::string data(kSize, 'd');
    // Same size, with a difference in the last byte alone, so neither the size nor the beginning
    // of the file can settle the comparison: the whole content has to be read.
    std::string other = data;
    other.back() = 'o';
    SamplesFolderFixture::WriteText(Sample("User/MyPack/x.wav"), other);
    SamplesFolderFixture::WriteText(Sample("User/MyPack/x_1.wav"), data);
    Put("s1", Record("User/MyPack/x.wav", 0, 0));
    std::vector<SamplesManager::ArchiveEntry> entries = {{"User/MyPack/x.wav", data}};
    mDescription.mExportSubfolders = {};
    // Counting starts after the data and the entry list were built, since both hold copies of the
    // sample that would count against the limit.
    Veloran::Testing::ScopedAllocationCount count;
    SamplesManager::ImportSamplesFromArchive(mPreset, entries, mDescription, "", false);
    // Stopped before the checks, because reading the file back below allocates its full size.
    count.Stop();
    // The limit is a quarter of 4 MiB, so 1 MiB. A single copy of the sample would go over it four
    // times, while small buffers for reading blocks stay well below.
    EXPECT_LT(Veloran::Testing::CountedAllocationBytes(), static_cast<long long>(kSize / 4));
    // x.wav differs and x_1.wav is identical, so the entry is dropped and the record moves to the
    // numbered file.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(Get("s1").GetPath(), "User/MyPack/x_1.wav");
    EXPECT_EQ(SamplesFolderFixture::ReadText(Sample("User/MyPack/x.wav")), other);
}

// A later edition keeps its samples apart from the first one's.
TEST(SampleFileHelpers, TheSamplesFolderIsNamedWithTheEdition)
{
    EXPECT_EQ(SamplesProductName(60), "Ondine V");
    EXPECT_EQ(SamplesProductName(JuceVeloranLib::OwnInstrumentIndex),
              JuceVeloranLib::GetInstrumentName(JuceVeloranLib::OwnInstrumentIndex, true));
}

TEST(SampleFileHelpers, NumberedPathsAndDigests)
{
    EXPECT_EQ(MakeNumberedPath("Kick.wav", 2).generic_string(), "Kick_2.wav");
    EXPECT_EQ(MakeNumberedPath("a/b/Kick", 1).generic_string(), "a/b/Kick_1");
    // The number goes before the last extension, so "x.y.wav" becomes "x.y_12.wav", and it goes to
    // the end of a name without one. Dots and folders further to the left stay as they are.
    EXPECT_EQ(MakeNumberedPath("/s/User/x.y.wav", 12).generic_string(), "/s/User/x.y_12.wav");
    std::istringstream empty("");
    // The digests of the empty text and of "abc" are well-known MD5 test values, so they check the
    // algorithm itself and the lower-case hex form.
    EXPECT_EQ(ComputeStreamMD5(empty), "d41d8cd98f00b204e9800998ecf8427e");
    std::istringstream abc("abc");
    EXPECT_EQ(ComputeStreamMD5(abc), "900150983cd24fb0d6963f7d28e17f72");
    // More than one block.
    std::istringstream large(std::string(20000, 'a'));
    // A second stream is needed because computing a digest reads the first one to its end.
    std::istringstream largeAgain(std::string(20000, 'a'));
    EXPECT_EQ(ComputeStreamMD5(large), ComputeStreamMD5(largeAgain));
}

// A file counts as already in place only when its size and its digest both
// match the bytes offered; a missing file never matches.
TEST(SampleFileHelpers, SameFileContentComparesSizeAndDigest)
{
    SamplesFolderFixture folder;
    const std::string twoBlocks(20000, 'a');
    std::string twoBlocksChanged = twoBlocks;
    // The last of 20000 bytes, so the difference lies beyond the first block and is missed if
    // reading stops early.
    twoBlocksChanged[19999] = 'b';
    const std::filesystem::path file = folder.Root() / "in-place.wav";
    SamplesFolderFixture::WriteText(file, twoBlocks);
    struct Case
    {
        const char* what;
        std::string offered;
        std::uintmax_t size;
        bool expected;
    };
    // The size is handed over apart from the stream. In the last case the bytes are identical and
    // the wrong size alone makes the answer false.
    const Case cases[] = {
        {"identical bytes", twoBlocks, twoBlocks.size(), true},
        {"same size, last byte differs", twoBlocksChanged, twoBlocksChanged.size(), false},
        {"shorter", twoBlocks.substr(1), twoBlocks.size() - 1, false},
        {"size given differs from the file's", twoBlocks, twoBlocks.size() + 1, false},
    };
    for (const Case& c : cases)
    {
        // A fresh stream for each case, as the comparison may have read the one before to its end.
        std::istringstream stream(c.offered);
        EXPECT_EQ(IsSameFileContent(file.string(), stream, c.size), c.expected) << c.what;
    }
    std::istringstream empty("");
    // Size 0 and an empty stream are just what a missing file could be mistaken for. An existing
    // empty file, checked below, does match the same input, so existence has to be tested on its
    // own.
    EXPECT_FALSE(IsSameFileContent((folder.Root() / "missing.wav").string(), empty, 0));
    const std::filesystem::path emptyFile = folder.Root() / "empty.wav";
    SamplesFolderFixture::WriteText(emptyFile, "");
    std::istringstream emptyAgain("");
    EXPECT_TRUE(IsSameFileContent(emptyFile.string(), emptyAgain, 0));
}
} // namespace
} // namespace Veloran::WrapperLib::Testing
