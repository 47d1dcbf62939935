// The wrapper's description to the host, read back from recording description objects.

#include "vantrel/src/VantrelProduct.h"
#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/aax/AAX_CHostServices.h"
#include "vantrel/src/aax/AAX_CRecordingCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Keeps the text of each failed check that the describing code reports, so empty notes mean that
// nothing was reported. lastFlags belongs to the latest report only.
class RecordingServices final : public AAX_IHostServices
{
public:
    AAX_Result HandleAssertFailure(const char*, std::int32_t, const char* note, std::int32_t flags) override
    {
        notes.emplace_back(note);
        lastFlags = flags;
        return AAX_SUCCESS;
    }
    std::vector<std::string> notes;
    std::int32_t lastFlags = 0;
};

// GoogleTest makes a new fixture for each test, so notes and collection start out empty. The
// services are withdrawn in TearDown, before the member is destroyed, so that no pointer to it
// stays registered.
class Description : public ::testing::Test
{
protected:
    void SetUp() override { AAX_CHostServices::Set(&services); }
    void TearDown() override { AAX_CHostServices::Set(nullptr); }
    RecordingServices services;
    AAX_CRecordingCollection collection;
};

TEST_F(Description, OneInstrumentEffectWithItsProceduresAndPackage)
{
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    // The size checks are ASSERTs because the lines after them index the first effect and, in the
    // other tests, its first component.
    ASSERT_EQ(collection.mEffects.size(), 1u);
    EXPECT_EQ(collection.mEffects[0].first, AAX_BUNDLE_ID);
    const AAX_CRecordingEffectDescriptor& effect = *collection.mEffects[0].second;
    EXPECT_EQ(effect.mNames, std::vector<std::string>{"Corvane DORER"});
    EXPECT_EQ(effect.mCategories, std::vector<std::uint32_t>{0x800});
    EXPECT_NE(effect.FindProc(kAAX_ProcPtrID_Create_EffectParameters), nullptr);
    EXPECT_NE(effect.FindProc(kAAX_ProcPtrID_Create_EffectGUI), nullptr);
    ASSERT_EQ(effect.mComponents.size(), 1u);
    EXPECT_EQ(collection.mManufacturerName, "Veloran");
    EXPECT_EQ(collection.mPackageNames, std::vector<std::string>{"Corvane DORER"});
    EXPECT_EQ(collection.mPackageVersion, 1u);
    EXPECT_TRUE(services.notes.empty());
}

// Pins the agreement between the description and AlgorithmContext: a field is described by its
// index, and the index follows from the member's place in the struct. Moving a member changes the
// indexes, so this table has to be changed with the struct.
TEST_F(Description, ContextFieldsAsTheProcedureReadsThem)
{
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    const AAX_CRecordingComponentDescriptor& component = *collection.mEffects[0].second->mComponents[0];
    struct Expected
    {
        AAX_CFieldIndex field;
        const char* kind;
        std::int32_t size;
        std::int32_t option;
    };
    const Expected expected[] = {
        {0, "DataInPort", 4, AAX_eDataInPortType_Unbuffered},
        {1, "SampleRate", 0, 0},
        {2, "MIDINode", 0, AAX_eMIDINodeType_LocalInput},
        {3, "MIDINode", 0, AAX_eMIDINodeType_LocalOutput},
        {4, "MIDINode", 0, AAX_eMIDINodeType_Transport},
        {5, "AudioIn", 0, 0},
        {6, "AudioOut", 0, 0},
        {7, "PrivateData", 8, 0},
        {8, "AudioBufferLength", 0, 0},
        {9, "PrivateData", 8, 0},
        {10, "PrivateData", 8, 0},
    };
    // The expected indexes all differ, so an equal count together with each of them being found
    // leaves no room for an extra or a doubled field.
    EXPECT_EQ(component.mFields.size(), std::size(expected));
    for (const Expected& e : expected)
    {
        // Found by index and not by position, so the order in which the fields were added does not
        // matter here.
        const auto found = std::find_if(component.mFields.begin(), component.mFields.end(),
                                        [&](const AAX_CFieldRecord& record) { return record.mField == e.field; });
        // A field not found becomes a null pointer, so the ASSERT can stop with its number before
        // anything is read through it.
        const AAX_CFieldRecord* field = found == component.mFields.end() ? nullptr : &*found;
        ASSERT_NE(field, nullptr) << "field " << e.field;
        EXPECT_EQ(field->mKind, e.kind) << "field " << e.field;
        EXPECT_EQ(field->mSize, e.size) << "field " << e.field;
        EXPECT_EQ(field->mOption, e.option) << "field " << e.field;
        // Only the MIDI nodes are checked for a name and a channel mask; 0xFFFF has a bit set for
        // each of the 16 MIDI channels.
        if (field->mKind == "MIDINode")
        {
            EXPECT_EQ(field->mName, "Corvane DORER");
            EXPECT_EQ(field->mChannelMask, 0xFFFFu);
        }
    }
    // The macro must give the same indexes as the table: the bypass port is the first row, and the
    // buffer length is row 8.
    EXPECT_EQ(AAX_FIELD_INDEX(AlgorithmContext, mBypassPort), 0);
    EXPECT_EQ(AAX_FIELD_INDEX(AlgorithmContext, mBufferLength), 8);
}

TEST_F(Description, SixteenStereoStemsBesideTheMainOutput)
{
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    const AAX_CRecordingComponentDescriptor& component = *collection.mEffects[0].second->mComponents[0];
    ASSERT_EQ(component.mStems.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        // The stems are numbered from 0, so the last is "OutputStem_15", and their order counts.
        EXPECT_EQ(component.mStems[static_cast<std::size_t>(i)].mName, "OutputStem_" + std::to_string(i));
        EXPECT_EQ(component.mStems[static_cast<std::size_t>(i)].mFormat, AAX_eStemFormat_Stereo);
    }
    // The main stereo output has 2 channels and the stems 16 * 2 = 32, which makes 34. The
    // procedure's output buffers are counted by this constant.
    EXPECT_EQ(kVantrelNumOutputChannels, 34);
}

TEST_F(Description, PropertiesInOrderWithTheProcessProcedure)
{
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    const AAX_CRecordingComponentDescriptor& component = *collection.mEffects[0].second->mComponents[0];
    ASSERT_NE(component.mProcessProperties, nullptr);
    // Compared as whole vectors, so a property that is added, left out or moved fails the test,
    // not just a changed value.
    const std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> expected = {
        {AAX_eProperty_ManufacturerID, 0x566C726E},
        {AAX_eProperty_ProductID, 0x546B726E},
        {AAX_eProperty_CanBypass, 1},
        {AAX_eProperty_151, 0},
        {AAX_eProperty_InputStemFormat, 0x10002},
        {AAX_eProperty_OutputStemFormat, 0x10002},
        {AAX_eProperty_PlugInID_Native, 0x546B726E},
        {AAX_eProperty_116, 0},
        {AAX_eProperty_58, 0x7FFFFFFF}};
    EXPECT_EQ(component.mProcessProperties->mProperties, expected);
    // Both sides are turned into void pointers, so the addresses alone are compared. It is the
    // same procedure that Rig calls directly.
    EXPECT_EQ(reinterpret_cast<void*>(component.mProcessProc), reinterpret_cast<void*>(&Vantrel_AlgorithmProcessProc));
    // The calls in their order: the last is the process procedure without the two optional ones.
    EXPECT_EQ(collection.mLog.mCalls.front(), "NewDescriptor()");
    // The log keeps each call as text with its arguments, so the search also checks those. It
    // accepts the call at any place in the log.
    const auto proc =
        std::find(collection.mLog.mCalls.begin(), collection.mLog.mCalls.end(), "AddProcessProc_Native(1, 1, 0, 0)");
    EXPECT_NE(proc, collection.mLog.mCalls.end());
}

TEST_F(Description, WithoutDescriptorsThePackageIsStillNamed)
{
    // The collection now hands out no effect descriptor. The error comes back as the result, but
    // the manufacturer and the package version must have been set all the same.
    collection.mLog.mNoDescriptors = true;
    EXPECT_EQ(GetEffectDescriptions(&collection), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(collection.mEffects.empty());
    EXPECT_EQ(collection.mManufacturerName, "Veloran");
    EXPECT_EQ(collection.mPackageVersion, 1u);
    // No effect descriptor: nothing to report beyond the result.
    EXPECT_TRUE(services.notes.empty());
}

// Makes one call fail at a time and expects a report of it, while the rest of the description is
// still carried out.
TEST_F(Description, AFailingCallIsReportedAndTheDescriptionGoesOn)
{
    struct Case
    {
        const char* failing;
        const char* note;
        AAX_Result result;
    };
    // The note is the text of the condition that failed. Failures inside the effect's description
    // are only reported, and the result stays a success; a failing AddEffect is the one case here
    // whose error is also returned.
    const Case cases[] = {
        {"AddComponent", "err == AAX_SUCCESS", AAX_SUCCESS},
        {"AddProcPtr", "err == AAX_SUCCESS", AAX_SUCCESS},
        {"AddMIDINode", "err == AAX_SUCCESS", AAX_SUCCESS},
        {"AddProcessProc_Native", "err == AAX_SUCCESS", AAX_SUCCESS},
        {"NewPropertyMap", "properties", AAX_SUCCESS},
        {"AddEffect", "result == AAX_SUCCESS", -1},
    };
    for (const Case& c : cases)
    {
        // A collection for each case, so that neither the failing call nor the log carries over.
        // The services are shared by the cases, which is why their notes are cleared below.
        AAX_CRecordingCollection failing;
        failing.mLog.mFailCalls.insert(c.failing);
        services.notes.clear();
        EXPECT_EQ(GetEffectDescriptions(&failing), c.result) << c.failing;
        // Searched for and not compared as a whole, because a failing call that is made several
        // times, such as AddMIDINode, can leave more than one note.
        EXPECT_NE(std::find(services.notes.begin(), services.notes.end(), c.note), services.notes.end()) << c.failing;
        EXPECT_EQ(services.lastFlags, AAX_eAssertFlags_Log);
        // Everything after the failure was still asked for.
        EXPECT_EQ(failing.mPackageNames.size(), 1u) << c.failing;
        EXPECT_NE(std::find(failing.mLog.mCalls.begin(), failing.mLog.mCalls.end(), "AddName(Corvane DORER)"),
                  failing.mLog.mCalls.end());
    }
}
} // namespace
