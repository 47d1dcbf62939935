/*
 * Checks the saved form of the audio sample record, the result texts, the listener calls of
 * ISamplesManager and the search for a product's samples folder. The record tests build their
 * input and expected bytes by hand from kHeader and RecordBytes, so saving and loading are held to
 * a fixed layout and not just to each other. The listener tests destroy or replace a FakeManager
 * and look at the manager pointers its listeners noted down. The folder tests run on a temporary
 * tree that the fixture builds before a test and removes after it.
 */
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using Veloran::JuceVeloranLib::GetSampleResultText;
using Veloran::JuceVeloranLib::ISamplesManager;
using Veloran::JuceVeloranLib::LoadAudioSample;
using Veloran::JuceVeloranLib::ResolveSamplesFolder;
using Veloran::JuceVeloranLib::SaveAudioSample;
using AudioSample = ISamplesManager::AudioSample;
namespace fs = boost::filesystem;

namespace
{
// Takes ints so that values above 127, such as 0xFF, can be written in a braced list without a
// narrowing error where char is signed. Zero bytes are kept, as the string grows by push_back and
// not from a C string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Numbers are stored as a size byte followed by that many bytes: 0x01 0x16 is a one-byte 22, the
// length of the signature text. With the three bytes at the end the header is 2 + 22 + 3 = 27
// bytes long.
const std::string kHeader = Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x00});

// Header, class information (not tracked, version 0), 256 path bytes, length, indexer, node.
std::string RecordBytes(const std::string& path, const std::string& tail)
{
    // The path field has a fixed width of 256 bytes, so a short text is filled up with zeros.
    // Zeros inside the given path stay where they are, which the tests with junk after the text
    // rely on.
    std::string padded = path;
    padded.resize(256, '\0');
    return kHeader + Bytes({0x00, 0x00}) + padded + tail;
}

// An empty record has -1 and not 0 in both numbers, because 0 is a valid value that other tests
// store. The whole 256-byte field is compared, so a single byte left behind fails the check.
void ExpectEmpty(const AudioSample& sample)
{
    EXPECT_EQ(sample.mPathLength, 0u);
    EXPECT_EQ(sample.mIndexer, -1);
    EXPECT_EQ(sample.mFolderNode, -1);
    EXPECT_EQ(std::string(sample.mPath, sizeof(sample.mPath)), std::string(256, '\0'));
}
} // namespace

TEST(AudioSampleRecord, DefaultAndFromText)
{
    ExpectEmpty(AudioSample());
    ExpectEmpty(AudioSample(""));

    AudioSample sample("Drums/kick.wav");
    // Six characters for the folder with its slash and eight for the file name make 14; the
    // terminating zero is not counted.
    EXPECT_EQ(sample.mPathLength, 14u);
    EXPECT_EQ(sample.GetPath(), "Drums/kick.wav");
    EXPECT_EQ(sample.mIndexer, -1);
    EXPECT_EQ(sample.mFolderNode, -1);

    // Setting a new text clears what the previous one left behind.
    sample.mIndexer = 2;
    // The indexer was set to 2 just before, so finding -1 afterwards shows that SetPath resets the
    // numbers as well as the text.
    sample.SetPath("a");
    // The length 3 is passed because the literal holds zeros. The two zeros after the "a" show
    // that the former text was wiped and not merely cut short by a terminator.
    EXPECT_EQ(std::string(sample.mPath, 3), std::string("a\0\0", 3));
    EXPECT_EQ(sample.mIndexer, -1);
}

TEST(AudioSampleRecord, LongTextIsCutAt255AndRoundTrips)
{
    const std::string text(300, 'x');
    AudioSample sample(text);
    // The field has 256 bytes and the last one is kept for the terminating zero, so 255 of the 300
    // characters remain and the stored length follows the cut text.
    EXPECT_EQ(sample.mPathLength, 255u);
    EXPECT_EQ(std::string(sample.mPath, 255), text.substr(0, 255));
    EXPECT_EQ(sample.mPath[255], '\0');

    const std::string bytes = SaveAudioSample(sample);
    const AudioSample back = LoadAudioSample(bytes);
    EXPECT_EQ(back, sample);
    // Saving the loaded record again must give the same bytes, which also covers parts of the
    // record that operator== might not look at.
    EXPECT_EQ(SaveAudioSample(back), bytes);
}

TEST(AudioSampleRecord, GoldenBytes)
{
    // -1 is a negative size byte followed by the magnitude.
    EXPECT_EQ(SaveAudioSample(AudioSample()), RecordBytes("", Bytes({0x00, 0xFF, 0x01, 0xFF, 0x01})));
    // 27 header bytes, 2 for the class information, 256 for the path and 5 for the numbers: one
    // for the length 0 and two for each -1.
    EXPECT_EQ(SaveAudioSample(AudioSample()).size(), 290u);

    AudioSample sample("User/a.wav");
    sample.mIndexer = 0;
    sample.mFolderNode = 300;
    // The path length 10 is 0x01 0x0A. The indexer 0 is a lone zero size byte with no magnitude.
    // The node 300 is 0x012C, stored as size 2 with the low byte first: 0x2C, 0x01.
    EXPECT_EQ(SaveAudioSample(sample), RecordBytes("User/a.wav", Bytes({0x01, 0x0A, 0x00, 0x02, 0x2C, 0x01})));

    // The output form replaces what the text held.
    std::string out = "previous";
    SaveAudioSample(AudioSample(), out);
    EXPECT_EQ(out, SaveAudioSample(AudioSample()));
}

TEST(AudioSampleRecord, LoadsKnownRecords)
{
    // These are the bytes that GoldenBytes expects from saving, loaded here without calling the
    // saver, so an error made alike in both directions can't hide.
    const AudioSample sample = LoadAudioSample(RecordBytes("User/a.wav", Bytes({0x01, 0x0A, 0x00, 0x02, 0x2C, 0x01})));
    EXPECT_EQ(sample.GetPath(), "User/a.wav");
    EXPECT_EQ(sample.mIndexer, 0);
    EXPECT_EQ(sample.mFolderNode, 300);

    // The temporary string lives until the end of the full expression, so the pointer taken from
    // it is still valid during the load.
    const AudioSample fromBlock = LoadAudioSample(SaveAudioSample(AudioSample()).data(), 290);
    ExpectEmpty(fromBlock);
}

TEST(AudioSampleRecord, EmptyOrZeroLedBytesGiveTheEmptyRecord)
{
    ExpectEmpty(LoadAudioSample(std::string()));
    ExpectEmpty(LoadAudioSample(std::string(1, '\0')));
    // The count covers the zero and the seven letters after it. Without it the string would end at
    // the zero and this would repeat the first check.
    ExpectEmpty(LoadAudioSample(std::string("\0garbage", 8)));
    // A null block gives the empty record even when a size other than zero comes with it.
    ExpectEmpty(LoadAudioSample(nullptr, 5));
}

// Loading reports a failure through the record itself: fields read before the bad spot keep their
// values and the later ones stay empty. Callers therefore get a partial record and not an
// exception.
TEST(AudioSampleRecord, UnreadableBytesKeepWhatWasNotRead)
{
    // Header and half of the path bytes: the path part is there, the rest is empty.
    std::string truncated = RecordBytes(std::string(200, 'p'), "").substr(0, kHeader.size() + 2 + 128);
    // The path has 200 letters and the cut comes after 128, so the data ends in the middle of the
    // text. The length is still 0 because it is stored behind the path field.
    AudioSample sample = LoadAudioSample(truncated);
    EXPECT_EQ(std::string(sample.mPath, 128), std::string(128, 'p'));
    EXPECT_EQ(sample.mPath[128], '\0');
    EXPECT_EQ(sample.mPathLength, 0u);
    EXPECT_EQ(sample.mIndexer, -1);
    EXPECT_EQ(sample.mFolderNode, -1);

    struct Case
    {
        const char* name;
        std::string bytes;
        std::uint64_t length; // what was read before the failure
        std::int32_t indexer;
    };
    // The tails are read in the order length, indexer, node. For "node missing" 0x01 0x01 is
    // length 1 and 0x01 0x07 is indexer 7, after which the bytes end. A size byte of 9 is too wide
    // for the length and 5 is too wide for the indexer. The "class version 1" bytes have a
    // complete path and tail, so its length of 0 shows that the version is refused before the
    // fields are read.
    const std::vector<Case> cases = {
        {"not an archive", "hello world", 0, -1},
        {"wrong signature", Bytes({0x01, 0x16}) + "serialization::archivX" + Bytes({0x01, 0x0A, 0x00}), 0, -1},
        {"newer library version", Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0B, 0x00}), 0, -1},
        {"huge signature length", Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 0, -1},
        {"class version 1",
         kHeader + Bytes({0x00, 0x01}) + "abc" + std::string(253, '\0') + Bytes({0x01, 0x03, 0x00, 0x00}), 0, -1},
        {"path length wider than 8 bytes", RecordBytes("a", Bytes({0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0})), 0, -1},
        {"indexer wider than 4 bytes", RecordBytes("a", Bytes({0x01, 0x01, 0x05, 1, 0, 0, 0, 0})), 1, -1},
        {"node missing", RecordBytes("a", Bytes({0x01, 0x01, 0x01, 0x07})), 1, 7},
        {"length byte -128", RecordBytes("a", Bytes({0x80})), 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AudioSample bad = LoadAudioSample(c.bytes);
        EXPECT_EQ(bad.mPathLength, c.length);
        EXPECT_EQ(bad.mIndexer, c.indexer);
        // None of the cases gets as far as a readable node, so the node keeps its empty value
        // throughout.
        EXPECT_EQ(bad.mFolderNode, -1);
    }
}

// The path bytes decide and the stored length does not: after loading, the length is that of the
// text up to its first zero, at most 255, and the rest of the field is zero.
TEST(AudioSampleRecord, StoredLengthAndPaddingAreRepaired)
{
    struct Case
    {
        const char* name;
        std::string path;
        std::string tail;
        std::string expectedPath;
    };
    // Built with an explicit size of 5, since the text would otherwise end at its inner zero and
    // the junk behind it would be lost.
    std::string junkAfterText = std::string("ab\0zz", 5);
    // The stored lengths are 300 for a text of 3, 2 for a text of 6, 256 for a field without a
    // zero, and 2 for a text with junk behind it. The first three are replaced by 3, 6 and 255.
    const std::vector<Case> cases = {
        {"length above 255", "abc", Bytes({0x02, 0x2C, 0x01, 0x00, 0x00}), "abc"},
        {"length below the text", "abcdef", Bytes({0x01, 0x02, 0x00, 0x00}), "abcdef"},
        {"no terminating zero", std::string(256, 'q'), Bytes({0x02, 0x00, 0x01, 0x00, 0x00}), std::string(255, 'q')},
        {"bytes after the text", junkAfterText, Bytes({0x01, 0x02, 0x00, 0x00}), "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AudioSample sample = LoadAudioSample(RecordBytes(c.path, c.tail));
        EXPECT_EQ(sample.GetPath(), c.expectedPath);
        EXPECT_EQ(sample.mPathLength, c.expectedPath.size());
        std::string expectedField = c.expectedPath;
        expectedField.resize(256, '\0');
        // Comparing the full field shows that the "zz" behind the zero is cleared too; GetPath
        // alone would not reveal it.
        EXPECT_EQ(std::string(sample.mPath, 256), expectedField);
        EXPECT_EQ(sample.mIndexer, 0);
        EXPECT_EQ(sample.mFolderNode, 0);
    }
}

TEST(GetSampleResultText, AllCodes)
{
    // Codes 0 to 10 have a text. The last three entries check both sides of that range, where the
    // answer is an empty string and not a failure.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Success"},
        {1, "Internal error"},
        {2, "Indexer not found"},
        {3, "Path not found in indexer"},
        {4, "Path doesn't exist on filesystem"},
        {5, "Invalid folder path format"},
        {6, "File not found on filesystem"},
        {7, "Invalid filename format"},
        {8, "Invalid node dependency"},
        {9, "Empty sample"},
        {10, "Path to sample file is too long"},
        {11, ""},
        {-1, ""},
        {1000, ""},
    };
    for (const auto& [code, text] : cases)
    {
        EXPECT_EQ(GetSampleResultText(code), text) << code;
    }
    // Ties the enumerator to its text, so renumbering the enum without moving the texts is
    // noticed.
    EXPECT_EQ(GetSampleResultText(ISamplesManager::kPathTooLong), "Path to sample file is too long");
}

namespace
{
// Supplies just enough overrides to make the class concrete. The listener handling under test is
// inherited, and ListenerCount reads the inherited list directly.
class FakeManager : public ISamplesManager
{
public:
    bool AddIndexerFolder(int, const std::string&, int&, int) override { return false; }
    bool FindIndexedFolder(const std::string&, std::string&, std::string&, int&) override { return false; }
    Result ResolveSamplePath(const AudioSample&, std::string&) override { return kInternalError; }
    bool SetIndexerFolder(int, int, const std::string&, int) override { return false; }
    Result ApplySample(const AudioSample&, ParamIdType, bool, std::string&) override { return kInternalError; }
    Result LoadSample(const std::string&, ParamIdType, bool) override { return kInternalError; }
    Result SetSamplePathParameter(const std::string&, ParamIdType) override { return kInternalError; }
    std::string GetSamplesFolder() override { return {}; }
    AudioSample GetSample(ParamIdType) override { return {}; }
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

    std::size_t ListenerCount() const { return mListeners.size(); }

private:
    std::vector<ParamIdType> mIds;
    std::vector<std::string> mExtensions{".wav"};
};

// Notes who was destroyed and then changes the listener list from inside the notification, so the
// code that walks the list has to cope with entries vanishing during the walk.
class RecordingListener : public ISamplesManager::IListener
{
public:
    void SampleChanged(ISamplesManager::ParamIdType, int, const std::string&) override {}
    void SamplesManagerDestroyed(ISamplesManager* manager) override
    {
        // FakeManager has no destructor of its own, so this call arrives during the destruction of
        // its base part, when the fake's own members are already gone. Just the inherited list may
        // be used at that point.
        mDestroyed.push_back(manager);
        if (mOther != nullptr)
            manager->RemoveListener(mOther);
        manager->RemoveListener(this);
    }
    void SamplesManagerReplaced(ISamplesManager*) override {}

    std::vector<ISamplesManager*> mDestroyed;
    IListener* mOther = nullptr;
};
} // namespace

TEST(SamplesManagerListeners, RegisteringTwiceAndRemovingOnceLeavesItUnregistered)
{
    FakeManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    // The second registration of the same pointer adds no entry, which is why a single removal is
    // enough below.
    manager.AddListener(&listener);
    EXPECT_EQ(manager.ListenerCount(), 1u);
    manager.RemoveListener(&listener);
    EXPECT_EQ(manager.ListenerCount(), 0u);
    // Removing a listener that is not registered and adding a null one both leave the list as it
    // is.
    manager.RemoveListener(&listener);
    manager.AddListener(nullptr);
    EXPECT_EQ(manager.ListenerCount(), 0u);
}

TEST(SamplesManagerListeners, DestructionTellsEveryListenerOnce)
{
    // Declared outside the inner block so that the listeners outlive the manager and can be read
    // after its destruction.
    RecordingListener a;
    RecordingListener b;
    ISamplesManager* address = nullptr;
    {
        FakeManager manager;
        address = &manager;
        manager.AddListener(&a);
        manager.AddListener(&b);
    }
    // ASSERT stops the test here if nothing was recorded, as the index 0 used below would then be
    // out of range.
    ASSERT_EQ(a.mDestroyed.size(), 1u);
    ASSERT_EQ(b.mDestroyed.size(), 1u);
    EXPECT_EQ(a.mDestroyed[0], address);
}

namespace
{
// Follows a replacement as a sample view does.
class FollowingListener : public ISamplesManager::IListener
{
public:
    void SampleChanged(ISamplesManager::ParamIdType, int, const std::string&) override {}
    void SamplesManagerDestroyed(ISamplesManager* manager) override { mForgotten.push_back(manager); }
    void SamplesManagerReplaced(ISamplesManager* manager) override
    {
        mReplacedBy.push_back(manager);
        // Registers with the successor from inside the callback, so the successor's list can grow
        // while the former manager is still handing over.
        manager->AddListener(this);
    }

    std::vector<ISamplesManager*> mReplacedBy;
    std::vector<ISamplesManager*> mForgotten;
};
} // namespace

TEST(SamplesManagerListeners, HandOverMovesEveryListenerToTheSuccessor)
{
    FollowingListener a;
    FollowingListener b;
    // Declared after the listeners, so it is destroyed before them and can't be left with pointers
    // to dead ones.
    FakeManager successor;
    {
        FakeManager live;
        live.AddListener(&a);
        live.AddListener(&b);
        // Both callbacks come from this call, while the former manager is still alive: one names
        // the successor as the replacement, the other names the manager to forget.
        live.HandListenersTo(successor);
        EXPECT_EQ(live.ListenerCount(), 0u);
        EXPECT_EQ(successor.ListenerCount(), 2u);
        for (const FollowingListener* listener : {&a, &b})
        {
            EXPECT_EQ(listener->mReplacedBy, std::vector<ISamplesManager*>{&successor});
            EXPECT_EQ(listener->mForgotten, std::vector<ISamplesManager*>{&live});
        }
        // A manager handed to itself keeps its listeners.
        successor.HandListenersTo(successor);
        EXPECT_EQ(successor.ListenerCount(), 2u);
    }
    // The former manager's end tells nobody again.
    EXPECT_EQ(a.mForgotten.size(), 1u);
    EXPECT_EQ(b.mForgotten.size(), 1u);
    // With its list emptied, the successor's own destruction has no listener left to tell.
    successor.RemoveListener(&a);
    successor.RemoveListener(&b);
}

TEST(SamplesManagerListeners, ListenerRemovingAnotherDuringDestruction)
{
    // Whichever of the two comes first removes the other, which is then not called.
    RecordingListener a;
    RecordingListener b;
    a.mOther = &b;
    b.mOther = &a;
    {
        FakeManager manager;
        manager.AddListener(&a);
        manager.AddListener(&b);
    }
    // If a is called first it removes b and then itself, giving 1 + 0; the other order gives 0 +
    // 1. A sum of 2 would mean that a removed listener was still called.
    EXPECT_EQ(a.mDestroyed.size() + b.mDestroyed.size(), 1u);
}

namespace
{
// Gives each test its own tree with a program-data folder and an installation folder, and leaves
// both without samples. A test creates the candidates it needs.
class SamplesFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "samplesfolderXXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs the string's writable
        // buffer, and the pattern holds the real folder afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        mProgramData = mRoot / "programdata";
        // Three folders up from the plug-in binary is the bundle folder.
        mInstall = mRoot / "install" / "Plugin.vst3";
        mBinary = (mInstall / "Contents" / "x86_64-linux" / "plugin.so").string();
        fs::create_directories(mProgramData);
        // The folders above the binary are created but not the binary itself, so the resolver
        // works from its path alone.
        fs::create_directories(fs::path(mBinary).parent_path());
    }
    void TearDown() override
    {
        boost::system::error_code error;
        // A test may have taken away the rights to this folder, and its content could then not be
        // removed. The error-code forms keep a missing folder from throwing here.
        fs::permissions(mProgramData / "Veloran" / "Samples" / "Synth", fs::perms::owner_all, error);
        fs::remove_all(mRoot, error);
    }
    static void Touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        // One byte is written so that the file is not empty. The temporary stream closes at the
        // end of the statement, before the resolver looks.
        std::ofstream(file.string()) << "x";
    }

    fs::path mRoot;
    fs::path mProgramData;
    fs::path mInstall;
    std::string mBinary;
};
} // namespace

TEST_F(SamplesFolderTest, ProgramDataCandidateWithContent)
{
    Touch(mProgramData / "Veloran" / "Samples" / "Synth" / "a.wav");
    const std::string expected = (mProgramData / "Veloran" / "Samples" / "Synth").string();
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), expected);
    // A trailing separator on the program-data folder gives the same text.
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string() + "/", mBinary), expected);
    // An empty name gives the samples root without a trailing separator.
    EXPECT_EQ(ResolveSamplesFolder("", mProgramData.string(), mBinary),
              (mProgramData / "Veloran" / "Samples").string());
}

TEST_F(SamplesFolderTest, SecondCandidateBesideTheInstallation)
{
    // The second candidate is data/sample/<name> below the bundle folder. It is left empty here
    // and still wins over a first candidate that is missing or empty.
    const fs::path second = mInstall / "data" / "sample" / "Synth";
    fs::create_directories(second);
    // First candidate missing.
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), second.string());
    // First candidate present but empty: the second one wins when it exists.
    fs::create_directories(mProgramData / "Veloran" / "Samples" / "Synth");
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), second.string());
    // No program-data folder known at all.
    EXPECT_EQ(ResolveSamplesFolder("Synth", "", mBinary), second.string());
}

TEST_F(SamplesFolderTest, EmptyFirstCandidateIsKeptWhenTheSecondIsMissing)
{
    const fs::path first = mProgramData / "Veloran" / "Samples" / "Synth";
    fs::create_directories(first);
    // An existing but empty first candidate is the last resort: it is returned once the second
    // candidate turns out not to exist.
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), first.string());
    // An empty file is no better than an empty folder, but still exists.
    fs::remove(first);
    // Opening and closing the stream without writing leaves a file of zero bytes where the folder
    // was.
    std::ofstream(first.string()).close();
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), first.string());
}

TEST_F(SamplesFolderTest, FolderWithoutPermissionsFallsBack)
{
    const fs::path first = mProgramData / "Veloran" / "Samples" / "Synth";
    Touch(first / "a.wav");
    const fs::path second = mInstall / "data" / "sample" / "Synth";
    fs::create_directories(second);
    // The first folder holds a file and would win, so the rights taken away here are what sends
    // the search to the second candidate.
    fs::permissions(first, fs::perms::no_perms);
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), second.string());
}

TEST_F(SamplesFolderTest, NothingFoundOrUnsafeName)
{
    EXPECT_EQ(ResolveSamplesFolder("Synth", mProgramData.string(), mBinary), "");
    EXPECT_EQ(ResolveSamplesFolder("Synth", "", ""), "");
    // A binary path with too few folders has no second candidate (never "/data/sample").
    EXPECT_EQ(ResolveSamplesFolder("Synth", "", "plugin.so"), "");

    // These two files give "..", "." and "../Samples" existing folders with content to point at,
    // so the empty answers below come from refusing the name and not from finding nothing.
    Touch(mProgramData / "Veloran" / "Samples" / "a.wav");
    Touch(mProgramData / "Veloran" / "x.wav");
    for (const char* name : {"..", ".", "../Samples", "a/b", "a\\b"})
        EXPECT_EQ(ResolveSamplesFolder(name, mProgramData.string(), mBinary), "") << name;
}

// The one-argument form takes its folders from the running system, so the result differs between
// machines and only the absence of an exception is checked.
TEST(SamplesFolder, SystemFormDoesNotThrow)
{
    EXPECT_NO_THROW(ResolveSamplesFolder("NoSuchProductForTests"));
}
