/*
 * Drives the release link converter through a fake component that holds four continuous
 * parameters, all starting at 0. A test creates the action from an XML element, edits a parameter
 * with Set and reads the outcome from LinkAudio. The converter caches the editor's link and the
 * release mode, and writes 1 to the audio link only while the link is on and natural release is
 * off. Edits made during a load or a GUI build reach the cache but not the audio link. The last
 * test asks the real controller for the action by element name.
 */
#include "basictools/CException.h"
#include "quillon/src/controller/NaturalReleaseLinkConverter.h"
#include "quillon/src/controller/tests/Inside.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::Quillon
{
namespace
{
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;

// MissingAttributeIsReported renames the attributes in this text one at a time, so each must be
// written as name, equals sign, value.
constexpr const char* kElement = R"(<natural_release_link_converter release-link-ui="LinkUi"
    release-link-audio="LinkAudio" release-mode="ReleaseMode" preset-loading="PresetLoading"/>)";

class NaturalReleaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instrument gets its parameters before it is put into slot 0, from where Id resolves
        // their names.
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (const char* name : {"LinkUi", "LinkAudio", "ReleaseMode", "PresetLoading"})
            builder.AddContinuous(name, 0.0f, true);
        mComponent.SetSlotInstrument(0, mInstrument);
    }

    std::unique_ptr<IParamAction> Make(const std::string& xml = kElement)
    {
        // The snippet is kept by the fixture because the creation frame refers to an element
        // inside it; it lives until the test ends, after the action made from it.
        mSnippets.push_back(std::make_unique<XmlSnippet>(xml));
        return NaturalReleaseLinkConverter::Create(
            WithElement(mComponent.Frame(0, mContext), mSnippets.back()->First()));
    }
    ParamId Id(const std::string& name) { return mComponent.Resolver(0)(name); }
    // Source 13 is an ordinary edit that the converter answers by recomputing, unlike the sources
    // 4 and 1 used further down.
    void Set(const std::string& name, float value, ChangeSource source = 13)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }
    float Value(const std::string& name) { return mComponent.GetParamValue(Id(name)); }

    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
    std::uint32_t mInstrument = 0;
};
} // namespace

TEST_F(NaturalReleaseTest, ReadsItsFourParameters)
{
    auto action = Make();
    auto* converter = dynamic_cast<NaturalReleaseLinkConverter*>(action.get());
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(Inside(*converter).GetIds().mReleaseLinkUi, Id("LinkUi"));
    EXPECT_EQ(Inside(*converter).GetIds().mReleaseLinkAudio, Id("LinkAudio"));
    EXPECT_EQ(Inside(*converter).GetIds().mReleaseMode, Id("ReleaseMode"));
    EXPECT_EQ(Inside(*converter).GetIds().mPresetLoading, Id("PresetLoading"));
    EXPECT_FALSE(Inside(*converter).IsUiLinkOn());
    EXPECT_FALSE(Inside(*converter).IsNaturalReleaseOn());
}

TEST_F(NaturalReleaseTest, MissingAttributeIsReported)
{
    for (const char* missing : {"release-link-ui", "release-link-audio", "release-mode", "preset-loading"})
    {
        std::string xml = kElement;
        const std::string attribute = std::string(missing) + "=";
        // The equals sign belongs to the search, so the attribute's name is matched and not a
        // value. The renamed attribute leaves the element well formed and only the required name
        // absent.
        xml.replace(xml.find(attribute), attribute.size(), "other-name=");
        try
        {
            Make(xml);
            // Reached only when Make did not throw.
            ADD_FAILURE() << missing;
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("Attribute (" + std::string(missing) + ") required not defined"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(NaturalReleaseTest, AudioLinkFollowsUiLinkAndReleaseMode)
{
    auto action = Make();
    const struct
    {
        float mUiLink;
        float mReleaseMode;
        float mExpected;
    } cases[] = {{1.0f, 0.3f, 1.0f}, {1.0f, 0.6f, 0.0f}, {0.0f, 0.3f, 0.0f}, {0.4f, 0.0f, 0.0f}};
    // Traced: link 1 with mode 0.3 gives 1, since natural release is still off. Mode 0.6 turns it
    // on and gives 0. Link 0 gives 0 whatever the mode, and link 0.4 still counts as off. Both
    // edits go through the one action, so each case also starts from the cache of the one before.
    for (const auto& c : cases)
    {
        Set("LinkUi", c.mUiLink);
        Set("ReleaseMode", c.mReleaseMode);
        EXPECT_FLOAT_EQ(Value("LinkAudio"), c.mExpected) << c.mUiLink << " " << c.mReleaseMode;
    }
}

TEST_F(NaturalReleaseTest, StartsFromTheValuesTheParametersHold)
{
    // The editor's link is on before the converter exists and is never
    // changed again: a change of the release mode alone sets the audio link.
    Set("LinkUi", 1.0f);
    Set("ReleaseMode", 1.0f);
    auto action = Make();
    auto* converter = dynamic_cast<NaturalReleaseLinkConverter*>(action.get());
    ASSERT_NE(converter, nullptr);
    // Both flags are read on creation; had the link started as off, the change of mode below would
    // leave the audio link at 0.
    EXPECT_TRUE(Inside(*converter).IsUiLinkOn());
    EXPECT_TRUE(Inside(*converter).IsNaturalReleaseOn());
    Set("ReleaseMode", 0.0f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 1.0f);
}

TEST_F(NaturalReleaseTest, PresetLoadingZeroRecomputesOneDoesNot)
{
    auto action = Make();
    // While the flag is up the edits only fill the cache: link on and natural release off, which
    // would give 1 if it were computed.
    mComponent.mLoadingPreset = true;
    Set("LinkUi", 1.0f);
    Set("ReleaseMode", 0.0f);
    mComponent.mLoadingPreset = false;
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);
    Set("PresetLoading", 1.0f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);
    // The fall to 0 marks the end of the load and computes the audio link from the cache, with no
    // further edit of link or mode.
    Set("PresetLoading", 0.0f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 1.0f);
}

TEST_F(NaturalReleaseTest, LoadsAndSilentChangesOnlyUpdateTheCache)
{
    auto action = Make();
    auto* converter = dynamic_cast<NaturalReleaseLinkConverter*>(action.get());
    // Silent stores do not notify; a notification that carries such an
    // origin still only updates the cache.
    converter->ParamChangedNotification(Id("LinkUi"), ParamValue(1.0f), 4);
    converter->ParamChangedNotification(Id("ReleaseMode"), ParamValue(0.0f), 1);
    EXPECT_TRUE(Inside(*converter).IsUiLinkOn());
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);

    mComponent.mLoadingPreset = true;
    Set("ReleaseMode", 0.2f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);
    mComponent.mLoadingPreset = false;

    mComponent.mSettingStateFromPresetData = true;
    Set("ReleaseMode", 0.1f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);
    mComponent.mSettingStateFromPresetData = false;

    // The action belongs to slot 0, yet a GUI being built for slot 2 holds it back as well.
    mComponent.mSlotRecords[2].mGuiBuilding = true;
    Set("ReleaseMode", 0.0f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 0.0f);
    mComponent.mSlotRecords[2].mGuiBuilding = false;

    // Not a listener of the audio link itself.
    Set("LinkAudio", 0.0f);
    // The mode is 0 already, so this shows that the same value set again still notifies and
    // computes, now that no flag is up.
    Set("ReleaseMode", 0.0f);
    EXPECT_FLOAT_EQ(Value("LinkAudio"), 1.0f);
}
} // namespace Veloran::Quillon

#include "quillon/src/controller/QuillonController.h"

namespace Veloran::Quillon
{
TEST_F(NaturalReleaseTest, ProductCreatesOnlyItsElement)
{
    // Reference counted, so it is given up through release and not deleted.
    auto* component = new QuillonController();
    QuillonController& controller = *component;
    mSnippets.push_back(std::make_unique<Veloran::WrapperLib::Testing::XmlSnippet>(kElement));
    auto creation = Veloran::WrapperLib::Testing::WithElement(mComponent.Frame(0, mContext), mSnippets.back()->First());
    auto action = controller.CreateProductAction(creation);
    EXPECT_NE(dynamic_cast<NaturalReleaseLinkConverter*>(action.get()), nullptr);
    // One letter short of the real name: a mere prefix must not match.
    creation.mElementName = "natural_release_link_converte";
    EXPECT_EQ(controller.CreateProductAction(creation), nullptr);
    action.reset();
    // The count left is 0, so creating and dropping the action kept no reference to the
    // controller.
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::Quillon
