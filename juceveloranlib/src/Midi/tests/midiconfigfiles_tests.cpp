/*
 * Exercises editing, learning, saving and loading of MIDI configurations, from single assignments
 * up to a run with a second thread. The file tests write small XML bodies into a folder of their
 * own, load them into a fresh manager and read the result back through its configurations, since a
 * load can succeed while dropping single lines. Ranges are given as floats from 0 to 1 but stored
 * as whole steps, 127 for a controller and 16383 for an RPN, so many expected numbers below are
 * rounded. A failed load may still have stored configurations, which several tests count on.
 */
#include "basictools/CException.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiConfigFiles.h"
#include "juceveloranlib/src/Midi/tests/AssignmentCalls.h"
#include "juceveloranlib/src/Midi/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Veloran::JuceVeloranLib;
using Veloran::Inside;

namespace
{
// Gives a test its own folder, named after the process id and the test, so that test processes
// running side by side don't touch each other's files.
class MidiConfigFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder =
            std::filesystem::temp_directory_path() / ("midiconfigfiles_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name; its files would otherwise
        // show up in this test.
        std::filesystem::remove_all(mFolder);
        // Also creates mFolder itself. The subfolder is there for the include test.
        std::filesystem::create_directories(mFolder / "sub");
    }
    void TearDown() override
    {
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // Wraps the body in the XML declaration and the root node, so callers pass only what goes
    // inside. The body is not checked and may be broken on purpose. The stream is closed on
    // return, so the file is complete when the caller gets its path. An existing file of that name
    // is overwritten.
    std::string Write(const std::string& name, const std::string& body) const
    {
        const std::filesystem::path path = mFolder / name;
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" << body << "</rootnode>\n";
        return path.string();
    }
    std::string Path(const std::string& name) const { return (mFolder / name).string(); }
    // Returns an empty text when the file can't be opened, so a search for absent text would also
    // pass on a missing file.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path mFolder;
};

// A user configuration with one of everything a file can hold.
void FillRichConfig(MidiAssignmentConfig& config)
{
    config.AssignCC(7, 0, 100, false);
    // Stored in steps of 127: 0.25 gives 31.75, kept as 32, and 0.75 gives 95.25, kept as 95.
    config.SetRange(7, 0, 0.25f, 0.75f);
    config.SetTakeoverMode(7, 0, kTakeoverScale);
    config.AssignCC(1, 3, 101, false);
    config.SetRelative(1, 3, true);
    config.SetTakeoverMode(1, 3, kTakeoverHook);
    // Controller 128 lies above the 0 to 127 of plain MIDI controllers; valid numbers here run up
    // to 129.
    config.AssignCC(128, 15, 102, false);
    config.AssignCC(64, 2, -1, true);  // ignore without a parameter
    config.AssignCC(65, 2, 103, true); // ignore with a parameter
    // A parameter with an ignored entry and, later, a live controller of a lower key.
    config.AssignCC(90, 4, 106, true);
    // With 130 controllers to a channel, this entry has key 3 and the ignored one 90 + 4 * 130 =
    // 610. Both must come back from a file, although they name the same parameter.
    config.AssignCC(3, 0, 106, false);
    config.AssignRPN(6, 1, 104, true, false);
    config.SetRPNRange(6, 1, 0.1f, 0.9f, false);
    // The highest RPN number on the highest channel, the upper corner of the key range.
    config.AssignRPN(16383, 15, 105, false, true);
    config.SetReadOnly(true);
}

// Compares the stored steps and not the floats, so the check is exact. Names are left out on
// purpose of use: an imported copy under another name can be compared with its source.
void ExpectSameConfig(const MidiAssignmentConfig& a, const MidiAssignmentConfig& b)
{
    EXPECT_EQ(a.IsReadOnly(), b.IsReadOnly());
    for (std::int32_t channel = 0; channel < 16; ++channel)
    {
        // Covers the whole controller key space, 130 numbers on 16 channels, so an entry that
        // turns up in only one of the two is found as well.
        for (std::int32_t controller = 0; controller < 130; ++controller)
        {
            const MidiAssignment x = a.GetAssignment(controller, channel);
            const MidiAssignment y = b.GetAssignment(controller, channel);
            EXPECT_EQ(x.mParamId, y.mParamId) << controller << "/" << channel;
            EXPECT_EQ(x.mMin, y.mMin);
            EXPECT_EQ(x.mMax, y.mMax);
            EXPECT_EQ(x.mRelative, y.mRelative);
            EXPECT_EQ(x.mTakeoverMode, y.mTakeoverMode);
            EXPECT_EQ(x.mDisabled, y.mDisabled);
        }
    }
    for (bool nrpn : {false, true})
    {
        const auto& x = a.GetRPNAssignments(nrpn);
        const auto& y = b.GetRPNAssignments(nrpn);
        // The loop below tests only the first iterator for its end, so unequal sizes must stop
        // here. The assertion leaves this helper only; the calling test goes on.
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        {
            EXPECT_EQ(i->first, j->first);
            EXPECT_EQ(i->second.mParamId, j->second.mParamId);
            EXPECT_EQ(i->second.mMin, j->second.mMin);
            EXPECT_EQ(i->second.mMax, j->second.mMax);
            EXPECT_EQ(i->second.mSendRPNByAction, j->second.mSendRPNByAction);
        }
    }
}

// Looks a configuration up by name in the user list, or in the separate controller list when
// asked. The result is null for an unknown name, and it belongs to the manager, so it must not be
// used after the manager is gone.
const MidiAssignmentConfig* Find(const MidiConfigManager& manager, const std::string& name, bool controller = false)
{
    const auto& list = controller ? Inside(manager).GetControllerConfigs() : manager.GetUserConfigs();
    const std::int32_t index = MidiConfigManager::FindMIDIConfigIndex(name, list);
    return index < 0 ? nullptr : list[static_cast<std::size_t>(index)].get();
}
} // namespace

// Moves parameter 42 between controller, RPN and NRPN places and checks after the moves that the
// previous place was freed.
TEST(MidiAssignmentEditTest, ParameterHoldsOneAssignment)
{
    MidiAssignmentConfig config("User1");
    config.AssignRPN(5, 0, 42, false, true);
    config.AssignCC(10, 0, 42, false);
    EXPECT_TRUE(config.GetRPNAssignments(true).empty()); // the NRPN went
    config.AssignCC(11, 2, 42, false);
    EXPECT_EQ(config.GetParamId(10, 0), -1);
    std::int32_t controller = -1;
    std::int32_t channel = -1;
    // Both outputs start at -1, so the values checked next can only come from the search.
    ASSERT_TRUE(config.FindAssignmentOfParam(42, controller, channel));
    EXPECT_EQ(controller, 11);
    EXPECT_EQ(channel, 2);
    config.AssignRPN(9, 1, 42, false, false);
    EXPECT_EQ(config.GetParamId(11, 2), -1);
    EXPECT_EQ(config.GetRPNAssignments(false).size(), 1u);
    config.AssignRPN(9, 1, -1, false, false); // no parameter: the number is free again
    EXPECT_TRUE(config.GetRPNAssignments(false).empty());
    // An RPN taking the place of an NRPN frees the NRPN, on any channel.
    config.AssignRPN(16383, 15, 42, false, true);
    config.AssignRPN(7, 3, 42, false, false);
    EXPECT_TRUE(config.GetRPNAssignments(true).empty());
    EXPECT_EQ(config.GetRPNAssignments(false).size(), 1u);

    // An ignore entry survives UnassignCC.
    config.AssignCC(20, 0, 7, true);
    // The false result means nothing was removed, and the parameter is still found at the key.
    EXPECT_FALSE(config.UnassignCC(20, 0));
    EXPECT_EQ(config.GetParamId(20, 0), 7);

    // Setters act only on existing entries; out-of-range keys are refused.
    EXPECT_FALSE(config.SetRange(30, 0, 0.1f, 0.2f));
    // The refused values lie just outside the valid ranges: controllers 0 to 129, channels 0 to 15
    // and RPN numbers 0 to 16383.
    EXPECT_FALSE(config.AssignCC(130, 0, 1, false));
    EXPECT_FALSE(config.AssignCC(0, 16, 1, false));
    EXPECT_FALSE(config.AssignRPN(16384, 0, 1, false, false));
    EXPECT_FALSE(config.AssignRPN(0, -1, 1, false, true));
}

TEST(MidiAssignmentEditTest, NamesAreCutOnCharacterBoundary)
{
    // A name holds at most 127 bytes, and the constructor applies the limit just as SetName does.
    MidiAssignmentConfig config(std::string(200, 'a'));
    EXPECT_EQ(config.GetName(), std::string(127, 'a'));
    // 126 single bytes then a two-byte character: cutting at 127 would split it.
    config.SetName(std::string(126, 'b') + "\xC3\xA9" + "tail");
    // The cut moves back to the start of the character, so the name ends up one byte below the
    // limit and stays valid UTF-8.
    EXPECT_EQ(config.GetName(), std::string(126, 'b'));
}

TEST(MidiLearnTest, LearnMoveAndRenameBuiltIn)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Default").AssignCC(1, 0, 5, false);
    manager.AddUserConfig("User1");
    ASSERT_TRUE(manager.SetCurrentMIDIConfig("Default"));
    // Registered after the setup, so the recorded calls begin with the first learn.
    AssignmentCalls told(manager);
    const std::vector<std::array<std::int32_t, 3>>& calls = told.mCalls;

    // Learn: the first edit of the built-in goes to a new user configuration.
    ASSERT_TRUE(manager.SetMIDICCAssigned(42, 10, 0));
    // "User1" is taken, so the copy gets the next free number.
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "User2");
    // The built-in must stay as it was: the learn went to the copy alone.
    EXPECT_EQ(Find(manager, "Default")->GetParamId(10, 0), -1);
    EXPECT_EQ(manager.GetCurrentConfig()->GetParamId(10, 0), 42);
    EXPECT_EQ(manager.GetCurrentConfig()->GetParamId(1, 0), 5); // copied from the built-in

    // Move: remove from the old controller, then assign the new one.
    std::int32_t controller = -1;
    std::int32_t channel = -1;
    // Controller and channel -1 ask for the removal of the parameter's assignment, wherever it is.
    ASSERT_TRUE(manager.SetMIDICCAssigned(42, -1, -1));
    ASSERT_TRUE(manager.SetMIDICCAssigned(42, 11, 3));
    EXPECT_TRUE(manager.FindMIDIAssignmentOfParam(42, controller, channel, false));
    EXPECT_EQ(controller, 11);
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(manager.GetCurrentConfig()->GetParamId(10, 0), -1);

    // Nothing to remove, and out-of-range keys: refused, no listener call.
    const std::size_t before = calls.size();
    EXPECT_FALSE(manager.SetMIDICCAssigned(77, -1, -1));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, 130, 0));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, 0, 16));
    EXPECT_EQ(calls.size(), before);
    // Learn, removal and new assignment make three calls. Copying the built-in to "User2" adds
    // none, although the copy brings the assignment of controller 1 with it.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::array<std::int32_t, 3>{42, 10, 0}));
    // A removal reports -1 as the parameter, together with the place that was freed, so a listener
    // can tell which controller to clear.
    EXPECT_EQ(calls[1], (std::array<std::int32_t, 3>{-1, 10, 0}));
    EXPECT_EQ(calls[2], (std::array<std::int32_t, 3>{42, 11, 3}));

    // Range edits stay on the current configuration.
    EXPECT_TRUE(manager.SetMIDIAssignmentRange(0.5f, 1.0f, 11, 3));
    // 0.5 * 127 is 63.5, which rounds up to 64.
    EXPECT_EQ(manager.GetCurrentConfig()->GetAssignment(11, 3).mMin, 64);
    // Controller 12 has no assignment on this channel, so there is no entry whose range could
    // change.
    EXPECT_FALSE(manager.SetMIDIAssignmentRange(0.5f, 1.0f, 12, 3));
}

namespace
{
// Writes both kinds of callback into one list of text lines, so a single comparison checks their
// values and also the order in which they came.
struct RecordingListener : MidiConfigManager::IListener
{
    void OnMIDIConfigChanged() override {}
    void OnParamSelectedForMidiCCAssignment(std::int32_t) override {}
    void OnMIDIAssignmentChanged(std::int32_t p, std::int32_t c, std::int32_t ch, float min, float max) override
    {
        mLines.push_back(std::to_string(p) + " " + std::to_string(c) + " " + std::to_string(ch) + " " +
                         std::to_string(min) + " " + std::to_string(max));
    }
    void OnMIDIAssignmentRangeChanged(std::int32_t c, std::int32_t ch, float min, float max) override
    {
        mLines.push_back("range " + std::to_string(c) + " " + std::to_string(ch) + " " + std::to_string(min) + " " +
                         std::to_string(max));
    }
    std::vector<std::string> mLines;
};
} // namespace

TEST(MidiLearnTest, ViewListenersAndFallback)
{
    MidiConfigManager manager;
    manager.AddUserConfig("User1");
    RecordingListener listener;
    manager.AddListener(&listener);
    // If the second registration counted, the expected lines below would appear twice.
    manager.AddListener(&listener); // once only
    ASSERT_TRUE(manager.SetMIDICCAssigned(5, 7, 1));
    ASSERT_TRUE(manager.SetMIDIAssignmentRange(0.25f, 0.5f, 7, 1));
    ASSERT_TRUE(manager.SetMIDICCAssigned(5, -1, -1));
    manager.RemoveListener(&listener);
    // Made after the removal, so this assignment must leave no line. It also shows that one
    // RemoveListener is enough after two AddListener calls.
    ASSERT_TRUE(manager.SetMIDICCAssigned(5, 8, 1));
    // A new assignment reports the full range 0 to 1 and a removal reports 0 to 0. The range call
    // passes on the requested 0.25, not the stored step 32 / 127, which would print as 0.251969.
    EXPECT_EQ(listener.mLines, (std::vector<std::string>{"5 7 1 0.000000 1.000000", "range 7 1 0.250000 0.500000",
                                                         "-1 7 1 0.000000 0.000000"}));
    // Compares addresses: the current configuration asked for with true is the very object that an
    // unknown name yields. It has nothing on controller 8, while the call with false finds the
    // parameter just learned.
    EXPECT_EQ(&manager.GetCurrentMIDIConfig(true), &manager.GetMIDIConfig("nope"));
    EXPECT_EQ(manager.GetCurrentMIDIConfig(true).GetParamId(8, 1), -1);
    EXPECT_EQ(manager.GetCurrentMIDIConfig(false).GetParamId(8, 1), 5);
    // The index is controller + channel * 130, here 129 + 15 * 130 = 2079, the last of 2080
    // places.
    EXPECT_EQ(MidiConfigManager::GetTakeoverIndex(129, 15), 2079);
    // Without the check, controller 130 on channel 0 would share index 130 with controller 0 on
    // channel 1.
    EXPECT_EQ(MidiConfigManager::GetTakeoverIndex(130, 0), -1);
}

TEST(MidiLearnTest, RemoveCurrentSelectsEmpty)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Empty");
    manager.AddUserConfig("A").AssignCC(1, 0, 9, false);
    manager.AddUserConfig("B");
    ASSERT_TRUE(manager.SetCurrentMIDIConfig("A"));
    // Kept across the removals to show that the address stays valid and that its contents are what
    // changes.
    const MidiAssignmentConfig* removed = manager.GetCurrentConfig();
    // Removing a configuration that isn't current leaves the selection alone.
    manager.RemoveMIDIConfig("B");
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "A");
    manager.RemoveMIDIConfig("A");
    // Removing the current one makes "Empty" the selection, not a neighbour in the list.
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "Empty");
    // A late reader still reads the same working copy, now holding Empty's assignments.
    EXPECT_EQ(manager.GetCurrentConfig(), removed);
    EXPECT_EQ(removed->GetParamId(1, 0), -1);
    EXPECT_EQ(manager.GetMIDIConfigNames(), std::vector<std::string>{"Empty"});
}

TEST_F(MidiConfigFilesTest, SaveThenLoadKeepsEverything)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Empty");
    FillRichConfig(manager.AddUserConfig("Rich"));
    manager.AddUserConfig("Plain").AssignCC(2, 0, 1, false);
    ASSERT_TRUE(manager.SetCurrentMIDIConfig("Rich"));
    const std::string path = Path("prefs.prefmidi.xml");
    ASSERT_TRUE(manager.SaveMIDIConfigs(path));
    const std::string text = Read(path);
    EXPECT_NE(text.find("<defaultmidiconfig name=\"Rich\""), std::string::npos);
    // The file holds the rounded steps as fractions: 32 / 127 = 0.251969 and 95 / 127 = 0.748031.
    // Read back, 0.251969 * 127 rounds to 32 again, so six decimals lose nothing.
    EXPECT_NE(text.find("controller=\"7\" channel=\"0\" paramid=\"100\" min=\"0.251969\" max=\"0.748031\" "
                        "isrelative=\"0\" takeover=\"scale\""),
              std::string::npos)
        << text;

    // A second manager is used so that what it holds can only have come from the file.
    MidiConfigManager reloaded;
    ASSERT_TRUE(reloaded.LoadMIDIConfigs(path));
    EXPECT_EQ(reloaded.GetCurrentMIDIConfigName(), "Rich");
    // The order in the list survives too, and "Empty" is not added again, since the file already
    // has it.
    EXPECT_EQ(reloaded.GetMIDIConfigNames(), (std::vector<std::string>{"Empty", "Rich", "Plain"}));
    ExpectSameConfig(*Find(manager, "Rich"), *Find(reloaded, "Rich"));
    ExpectSameConfig(*Find(manager, "Plain"), *Find(reloaded, "Plain"));

    // Saving over an existing file replaces it whole.
    reloaded.RemoveMIDIConfig("Plain");
    ASSERT_TRUE(reloaded.SaveMIDIConfigs(path));
    EXPECT_EQ(Read(path).find("Plain"), std::string::npos);
}

// Names the reader accepts, however odd, survive a save and the next start.
TEST_F(MidiConfigFilesTest, OddNamesSurviveSaveAndReload)
{
    // The first name is a character reference without digits, which the reader turns into a single
    // zero byte. The others hold quotes, an ampersand, a tab and a control character. The default
    // is named before its configuration is defined, which is allowed.
    const std::string path =
        Write("odd.xml", "<defaultmidiconfig name=\"Plain\"/>\n<midiconfig name=\"&#;\"/>\n"
                         "<midiconfig name='say \"hi\" &amp; it&apos;s'/>\n<midiconfig name=\"tab\there\x01\"/>\n"
                         "<midiconfig name=\"Plain\"><assignment controller=\"2\" channel=\"0\" paramid=\"1\"/>"
                         "</midiconfig>\n");
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(path));
    const std::vector<std::string> names = manager.GetMIDIConfigNames();
    // Four names come from the file; the fifth is "Empty", which a successful load adds when it
    // isn't there.
    ASSERT_EQ(names.size(), 5u);
    // Compared as a string of length one, because a plain C string would end at the zero byte and
    // look like an empty name.
    EXPECT_EQ(names[0], std::string(1, '\0'));
    ASSERT_TRUE(manager.SaveMIDIConfigs(path));

    MidiConfigManager next;
    ASSERT_TRUE(next.LoadMIDIConfigs(path)) << Read(path);
    EXPECT_EQ(next.GetMIDIConfigNames(), names);
    EXPECT_EQ(next.GetCurrentMIDIConfigName(), "Plain");
    // The assignment shows that the contents stay with their name, beyond the list of names being
    // equal.
    EXPECT_EQ(Find(next, "Plain")->GetParamId(2, 0), 1);
}

TEST_F(MidiConfigFilesTest, SaveToUnwritablePlaceFailsAndKeepsOldFile)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Empty");
    // The folders in the path don't exist, and saving is expected to fail instead of creating
    // them.
    EXPECT_FALSE(manager.SaveMIDIConfigs(Path("missing/folder/x.xml")));
    const std::string path = Write("keep.xml", "<defaultmidiconfig name=\"Empty\"/>\n");
    const std::string before = Read(path);
    // Takes the write permission from the folder but not from the file. Overwriting the file in
    // place would still work, so the expected failure rests on saving having to create an entry in
    // the folder.
    std::filesystem::permissions(mFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool saved = manager.SaveMIDIConfigs(path);
    // Restored before any check, since TearDown could not delete the folder's contents otherwise.
    std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all);
    // The superuser is not held back by the permission bits, so the save may succeed then and its
    // result is not checked.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(saved);
    }
    if (!saved)
    {
        // A failed save must leave the earlier contents byte for byte.
        EXPECT_EQ(Read(path), before);
    }
}

TEST_F(MidiConfigFilesTest, LoadOrderAndBuiltIns)
{
    const std::string shipped = Write("shipped.xml", "<defaultmidiconfig name=\"Default\"/>\n"
                                                     "<midiconfig name=\"Default\"><assignment controller=\"1\" "
                                                     "channel=\"0\" paramid=\"3\"/></midiconfig>\n"
                                                     "<midiconfig name=\"User1\"/>\n");
    const std::string user = Write("user.xml", "<defaultmidiconfig name=\"User1\"/>\n"
                                               "<midiconfig name=\"Default\"/>\n"
                                               "<midiconfig name=\"User1\"><assignment controller=\"2\" "
                                               "channel=\"1\" paramid=\"4\"/></midiconfig>\n");
    // Loads the shipped file first and the user's file second into the same manager. The two treat
    // names already present differently: "Default" is kept, while "User1" is replaced.
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(shipped));
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "Default");
    ASSERT_TRUE(manager.LoadMIDIConfigs(user));
    // The default named by the later file becomes the selection.
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "User1");
    EXPECT_EQ(Find(manager, "Default")->GetParamId(1, 0), 3); // the shipped one stays
    EXPECT_EQ(Find(manager, "User1")->GetParamId(2, 1), 4);   // replaced by the user's
    // The replaced "User1" keeps its place in the list, and neither name appears twice.
    EXPECT_EQ(manager.GetMIDIConfigNames(), (std::vector<std::string>{"Default", "User1", "Empty"}));
}

TEST_F(MidiConfigFilesTest, ControllerConfigAndResolver)
{
    const std::string path = Write("controllers.prefmidi.xml",
                                   "<defaultmidiconfig name=\"Pad\"/>\n"
                                   "<midiconfig name=\"Pad\" readonly=\"1\">"
                                   "<assignment controller=\"74\" channel=\"0\" param=\"Cutoff\" takeover=\"hook\"/>"
                                   "<assignment controller=\"75\" channel=\"0\" param=\"Nope\"/>"
                                   "</midiconfig>\n");
    MidiConfigManager manager;
    // Turns the parameter names of the file into ids; -1 marks an unknown name.
    const auto resolver = [](const std::string& name) { return name == "Cutoff" ? 12 : -1; };
    ASSERT_TRUE(manager.LoadControllerMIDIConfig(path, resolver));
    EXPECT_EQ(manager.GetCurrentControllerMIDIConfigName(), "Pad");
    // The last argument searches the controller list, which is separate from the user
    // configurations.
    const MidiAssignmentConfig* pad = Find(manager, "Pad", true);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsReadOnly());
    EXPECT_EQ(pad->GetAssignment(74, 0).mParamId, 12);
    EXPECT_EQ(pad->GetAssignment(74, 0).mTakeoverMode, kTakeoverHook);
    // The line with the unknown name is dropped without failing the load or affecting the line
    // before it.
    EXPECT_EQ(pad->GetParamId(75, 0), -1);

    // A default naming no defined configuration selects none.
    const std::string other = Write("other.xml", "<defaultmidiconfig name=\"Ghost\"/><midiconfig name=\"Pad2\"/>\n");
    // The load still counts as successful, so a caller can't take a true result to mean that a
    // configuration is selected.
    EXPECT_TRUE(manager.LoadControllerMIDIConfig(other, resolver));
    EXPECT_EQ(manager.GetCurrentControllerConfig(), nullptr);

    try
    {
        // A missing controller file raises an exception, while LoadMIDIConfigs returns false for
        // one. The FAIL after it is reached only if nothing was thrown.
        manager.LoadControllerMIDIConfig(Path("none.xml"), resolver);
        FAIL() << "no exception";
    }
    catch (const Veloran::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Failed to load controller MIDI Config on file " + Path("none.xml")),
                  std::string::npos);
    }
}

TEST_F(MidiConfigFilesTest, ExportAndImport)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Empty");
    FillRichConfig(manager.AddUserConfig("Live"));
    ASSERT_TRUE(manager.SetCurrentMIDIConfig("Live"));
    const std::string path = Path("export.xml");
    ASSERT_TRUE(manager.ExportCurrentMIDIConfigOnFile(path, "Live"));
    EXPECT_EQ(Read(path).find("defaultmidiconfig"), std::string::npos);

    // No "defaultmidiconfig": a load stores the configuration, then fails.
    MidiConfigManager loader;
    EXPECT_FALSE(loader.LoadMIDIConfigs(path));
    // A false result from a load therefore doesn't mean that the manager is unchanged.
    EXPECT_TRUE(loader.HasMIDIConfig("Live"));

    // Import renames a taken name N to N_1, then N_1_1, and leaves the current one alone.
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path));
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path));
    EXPECT_EQ(manager.GetMIDIConfigNames(), (std::vector<std::string>{"Empty", "Live", "Live_1", "Live_1_1"}));
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "Live");
    // The twice renamed copy still has the read-only flag, ranges, modes and ignored entries of
    // its source.
    ExpectSameConfig(*Find(manager, "Live"), *Find(manager, "Live_1_1"));

    // A long taken name never overwrites: it gets a numbered suffix.
    const std::string longName(120, 'x');
    manager.AddUserConfig(longName).AssignCC(1, 0, 1, false);
    ASSERT_TRUE(manager.ExportCurrentMIDIConfigOnFile(path, longName));
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path));
    EXPECT_EQ(Find(manager, longName)->GetParamId(1, 0), 1);
    // The new name has 120 + 2 = 122 bytes and fits the limit of 127, so the suffix isn't cut off
    // and the name differs from the taken one.
    EXPECT_TRUE(manager.HasMIDIConfig(longName + "_1"));

    // Import refuses parameter names (no resolver) and bad files.
    const std::string named = Write("named.xml", "<midiconfig name=\"Named\"><assignment controller=\"1\" "
                                                 "channel=\"0\" param=\"Level\"/></midiconfig>\n");
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(named));
    // Only the line with the parameter name is lost; the configuration itself is imported, which
    // is why the import above succeeds.
    EXPECT_EQ(Find(manager, "Named")->GetParamId(1, 0), -1);
    EXPECT_FALSE(manager.ImportMIDIConfigFromFile(Path("missing.xml")));
    EXPECT_FALSE(manager.ImportMIDIConfigFromFile(Write("broken.xml", "<midiconfig name=\"X\"><oops></midiconfig>")));
}

// Hostile or odd assignment lines: what each leaves in the configuration.
TEST_F(MidiConfigFilesTest, AssignmentLinesTable)
{
    // One assignment line and what must be found after loading it. With a negative controller the
    // remaining expectations are not looked at.
    struct Case
    {
        const char* mLine;
        std::int32_t mController; // where to look (-1: expect no CC entry at all)
        std::int32_t mChannel;
        std::int32_t mParamId; // expected at that key
        float mMin;
        float mMax;
    };
    // A line is dropped for a number out of range or too large, a missing channel, an unknown
    // takeover word, or two ways of naming the parameter or the source at once. Text is read
    // leniently: "12abc" gives 12, " 3" gives 3 and "x" gives 0. Range limits never drop a line
    // here: -0.5 and 3 are clamped to 0 and 1, "nan" leaves the full range, and a minimum above
    // the maximum is kept as an inverted range.
    const Case cases[] = {
        {R"(controller="1" channel="0" paramid="5")", 1, 0, 5, 0.0f, 1.0f},
        {R"(controller="1" channel="0" paramid="5" min="-0.5" max="3")", 1, 0, 5, 0.0f, 1.0f},
        {R"(controller="1" channel="0" paramid="5" min="0.5" max="0.25")", 1, 0, 5, 64 / 127.0f, 32 / 127.0f},
        {R"(controller="130" channel="0" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="-1" channel="0" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="16" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="1" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="0" paramid="-7")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="0" paramid="99999999999")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="0" paramid="5" param="Level")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="0" paramid="5" takeover="sticky")", -1, 0, -1, 0, 1},
        {R"(controller="1" channel="0" rpn="6" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="1000000000000000000000" channel="0" paramid="5")", -1, 0, -1, 0, 1},
        {R"(controller="12abc" channel=" 3" paramid="5")", 12, 3, 5, 0.0f, 1.0f},
        {R"(controller="x" channel="0" paramid="5")", 0, 0, 5, 0.0f, 1.0f},
        {R"(controller="1" channel="0" paramid="5" min="nan" max="nan")", 1, 0, 5, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("line.xml", std::string("<defaultmidiconfig name=\"T\"/><midiconfig name=\"T\">"
                                                               "<assignment ") +
                                                       c.mLine + "/></midiconfig>\n");
        // A new manager for each row, so nothing from the row before can satisfy a check.
        MidiConfigManager manager;
        // The load must succeed for the dropped lines too: a bad assignment costs only itself.
        ASSERT_TRUE(manager.LoadMIDIConfigs(path)) << c.mLine;
        const MidiAssignmentConfig* config = Find(manager, "T");
        ASSERT_NE(config, nullptr);
        if (c.mController < 0)
        {
            std::int32_t entries = 0;
            // Walks the 2080 keys, so a line stored at a wrong place is noticed as well. Key 133,
            // for example, is controller 3 on channel 1.
            for (std::int32_t key = 0; key < 2080; ++key)
                entries += config->GetParamId(key % 130, key / 130) != -1 ? 1 : 0;
            EXPECT_EQ(entries, 0) << c.mLine;
            EXPECT_TRUE(config->GetRPNAssignments(false).empty()) << c.mLine;
            continue;
        }
        const MidiAssignment a = config->GetAssignment(c.mController, c.mChannel);
        EXPECT_EQ(a.mParamId, c.mParamId) << c.mLine;
        // GetMin and GetMax give the stored step as a fraction, so 0.5 comes back as 64 / 127 and
        // 0.25 as 32 / 127.
        EXPECT_FLOAT_EQ(a.GetMin(), c.mMin) << c.mLine;
        EXPECT_FLOAT_EQ(a.GetMax(), c.mMax) << c.mLine;
    }
}

TEST_F(MidiConfigFilesTest, RpnLinesAndLaterAssignmentWins)
{
    const std::string path =
        Write("rpn.xml", "<defaultmidiconfig name=\"R\"/><midiconfig name=\"R\">"
                         R"(<assignment rpn="6" nrpn="7" channel="2" paramid="1" sendrpnbyaction="1" min="0.5"/>)"
                         R"(<assignment rpn="16384" channel="0" paramid="2"/>)"
                         R"(<assignment controller="5" channel="0" paramid="3"/>)"
                         R"(<assignment controller="6" channel="0" paramid="3"/>)"
                         "</midiconfig>\n");
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(path));
    const MidiAssignmentConfig* config = Find(manager, "R");
    // The first line names both an RPN and an NRPN, and the NRPN is taken. The second has number
    // 16384, one above the highest, and is dropped.
    EXPECT_TRUE(config->GetRPNAssignments(false).empty());
    ASSERT_EQ(config->GetRPNAssignments(true).size(), 1u);
    const auto& [key, entry] = *config->GetRPNAssignments(true).begin();
    // The channel is part of the key: number 7 on channel 2 gives 7 + 2 * 16384 = 32775.
    EXPECT_EQ(key, 7u + 2u * 16384u);
    EXPECT_TRUE(entry.mSendRPNByAction);
    // RPN ranges use 14 bits: 0.5 * 16383 is 8191.5, which rounds up to 8192. The maximum isn't in
    // the file and so stays at the top step.
    EXPECT_EQ(entry.mMin, 8192);
    EXPECT_EQ(entry.mMax, 16383);
    // Both controller lines name parameter 3, and a parameter holds one assignment, so the line
    // for controller 6 frees controller 5.
    EXPECT_EQ(config->GetParamId(5, 0), -1);
    EXPECT_EQ(config->GetParamId(6, 0), 3);
}

TEST_F(MidiConfigFilesTest, IncludesStayInsideTheFolder)
{
    Write("sub/inc.xml", "<midiconfig name=\"Inc\"><assignment controller=\"1\" channel=\"0\" paramid=\"1\"/>"
                         "</midiconfig><include controllers=\"../outside.xml\"/>\n");
    Write("same.xml", "<midiconfig name=\"Main\"><assignment controller=\"2\" channel=\"0\" paramid=\"2\"/>"
                      "</midiconfig>\n");
    // Lies beside the test's folder, not in it, and carries the folder's unique name so that
    // parallel runs don't share it.
    const std::filesystem::path outer = mFolder.parent_path() / (mFolder.filename().string() + "_outside.xml");
    {
        // The inner block closes the stream, so the file is complete before the load could reach
        // it.
        std::ofstream out(outer);
        out << "<rootnode><midiconfig name=\"Outside\"/></rootnode>";
    }
    // This is where the include inside "sub/inc.xml" points. It lies within the folder, so if it
    // isn't read, the reason is the nesting and not its place.
    Write("outside.xml", "<midiconfig name=\"Sibling\"/>\n");
    // Mixes two usable includes with a repeated one, the file itself, three paths leading out of
    // the folder (relative, absolute and through a subfolder) and a missing file.
    const std::string main = Write("main.xml", "<defaultmidiconfig name=\"Main\"/><midiconfig name=\"Main\"/>\n"
                                               "<include controllers=\"sub/inc.xml\"/>\n"
                                               "<include controllers=\"sub/inc.xml\"/>\n" // read once
                                               "<include controllers=\"main.xml\"/>\n"    // itself
                                               "<include controllers=\"../" +
                                                   outer.filename().string() +
                                                   "\"/>\n"
                                                   "<include controllers=\"" +
                                                   outer.string() +
                                                   "\"/>\n"
                                                   "<include controllers=\"sub/../../x.xml\"/>\n"
                                                   "<include controllers=\"sub/missing.xml\"/>\n"
                                                   "<include controllers=\"same.xml\"/>\n");
    MidiConfigManager manager;
    // Refused and missing includes are passed over; they don't make the load fail.
    ASSERT_TRUE(manager.LoadMIDIConfigs(main));
    // "Inc" appears once although it is included twice, and included configurations come after
    // those of the main file.
    EXPECT_EQ(manager.GetMIDIConfigNames(), (std::vector<std::string>{"Main", "Inc", "Empty"}));
    EXPECT_EQ(Find(manager, "Main")->GetParamId(2, 0), 2); // the included one wins
    EXPECT_FALSE(manager.HasMIDIConfig("Outside"));
    EXPECT_FALSE(manager.HasMIDIConfig("Sibling")); // included files' includes are not read
    // TearDown removes only mFolder, so this file has to be deleted here.
    std::filesystem::remove(outer);

    // An include without its attribute fails the load after storing what came before.
    const std::string bad = Write("bad.xml", "<defaultmidiconfig name=\"B\"/><midiconfig name=\"B\"/><include/>\n");
    MidiConfigManager second;
    EXPECT_FALSE(second.LoadMIDIConfigs(bad));
    EXPECT_FALSE(second.HasMIDIConfig("B"));
}

TEST_F(MidiConfigFilesTest, BadFilesLoseNothing)
{
    MidiConfigManager manager;
    manager.AddUserConfig("Keep").AssignCC(3, 0, 3, false);
    ASSERT_TRUE(manager.SetCurrentMIDIConfig("Keep"));
    // The bodies fail at different stages. The first is not well-formed and stores nothing, while
    // the other two store "Y" and "Z" before the load fails for want of a named default.
    for (const std::string& body : {std::string("<midiconfig name=\"X\"><assignment"),
                                    std::string("<midiconfig name=\"Y\"/>"), // no defaultmidiconfig
                                    std::string("<defaultmidiconfig/><midiconfig name=\"Z\"/>")})
    {
        EXPECT_FALSE(manager.LoadMIDIConfigs(Write("bad.xml", body))) << body;
        // Whatever a failed load stored, the selection and its assignments stay as they were.
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "Keep");
        EXPECT_EQ(manager.GetCurrentConfig()->GetParamId(3, 0), 3);
    }
    // A name that is not UTF-8 is skipped, so saving keeps working.
    ASSERT_TRUE(manager.LoadMIDIConfigs(Write(
        "latin1.xml", "<defaultmidiconfig name=\"Keep\"/><midiconfig name=\"Caf\xE9\"/><midiconfig name=\"Ok\"/>")));
    // "Y" and "Z" remain from the failed loads and "X" was never stored. "Empty" stands last,
    // after "Ok", because only the successful load added it.
    EXPECT_EQ(manager.GetMIDIConfigNames(), (std::vector<std::string>{"Keep", "Y", "Z", "Ok", "Empty"}));
    EXPECT_TRUE(manager.SaveMIDIConfigs(Path("saved.xml")));
    EXPECT_FALSE(manager.LoadMIDIConfigs(Path("nothing.xml")));
    // The temporary stream is closed at the end of the statement, so the next line reads a
    // complete file. It is well-formed XML but has a different root node.
    std::ofstream(Path("noroot.xml")) << "<other/>";
    EXPECT_FALSE(manager.LoadMIDIConfigs(Path("noroot.xml")));
}

// The file reader's errors name where they come from by file name and operation.
TEST_F(MidiConfigFilesTest, ReadErrorsNameTheirSourcePosition)
{
    // Must exist before the load, so that the error is written to the log under test. The searches
    // below need the text without colour codes.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nmidi error\n");
    MidiConfigManager manager;
    EXPECT_FALSE(manager.LoadMIDIConfigs(Path("nothing.xml")));
    const std::string text = log.Text();
    // Stops at the colon before the line number, so moving code within the source file doesn't
    // break the test.
    const std::size_t at = text.find("| midi        | error   | MidiConfigFiles.cpp:");
    ASSERT_NE(at, std::string::npos) << text;
    // Searched from the position found above, so the text must follow that prefix. The line break
    // at the end makes sure that the message ends with the path.
    EXPECT_NE(text.find(" [ Veloran::JuceVeloranLib::MidiConfigManager::LoadMIDIConfigs ]  Error on opening XML "
                        "file : filename_plug_prefmidi = " +
                            Path("nothing.xml") + "\n",
                        at),
              std::string::npos)
        << text;
}

TEST(MidiConfigContentTest, DemoConfigurationLoads)
{
    MidiConfigManager manager;
    // CONTENT_DIR has to be a string constant supplied by the build; the test reads the real
    // content file and not a copy.
    ASSERT_TRUE(manager.LoadMIDIConfigs(std::string(CONTENT_DIR) + "/plugin.prefmidi.xml"));
    EXPECT_EQ(manager.GetCurrentMIDIConfigName(), "Default");
    const MidiAssignmentConfig* config = Find(manager, "Default");
    ASSERT_NE(config, nullptr);
    std::int32_t assigned = 0;
    for (std::int32_t key = 0; key < 2080; ++key)
        assigned += config->GetParamId(key % 130, key / 130) != -1 ? 1 : 0;
    // The exact count matters because the reader drops bad lines without failing the load; a
    // mistyped line in the content file would show up only here.
    EXPECT_EQ(assigned, 8);
    EXPECT_EQ(config->GetParamId(74, 0), 8); // "Filter Cutoff"
    EXPECT_EQ(config->GetAssignment(74, 0).mTakeoverMode, kTakeoverHook);
    EXPECT_EQ(config->GetAssignment(129, 0).mMin, 25); // 0.2 x 127
    EXPECT_TRUE(manager.HasMIDIConfig("Empty"));
}

// MIDI learn, loading and removal on the message thread while the audio side
// resolves controllers and runs the pick-up of its own table.
TEST_F(MidiConfigFilesTest, LearnAndLoadWhileAudioResolves)
{
    MidiConfigManager manager;
    const std::string path = Write("live.xml", "<defaultmidiconfig name=\"Default\"/><midiconfig name=\"Default\">"
                                               "<assignment controller=\"1\" channel=\"0\" paramid=\"1\"/>"
                                               "</midiconfig>\n");
    ASSERT_TRUE(manager.LoadMIDIConfigs(path));
    // The thread below captures these locals by reference, so it must be joined before they go out
    // of scope.
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> seen{0};
    std::thread audio([&] {
        float value = 0.5f;
        // Pairs with the release store after the edits, which ends the loop.
        while (!stop.load(std::memory_order_acquire))
        {
            // Reads the same four controllers that the other thread edits, so lookups and changes
            // meet on the same entries.
            for (std::int32_t controller = 0; controller < 4; ++controller)
            {
                std::int32_t id = 0;
                float min = 0.0f;
                float max = 1.0f;
                bool relative = false;
                std::int32_t mode = 0;
                manager.GetMIDIAssignment(controller, 0, id, min, max, relative, mode, true);
                // An id of -1 means the controller is free at this moment, which is normal while
                // the parameter is being moved around.
                if (id != -1)
                {
                    // Relaxed order is enough, since the counter only shows that something was
                    // found and guards no other data.
                    seen.fetch_add(1, std::memory_order_relaxed);
                    // Uses the table of the audio path, so the pick-up state touched here is not
                    // that of the edit path.
                    manager.ApplyTakeover(MidiConfigManager::kAudioPath, controller, 0, 0.25f, 1, value);
                }
            }
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        // Parameter 2 wanders over controllers 0 to 3, which frees its former place again and
        // again. The results are ignored: the aim is concurrent access, not the final state.
        manager.SetMIDICCAssigned(2, round % 4, 0);
        manager.SetMIDIAssignmentRange(0.1f, 0.9f, round % 4, 0);
        // True in rounds 0, 50, 100 and 150, so loading and removing are mixed in four times.
        if (round % 50 == 0)
        {
            ASSERT_TRUE(manager.LoadMIDIConfigs(path));
            // Removing the current configuration changes the selection while the other thread may
            // be resolving through it.
            manager.RemoveMIDIConfig(manager.GetCurrentMIDIConfigName());
        }
    }
    // Let the reader run at least once, whatever the scheduling.
    for (int wait = 0; wait < 2000 && seen.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set only after the wait, which lasts at most about 2 seconds (2000 steps of 1 ms) and ends
    // early once an assignment has been seen.
    stop.store(true, std::memory_order_release);
    audio.join();
    // Without this check the test would also pass if the reader had never resolved an assignment.
    EXPECT_GT(seen.load(), 0);
}
