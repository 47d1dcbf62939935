// The actions that move parameters when others change, built from GUI XML
// and driven through the in-memory instrument: the data dispatcher in value
// and data mode, the linked component dispatcher, and the discrete
// converters between steps, signals and parameters.

#include "ActionsTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/actions/DataDispatcher.h"
#include "juceveloranlib/src/actions/DiscreteConverters.h"
#include "juceveloranlib/src/actions/LinkedComponentParamDispatcher.h"

#include <cstring>

using namespace ActionsTest;
using Lines = std::vector<std::string>;

namespace
{
// Lets the tests write byte lists as plain integers. Each value is cast to one byte, so only 0 to
// 255 come through unchanged; 256 would turn into 0.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Copies the float's bytes with memcpy because a block may start at any offset, where reading
// through a cast pointer could be misaligned. The vector is not grown, so offset + 4 must fit in
// it: offset 4 covers bytes 4 to 7.
void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Counterpart of PutFloat, with the same condition that four bytes are left from the offset on.
float GetFloat(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

// ---- Data dispatcher ------------------------------------------------------------------------------

struct DataDispatcherTest : testing::Test
{
    // The tests address the parameters by these map ids. The fourth MakeParam argument is the
    // number of steps, left out or 0 for a parameter without steps; the fifth is the size of its
    // data in bytes. With n steps the values lie 1 / (n - 1) apart: 0.25 for src5 and dest5, a
    // third for dest4.
    DataDispatcherTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("src", 0.0f, 0.0f);
        editor.mGenerator.mParams[2] = MakeParam("dest", 0.0f, 0.0f);
        editor.mGenerator.mParams[3] = MakeParam("src5", 0.0f, 0.0f, 5);
        editor.mGenerator.mParams[4] = MakeParam("dest5", 0.0f, 0.0f, 5);
        editor.mGenerator.mParams[5] = MakeParam("dest4", 0.0f, 0.0f, 4);
        editor.mGenerator.mParams[6] = MakeParam("data", 0.0f, 0.0f, 0, 12);
        editor.mGenerator.mParams[7] = MakeParam("a", 0.0f, 0.0f);
        editor.mGenerator.mParams[8] = MakeParam("b", 0.0f, 0.0f);
        editor.mGenerator.mParams[9] = MakeParam("c", 0.0f, 0.0f);
        editor.mGenerator.mParams[10] = MakeParam("blob", 0.0f, 0.0f, 0, 6);
    }
    // Stores the bytes before the host change, because that change is what makes a dispatcher read
    // them; in the other order it would cut up the old bytes. The float passed along stays 0, as
    // the content travels in mData alone.
    void SetData(std::uint32_t id, std::vector<std::uint8_t> bytes)
    {
        editor.mGenerator.mParams.at(id).mData = std::move(bytes);
        editor.HostSets(id, 0.0f);
    }
    Editor editor;
};

TEST_F(DataDispatcherTest, ValueModeFollowsTheSourceAsAUserEdit)
{
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="D" param="src" forward_to="dest"/>)")) << editor.Error();
    // Drops whatever the build recorded, so that the list compared below holds only the reaction
    // to the single host change.
    editor.mGenerator.mCalls.clear();
    editor.HostSets(1, 0.3f);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.3f);
    // One gesture around the value: the host and the undo history see an edit.
    EXPECT_EQ(editor.mGenerator.mCalls, Lines({"begin 2", "value 2 0.3", "end 2"}));
    // Forwarding runs one way: moving the destination must leave the source at 0.3.
    editor.HostSets(2, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(1), 0.3f);
}

// Between discrete parameters the step is forwarded, not the raw value. Here src5 at 0.25 is step
// 1 and the offset 1.7 counts as 1, so dest5 goes to step 2 of 0 to 4, which is 0.5.
TEST_F(DataDispatcherTest, ValueModeConditionAndOffsetOnDiscreteDestinations)
{
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="If" param="src5" forward_to="dest4" if_dest_equals="0"/>
        <data_dispatcher title="Offset" param="src5" forward_to="dest5" dest_offset="1.7"/>)"))
        << editor.Error();
    // Puts dest4 away from step 0 before the source moves, so that the if_dest_equals condition
    // fails for the first change.
    editor.HostSets(5, 0.5f);
    editor.HostSets(3, 0.25f);
    EXPECT_FLOAT_EQ(editor.Value(5), 0.5f) << "the destination is not at step 0";
    EXPECT_FLOAT_EQ(editor.Value(4), 0.5f) << "step 1 + 1";
    // Back at step 0, dest4 meets the condition again. The source's 0.5 is step 2 of 0 to 4, and
    // step 2 of dest4's 0 to 3 is 2/3, not 0.5. That write takes dest4 off step 0, so the
    // condition no longer holds for the next source change.
    editor.HostSets(5, 0.0f);
    editor.HostSets(3, 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(5), 2.0f / 3.0f);
    // Step 4 + 1 is past the last step: the destination stays at its end.
    editor.HostSets(3, 1.0f);
    EXPECT_FLOAT_EQ(editor.Value(4), 1.0f);
}

// Blocks are laid end to end in document order. Without block_size a block takes 4 bytes and is
// read as a float, so a covers bytes 0 to 3, the skip 4 to 7, b byte 8, c byte 9, and dest would
// need 10 to 13.
TEST_F(DataDispatcherTest, DataModeCutsTheBytesIntoBlocks)
{
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="D" param="data">
        <data_block forward_to="a"/><data_block skip="4"/><data_block forward_to="b" block_size="1"/>
        <data_block forward_to="c" block_size="1"/><data_block forward_to="dest" block_size="4"/></data_dispatcher>)"))
        << editor.Error();
    std::vector<std::uint8_t> bytes(12, 0);
    PutFloat(bytes, 0, 0.7f);
    // Lies in the skipped range. If the skip did not advance the offset, this 0.9 would be cut up
    // for the blocks after it.
    PutFloat(bytes, 4, 0.9f);
    bytes[8] = 51;
    bytes[9] = 255;
    editor.mGenerator.mCalls.clear();
    SetData(6, bytes);
    EXPECT_FLOAT_EQ(editor.Value(7), 0.7f);
    // A one-byte block maps 0 to 255 onto 0 to 1, so 51 gives 0.2 and 255 gives exactly 1.
    EXPECT_FLOAT_EQ(editor.Value(8), 51.0f / 255.0f);
    EXPECT_EQ(editor.Value(9), 1.0f);
    // The fifth block would end at byte 14 of 12: it is not read.
    EXPECT_EQ(editor.Value(2), 0.0f);
    EXPECT_EQ(editor.Values(), Lines({"value 7 0.7", "value 8 0.2", "value 9 1"}));
    // A 4-byte block with the check leaves a destination that holds the value.
    editor.mGenerator.mCalls.clear();
    SetData(6, bytes);
    // The same bytes again: a already holds 0.7 and is left out, while the one-byte blocks are
    // written each time, even with an unchanged value.
    EXPECT_EQ(editor.Values(), Lines({"value 8 0.2", "value 9 1"}));
}

// The skip uses up all 12 bytes, so the block for a would need bytes 12 to 15. Both directions
// meet this: SetData goes from the data to the blocks, the host change of a goes from a block back
// to the data, and each logs a line under its own method name.
TEST_F(DataDispatcherTest, ALayoutLongerThanTheDataIsLogged)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nPARAMETERS error\n");
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="D" param="data" build_data_when_children_changed="1">
        <data_block skip="12"/><data_block forward_to="a"/></data_dispatcher>)"))
        << editor.Error();
    SetData(6, std::vector<std::uint8_t>(12, 0));
    editor.HostSets(7, 0.5f);
    const std::string text = log.Text();
    for (const char* line :
         {"[ Veloran::JuceVeloranLib::DataDispatcher::UpdateViewFromModel ] Data Dispatcher : there is more target "
          "blocks than available data !",
          "[ Veloran::JuceVeloranLib::DataDispatcher::UpdateViewWhenChildrenChange ] Data Dispatcher : there is more "
          "target blocks than available data !"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The block that does not fit is left alone in both directions, so a keeps the value the host
    // gave it.
    EXPECT_EQ(editor.Value(7), 0.5f);
}

// The destination starts at 0 and the block carries 0.0, so nothing would be set if equal values
// were held back. With check_value="256" both deliveries must reach it, giving two identical
// entries.
TEST_F(DataDispatcherTest, DataModeWithoutCheckSetsEveryTime)
{
    ASSERT_TRUE(editor.Build("", R"(<data_dispatcher title="D" param="data">
        <data_block forward_to="a" check_value="256"/></data_dispatcher>)"))
        << editor.Error();
    std::vector<std::uint8_t> bytes(12, 0);
    PutFloat(bytes, 0, 0.0f);
    editor.mGenerator.mCalls.clear();
    SetData(6, bytes);
    SetData(6, bytes);
    EXPECT_EQ(editor.Values(), Lines({"value 7 0", "value 7 0"}));
}

// Two dispatchers share one source here, and only the one with
// build_data_when_children_changed="1" may write to it. Its layout is skip 0 to 3, b at 4 to 7,
// then blob from 8.
TEST_F(DataDispatcherTest, TheSourceIsRebuiltFromItsBlocksOnlyWhenAsked)
{
    ASSERT_TRUE(
        editor.Build("", R"(<data_dispatcher title="Off" param="data"><data_block forward_to="a"/></data_dispatcher>
        <data_dispatcher title="On" param="data" build_data_when_children_changed="1">
        <data_block skip="4"/><data_block forward_to="b"/><data_block forward_to="blob" block_size="6"/></data_dispatcher>)"))
        << editor.Error();
    // The 0xAA fill makes untouched bytes recognisable: a rebuild that started from an empty
    // buffer would leave zeros in the skipped range.
    std::vector<std::uint8_t> bytes(12, 0xAA);
    // Written straight into the instrument, without SetData, so no change is announced and the
    // dispatchers do not forward these bytes to a and b first.
    editor.mGenerator.mParams.at(6).mData = bytes;
    editor.mGenerator.mParams.at(10).mData = Bytes({1, 2, 3, 4, 5, 6});
    editor.mGenerator.mCalls.clear();
    // Parameter a belongs only to the dispatcher without the rebuild flag, so its move must cause
    // no write at all.
    editor.HostSets(7, 0.25f);
    EXPECT_TRUE(editor.Values().empty());
    // Only b moves, yet the rebuild gathers all blocks of the layout: blob's bytes must arrive as
    // well, although blob itself did not change.
    editor.HostSets(8, 0.5f);
    const std::vector<std::uint8_t>& rebuilt = editor.mGenerator.mParams.at(6).mData;
    ASSERT_EQ(rebuilt.size(), 12u);
    // Bytes no block writes keep what the source held.
    EXPECT_EQ(rebuilt[0], 0xAA);
    EXPECT_FLOAT_EQ(GetFloat(rebuilt, 4), 0.5f);
    // The 6-byte block starts at byte 8: only the 4 bytes left are written.
    EXPECT_EQ(std::vector<std::uint8_t>(rebuilt.begin() + 8, rebuilt.end()), Bytes({1, 2, 3, 4}));
}

// Each case is a layout the build must refuse: value mode without a destination, an unknown child,
// a block with neither forward_to nor skip, a flag other than 0 or 1, an unknown parameter and a
// negative skip.
TEST_F(DataDispatcherTest, Errors)
{
    for (
        const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(<data_dispatcher title="D" param="src"/>)", "No parameter attribute for node data_dispatcher"},
            {R"(<data_dispatcher title="D" param="data"><block forward_to="a"/></data_dispatcher>)",
             "[DATA DISPATCHER] Unknown node block"},
            {R"(<data_dispatcher title="D" param="data"><data_block block_size="1"/></data_dispatcher>)",
             "No parameter attribute for node data_block"},
            {R"(<data_dispatcher title="D" param="data" build_data_when_children_changed="yes"><data_block forward_to="a"/></data_dispatcher>)",
             "Invalid argument for attribute build_data_when_children_changed in node D: required 0 or 1 instead of : "
             "yes"},
            {R"(<data_dispatcher title="D" param="src" forward_to="nothing"/>)", "D: unknown parameter nothing"},
            {R"(<data_dispatcher title="D" param="data"><data_block skip="-4"/></data_dispatcher>)",
             "invalid block size -4"}})
    {
        // Every case gets its own editor, so no error text or half-built action carries over. The
        // parameters are copied so that names such as src and data resolve and the build fails for
        // the reason under test.
        Editor other;
        other.mGenerator.mParams = editor.mGenerator.mParams;
        EXPECT_FALSE(other.Build("", actions));
        // Looks for the message anywhere in the error, which may carry further context around it.
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
}

// ---- Linked component parameters ----------------------------------------------------------------

struct LinkedFamilyTest : testing::Test
{
    // The family is env1_att to env3_att under ids 11 to 13. The number in the name counts from 1,
    // and the id is always 10 more than it.
    LinkedFamilyTest()
    {
        for (std::uint32_t i = 1; i <= 3; ++i)
            editor.mGenerator.mParams[10 + i] = MakeParam("env" + std::to_string(i) + "_att", 0.0f, 0.0f);
    }
    // Builds the family with extra attributes from the test and wires the dispatcher's update
    // signal to a recorder, so signal mode can be observed. It returns void because ASSERT_TRUE
    // can only be used in a function that does.
    void Build(const std::string& attributes)
    {
        ASSERT_TRUE(editor.Build(
            "", R"(<recorder title="R"/><linkedcompparamdispatcher title="L" param_prefix="env"
            param_suffix="_att" params_count="3" )" +
                    attributes + "/><connect src=\"L\" signal=\"lcpd_updateparam\" dest=\"R\" slot=\"IntFloat\"/>"))
            << editor.Error();
    }
    // The index counts from 0, unlike the names and ids: index 1 is env2_att, id 12. In these
    // tests status 3 makes a member the reference, 1 links it to the reference and 0 unlinks it.
    void Status(int index, int status)
    {
        editor.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", index, status);
    }
    // Changes the parameter and then tells the dispatcher through its slot. The slot takes the
    // parameter id, not the family index that Status uses.
    void Moved(std::uint32_t id, float value)
    {
        editor.HostSets(id, value);
        editor.Call<void(int, float)>("L", "lcpdParamChanged", static_cast<int>(id), value);
    }
    Editor editor;
};

TEST_F(LinkedFamilyTest, RelativeLinksMoveByTheReferencesChange)
{
    Build("");
    editor.HostSets(11, 0.5f);
    editor.HostSets(12, 0.9f);
    // The move happens before any Status call, so there is nothing to follow; the reference later
    // starts from this 0.6, not from 0.5.
    Moved(11, 0.6f);
    EXPECT_FLOAT_EQ(editor.Value(12), 0.9f) << "no reference yet";
    Status(0, 3);
    Status(1, 1);
    Moved(11, 0.8f);
    EXPECT_FLOAT_EQ(editor.Value(12), 1.0f) << "0.9 + 0.2, clamped";
    // The change is applied to the value actually held, not to the unclamped sum: 1.0 - 0.1 gives
    // 0.9. Had the 1.1 been remembered, the result would be 1.0.
    Moved(11, 0.7f);
    EXPECT_FLOAT_EQ(editor.Value(12), 0.9f);
    // Unlinked again: it stays.
    Status(1, 0);
    Moved(11, 0.1f);
    EXPECT_FLOAT_EQ(editor.Value(12), 0.9f);
}

// With keep_diff the linked member stays at its distance from the reference: 0.2 - 0.5 is -0.3, so
// a reference at 0.9 puts it at 0.6.
TEST_F(LinkedFamilyTest, KeepDifferenceAndAbsoluteLinks)
{
    Build(R"(keep_diff="1")");
    editor.HostSets(11, 0.5f);
    editor.HostSets(13, 0.2f);
    Status(0, 3);
    Status(2, 1);
    // Sending the same status twice must not disturb the distance that is kept.
    Status(2, 1);
    Moved(11, 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(13), 0.6f);

    // A second editor starts from the copied values, with the reference at 0.9 and env2_att at 0.
    // Both flags are set, and the absolute link wins: the member takes 0.3 itself. Keeping the
    // difference of -0.9 would have clamped it to 0.
    Editor absolute;
    absolute.mGenerator.mParams = editor.mGenerator.mParams;
    ASSERT_TRUE(absolute.Build("", R"(<linkedcompparamdispatcher title="L" param_prefix="env" param_suffix="_att"
        params_count="3" keep_diff="1" absolute_link="1"/>)"))
        << absolute.Error();
    absolute.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", 0, 3);
    absolute.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", 1, 1);
    absolute.HostSets(11, 0.3f);
    absolute.Call<void(int, float)>("L", "lcpdParamChanged", 11, 0.3f);
    EXPECT_FLOAT_EQ(absolute.Value(12), 0.3f);
}

// In signal mode the dispatcher works out the same targets but emits id and value, leaving the
// write to whoever is connected. So env3_att must still read 0 after the move.
TEST_F(LinkedFamilyTest, SignalModeAsksInsteadOfSetting)
{
    Build(R"(update-mode="signal")");
    Status(0, 3);
    Status(1, 1);
    Status(2, 1);
    // Set after linking on purpose: the target builds on the member's value at the time of the
    // move, 0.4 + 0.25 = 0.65, not on its value when it was linked.
    editor.HostSets(12, 0.4f);
    Moved(11, 0.25f);
    EXPECT_FLOAT_EQ(editor.Value(13), 0.0f);
    Lines calls = editor.Rec("R").mCalls;
    // Sorted so that the test does not depend on the order in which the members are asked for.
    std::sort(calls.begin(), calls.end());
    // The parameter already at its target is neither set nor asked for.
    EXPECT_EQ(calls, Lines({"IntFloat(12,0.65)", "IntFloat(13,0.25)"}));
    // Other texts of the mode are the direct mode.
    Editor direct;
    direct.mGenerator.mParams = editor.mGenerator.mParams;
    ASSERT_TRUE(direct.Build("", R"(<linkedcompparamdispatcher title="L" param_prefix="env" param_suffix="_att"
        params_count="3" update-mode="Signal"/>)"));
    direct.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", 0, 3);
    direct.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", 2, 1);
    direct.HostSets(11, 0.5f);
    direct.Call<void(int, float)>("L", "lcpdParamChanged", 11, 0.5f);
    EXPECT_FLOAT_EQ(direct.Value(13), 0.25f) << "0 + (0.5 - 0.25)";
}

// Members are looked up by prefix, number and suffix during the build. A count of 4 therefore
// fails on env4_att, the first name the fixture lacks.
TEST_F(LinkedFamilyTest, Errors)
{
    for (const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<linkedcompparamdispatcher title="L" params_count="3"/>)",
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
             {R"(<linkedcompparamdispatcher title="L" param_prefix="env"/>)",
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
             {R"(<linkedcompparamdispatcher title="L" param_prefix="env" param_suffix="_att" params_count="4"/>)",
              "L: unknown parameter env4_att"}})
    {
        Editor other;
        other.mGenerator.mParams = editor.mGenerator.mParams;
        EXPECT_FALSE(other.Build("", actions));
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
    // A count that is no number reads 0: an empty family that does nothing.
    for (const char* count : {"abc", "0", "-2"})
    {
        // No suffix is given here, so env1 would be an unknown parameter if any member were looked
        // up. The build passing shows that these counts lead to no lookup.
        Editor empty;
        empty.mGenerator.mParams = editor.mGenerator.mParams;
        ASSERT_TRUE(
            empty.Build("", std::string(R"(<linkedcompparamdispatcher title="L" param_prefix="env" params_count=")") +
                                count + R"("/>)"))
            << count << ": " << empty.Error();
        // Index 0 and id 11 lie outside an empty family; both calls must be ignored without
        // changing a parameter.
        empty.Call<void(int, int)>("L", "LinkedComponentParamDispatcherStatus", 0, 3);
        empty.Call<void(int, float)>("L", "lcpdParamChanged", 11, 0.5f);
        EXPECT_FLOAT_EQ(empty.Value(11), editor.mGenerator.mParams[11].mValue) << count;
    }
}

// ---- Discrete converters ---------------------------------------------------------------------------

TEST(DiscreteConverters, SignalConverterTypes)
{
    Editor editor;
    ASSERT_TRUE(editor.Build("", R"(<recorder title="Src"/><recorder title="R"/>
        <discrete_signal_converter title="S" type="string" src="Src" signal="sInt" dest="R" slot="String">
          <child string="a"/><child ignore="1" double="2.5"/><child string="c"/></discrete_signal_converter>
        <discrete_signal_converter title="Col" type="color" dest="R" slot="String">
          <child color="red"/><child color="0x80102030"/></discrete_signal_converter>
        <discrete_signal_converter title="I" type="int" dest="R" slot="Int"><child int="3 * 4"/></discrete_signal_converter>
        <discrete_signal_converter title="D" type="double" dest="R" slot="Double"><child double="0.5"/></discrete_signal_converter>
        <discrete_signal_converter title="SI" type="string_int" dest="R" slot="StringInt"><child string="x" int="7"/></discrete_signal_converter>
        <discrete_signal_converter title="II" type="int_int" dest="R" slot="IntInt"><child int1="1" int2="2"/></discrete_signal_converter>
        <discrete_signal_converter title="DD" type="double_double" dest="R" slot="DoubleDouble"><child double1="1.5" double2="-2"/></discrete_signal_converter>
        <discrete_signal_converter title="Plain" type="string" dest="R" slot="String"/>
        <discrete_signal_converter title="All" type="string" src="Src" signal="sVoid" dest="R" slot="String">
          <child string="a"/><child ignore="1"/><child string="c"/></discrete_signal_converter>)"))
        << editor.Error();
    Recorder& r = editor.Rec("R");
    // Index 1 is the ignored child, and 3 and -1 lie outside the three children, so only 0 and 2
    // send something. The converter All hangs on the void signal and stays silent here.
    for (const int index : {0, 1, 2, 3, -1})
        UI::EmitSignal(&editor.Rec("Src").mInt, index);
    EXPECT_EQ(r.mCalls, Lines({"String(a)", "String(c)"}));
    r.mCalls.clear();
    UI::EmitSignal(&editor.Rec("Src").mVoid);
    EXPECT_EQ(r.mCalls, Lines({"String(a)", "String(c)"}));
    r.mCalls.clear();
    for (const char* title : {"Col", "I", "D", "SI", "II", "DD"})
        editor.Call<void(int)>(title, "Convert", 0);
    // Called after the loop, which is why the second colour comes last in the list. Colours are
    // sent as eight hex digits with alpha first, so plain red gets FF in front.
    editor.Call<void(int)>("Col", "Convert", 1);
    EXPECT_EQ(r.mCalls, Lines({"String(FFFF0000)", "Int(12)", "Double(0.5)", "StringInt(x,7)", "IntInt(1,2)",
                               "DoubleDouble(1.5,-2)", "String(80102030)"}));
    r.mCalls.clear();
    // Without children the index itself is the text; nothing for the void form.
    editor.Call<void(int)>("Plain", "Convert", -1);
    editor.Call<void(int)>("Plain", "Convert", 3);
    editor.Call<void()>("Plain", "ConvertVoid");
    EXPECT_EQ(r.mCalls, Lines({"String(-1)", "String(3)"}));
    r.mCalls.clear();
    // ChangeChildValue takes the new value first and the index second. Index 7 does not exist and
    // is ignored; index 2 now sends z in place of c.
    editor.Call<void(const std::string&, int)>("S", "ChangeChildValue", std::string("z"), 2);
    editor.Call<void(const std::string&, int)>("S", "ChangeChildValue", std::string("w"), 7);
    editor.Call<void(int, int)>("I", "ChangeChildValue", 99, 0);
    editor.Call<void(int)>("S", "Convert", 2);
    editor.Call<void(int)>("I", "Convert", 0);
    EXPECT_EQ(r.mCalls, Lines({"String(z)", "Int(99)"}));
    // The slot exists for the string and int types used above but not for double, so the lookup
    // must fail. The entry is only there to receive a result.
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(editor.Find<JVL::DiscreteSignalConverter>("D")->GetSlot("ChangeChildValue", entry));
}

struct ParamConverterTest : testing::Test
{
    // The step counts differ on purpose: osc1 has 3 and osc2 has 5, so a mix-up of the two shows
    // in the numbers. Only mode has item names, one for each of its 4 steps.
    ParamConverterTest()
    {
        editor.mGenerator.mParams[1] = MakeParam("mode", 0.0f, 0.0f, 4);
        editor.mGenerator.mParams[2] = MakeParam("five", 0.0f, 0.0f, 5);
        editor.mGenerator.mParams[3] = MakeParam("one", 0.0f, 0.0f, 1);
        editor.mGenerator.mParams[4] = MakeParam("free", 0.0f, 0.0f);
        editor.mGenerator.mParams[5] = MakeParam("osc1", 0.0f, 0.0f, 3);
        editor.mGenerator.mParams[6] = MakeParam("osc2", 0.0f, 0.0f, 5);
        editor.mGenerator.mItemNames[1] = {"Saw", "Square", "Sine", "Noise"};
    }
    Editor editor;
};

// Without children, the int type sends the step number and the string type the parameter's item
// name for that step.
TEST_F(ParamConverterTest, StepsOfTheParameterBecomeValues)
{
    ASSERT_TRUE(editor.Build("", R"(<recorder title="R"/>
        <discrete_param_converter title="I" type="int" param="mode" dest="R" slot="Int"/>
        <discrete_param_converter title="N" type="string" param="mode" dest="R" slot="String"/>)"))
        << editor.Error();
    Recorder& r = editor.Rec("R");
    // The first values after the build, in the order of the titles.
    EXPECT_EQ(r.mCalls, Lines({"Int(0)", "String(Saw)"}));
    r.mCalls.clear();
    // Four steps split the range into quarters: 0.2499 is still step 0, 0.25 is step 1, and 1.0 is
    // held at step 3 instead of reaching 4. The first change sends step 0 again, so each change is
    // signalled, even within a step.
    for (const float v : {0.2499f, 0.25f, 1.0f})
        editor.HostSets(1, v);
    EXPECT_EQ(r.mCalls, Lines({"Int(0)", "String(Saw)", "Int(1)", "String(Square)", "Int(3)", "String(Noise)"}));
}

// A converter given several parameters converts the first of them.
TEST_F(ParamConverterTest, OfSeveralParametersTheFirstIsConverted)
{
    // Needed before the build: the constant is the placeholder inside multi-param, replaced by 1
    // and 2 to give osc1 and osc2.
    editor.mHead = R"(<constants><string name="PARAM_IDX" value="0"/></constants>)";
    ASSERT_TRUE(editor.Build("", R"(<recorder title="R"/>
        <discrete_param_converter title="M" type="int" multi-param="oscPARAM_IDX" param-idx-min="1" param-idx-max="2"
          dest="R" slot="Int"/>)"))
        << editor.Error();
    Recorder& r = editor.Rec("R");
    EXPECT_EQ(r.mCalls, Lines({"Int(0)"}));
    r.mCalls.clear();
    editor.HostSets(6, 1.0f);
    EXPECT_TRUE(r.mCalls.empty()) << "the second parameter is not converted";
    editor.HostSets(5, 1.0f);
    EXPECT_EQ(r.mCalls, Lines({"Int(2)"}));
    // Step 1 of osc1's 3 steps is 1 / 2 = 0.5; with osc2's 5 steps it would have been 0.25.
    editor.Call<void(int)>("M", "SetParamValue", 1);
    EXPECT_FLOAT_EQ(editor.Value(5), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(6), 1.0f) << "the second parameter is left as it was";
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(editor.Find<JVL::DiscreteParamConverter>("M")->GetSlot("SetParamValue_3", entry))
        << "one indexed slot per step of the first parameter";
}

// With signal_on_param_changed="0" neither the build nor a later change sends anything; only
// ConvertAndSignalParam does. The indexed slots run from SetParamValue_0 to one below the step
// count, so a parameter with 5 steps ends at _4.
TEST_F(ParamConverterTest, SetParamValueIsAUserEditThatEmitsNothingByItself)
{
    ASSERT_TRUE(editor.Build("", R"(<recorder title="R"/>
        <discrete_param_converter title="F" type="int" param="five" dest="R" slot="Int" signal_on_param_changed="0"/>
        <discrete_param_converter title="O" type="int" param="one"/>)"))
        << editor.Error();
    Recorder& r = editor.Rec("R");
    EXPECT_TRUE(r.mCalls.empty());
    editor.mGenerator.mCalls.clear();
    editor.Call<void(int)>("F", "SetParamValue", 2);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.5f);
    EXPECT_EQ(editor.mGenerator.mCalls, Lines({"begin 2", "value 2 0.5", "end 2"}));
    // Steps 5 and -1 are outside 0 to 4. They are ignored, not clamped: the value stays at 0.5
    // instead of going to 1 or 0.
    editor.Call<void(int)>("F", "SetParamValue", 5);
    editor.Call<void(int)>("F", "SetParamValue", -1);
    EXPECT_FLOAT_EQ(editor.Value(2), 0.5f);
    editor.Call<void()>("F", "SetParamValue_4");
    EXPECT_FLOAT_EQ(editor.Value(2), 1.0f);
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(editor.Find<JVL::DiscreteParamConverter>("F")->GetSlot("SetParamValue_5", entry));
    editor.HostSets(2, 0.0f);
    EXPECT_TRUE(r.mCalls.empty());
    editor.Call<void()>("F", "ConvertAndSignalParam");
    EXPECT_EQ(r.mCalls, Lines({"Int(0)"}));
    // With a single step, dividing by steps - 1 would be 0 / 0. The result must be a plain 0,
    // which the exact comparison checks, as NaN equals nothing.
    editor.HostSets(3, 0.7f);
    editor.Call<void(int)>("O", "SetParamValue", 0);
    EXPECT_EQ(editor.Value(3), 0.0f);
}

// The constant may be an expression and is used as a child index: 1 + 1 selects the third child,
// 12. A constant equal to the number of children still builds but selects none, so C3 sends
// nothing; one more is refused, as the Errors test shows.
TEST_F(ParamConverterTest, ConstantConverterEmitsOnceWhenConnected)
{
    ASSERT_TRUE(editor.Build("", R"(<recorder title="R"/>
        <discrete_constant_converter title="C2" type="int" constant="1 + 1" dest="R" slot="Int">
          <child int="10"/><child int="11"/><child int="12"/></discrete_constant_converter>
        <discrete_constant_converter title="C3" type="int" constant="3" dest="R" slot="Int">
          <child int="10"/><child int="11"/><child int="12"/></discrete_constant_converter>)"))
        << editor.Error();
    EXPECT_EQ(editor.Rec("R").mCalls, Lines({"Int(12)"}));
}

// Some cases carry two mistakes to pin down which check comes first. Others mark limits:
// 3000000000 does not fit a 32-bit int, and a double converter without children is refused, since
// it has 0 values for mode's 4 steps while int and string can do without.
TEST_F(ParamConverterTest, Errors)
{
    for (
        const auto& [actions, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(<discrete_signal_converter title="X"/>)", "Attribute (type) required not defined"},
            {R"(<discrete_signal_converter title="X" type="float"/>)",
             "[discrete_signal_converter] Unknown type float"},
            {R"(<discrete_param_converter title="X" type="int" param="mode"><item/></discrete_param_converter>)",
             "[discrete_param_converter] Unknown node item"},
            {R"(<discrete_signal_converter title="X" type="string"><child ignore="1" string="a"/></discrete_signal_converter>)",
             "[discrete_signal_converter] ignored child can't have a value.X"},
            {R"(<discrete_signal_converter title="X" type="int"><child/></discrete_signal_converter>)",
             "Attribute (int) required not defined"},
            {R"(<discrete_signal_converter title="X" type="int"><child int="3000000000"/></discrete_signal_converter>)",
             "int"},
            {R"(<discrete_param_converter title="X" type="double" param="mode"/>)",
             "have 4 discrete values but this not match to the component nb values (0)"},
            {R"(<discrete_param_converter title="X" type="int" param="free"/>)", "should be discrete but isn't"},
            // The parameters are read before the type, the flag before the connections.
            {R"(<discrete_param_converter title="X" type="float" param="nosuch"/>)",
             "X: a discrete_param_converter needs a parameter"},
            {R"(<discrete_param_converter title="X" type="int" param="mode" signal_on_param_changed="yes" dest="Z"
                 slot="Int"/>)",
             "signal_on_param_changed"},
            {R"(<discrete_constant_converter title="X" type="int" constant="4"><child int="1"/><child int="1"/><child int="1"/></discrete_constant_converter>)",
             "X: attribute constant too big: 4 (max 3)"},
            {R"(<discrete_constant_converter title="X" type="int" constant="-1"><child int="1"/></discrete_constant_converter>)",
             "X: attribute constant must be positive."},
            {R"(<recorder title="R"/><discrete_signal_converter title="X" type="int" src="R" signal="sString"/>)",
             "Cannot connect signal sString from component (R) to discrete converter (X)"},
            {R"(<recorder title="R"/><discrete_signal_converter title="X" type="int" dest="R" slot="String"/>)",
             "Cannot connect discrete converter (X) to slot String for component (R)"},
            {R"(<recorder title="R"/><discrete_signal_converter title="X" type="int" src="R" signal="sNothing"/>)",
             "Cannot connect signal sNothing from component (R) to discrete converter (X)"},
            {R"(<discrete_signal_converter title="X" type="int" dest="R"/>)",
             "discrete_signal_converter: can't have attribute dest without attribute slot."}})
    {
        Editor other;
        other.mGenerator.mParams = editor.mGenerator.mParams;
        // Item names are kept apart from the parameters in the instrument, so they have to be
        // copied as well.
        other.mGenerator.mItemNames = editor.mGenerator.mItemNames;
        EXPECT_FALSE(other.Build("", actions)) << actions;
        EXPECT_NE(other.Error().find(message), std::string::npos) << other.Error();
    }
}
