/*
 * Checks an action that reads a small XML file and writes its values to a list of parameters when
 * the preset manager announces a loaded preset. The fixture puts the file into a temporary folder
 * and creates the action from an XML element; tests then fire the notification or call the load
 * directly and look at the recorded edits, the values or the log. Values belong to parameters by
 * position, so the file needs as many entries as the element declares. A malformed file throws
 * from the direct load, but the notification lets nothing out.
 */
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/ResetActionsTestSupport.h"

#include <algorithm>
#include <clocale>
#include <string>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
class LocalPresetReseterTest : public ActionFixture
{
protected:
    LocalPresetReseterTest()
    {
        mBuilder.AddContinuous("P1", 0.5f);
        mBuilder.AddContinuous("P2", 0.5f);
        mBuilder.AddContinuous("P3", 0.5f);
        mBuilder.AddContinuous("Enable", 1.0f);
        // A parameter that is not a float, needed by RefusedElements.
        mBuilder.AddData("Blob", std::vector<std::uint8_t>(8, 0));
        LoadSlot();
        // The instrument's resources folder; local presets live in the
        // "resources" folder beside it.
        mContext.mResourcesFolder = mDir.Path() + "/Algorithms/";
        // LOCAL_DIR in a path attribute is replaced by this text, so LOCAL_DIR/section.xml becomes
        // local/section.xml below the resources folder.
        mContext.mStringConstants["LOCAL_DIR"] = "local";
        mPresetPath = mDir.Path() + "/resources/local/section.xml";
    }

    // The snippet is destroyed on return, so the action must have taken what it needs from the XML
    // during Create.
    std::unique_ptr<LocalPresetReseter> Make(const std::string& text)
    {
        XmlSnippet xml(text);
        return LocalPresetReseter::Create(Creation(xml));
    }
    std::unique_ptr<LocalPresetReseter> MakeThree(const std::string& enable = "Enable")
    {
        return Make(R"(<local_preset_reseter path="LOCAL_DIR/section.xml" reset-enable-param=")" + enable +
                    R"("><param name="P1"/><param name="P2"/><param name="P3"/></local_preset_reseter>)");
    }
    void WritePreset(const std::string& content) { logtest::WriteFile(mPresetPath, content); }

    static constexpr const char* kThreeValues =
        R"(<rootnode><param value="0.1"/><param value="0.2"/><param value="0.3"/></rootnode>)";

    logtest::TempDir mDir;
    std::string mPresetPath;
};

TEST_F(LocalPresetReseterTest, EveryPresetLoadWritesTheLocalPreset)
{
    WritePreset(kThreeValues);
    auto action = MakeThree();
    EXPECT_EQ(Inside(*action).GetLocalPresetPath(), mPresetPath);
    for (int load = 0; load < 2; ++load)
    {
        mComponent.ClearEditCalls();
        // Moves P1 away from the file's 0.1, so the second pass proves a new write and not a value
        // left from the first. The edit is then cleared, and Performed lists just the writes of
        // the load.
        Edit("P1", 0.9f);
        mComponent.ClearEditCalls();
        mComponent.mPresetManager.FirePresetLoaded();
        const auto calls = Performed();
        ASSERT_EQ(calls.size(), 3u);
        const char* names[] = {"P1", "P2", "P3"};
        const float values[] = {0.1f, 0.2f, 0.3f};
        for (std::size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(calls[k].mId, Id(names[k]));
            EXPECT_EQ(calls[k].mSource, kChangeSourceInternal);
            EXPECT_FLOAT_EQ(ValueOf(names[k]), values[k]);
        }
    }
}

TEST_F(LocalPresetReseterTest, TheEnableParameterAndTheRestoreState)
{
    WritePreset(kThreeValues);
    // Outside a restore, the enable value decides: 0.5 is enough and 0.49 is not, while a name
    // that matches no parameter counts as enabled. During a restore the enable value plays no part
    // in these rows: an initialised component gets no writes, and one not yet initialised gets
    // them even with Enable at 0.
    const struct
    {
        const char* mEnableName;
        float mEnable;
        bool mRestoring;
        bool mInitialized;
        bool mWrites;
    } cases[] = {
        {"Enable", 1.0f, false, true, true},  {"Enable", 0.5f, false, true, true},
        {"Enable", 0.0f, false, true, false}, {"Enable", 0.49f, false, false, false},
        {"Nope", 0.0f, false, true, true},    {"Enable", 1.0f, true, true, false},
        {"Enable", 0.0f, true, false, true},  {"Nope", 0.0f, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mEnableName << " " << c.mEnable << " restoring " << c.mRestoring
                                        << " initialised " << c.mInitialized);
        auto action = MakeThree(c.mEnableName);
        Edit("Enable", c.mEnable);
        mComponent.mSettingStateFromPresetData = c.mRestoring;
        mComponent.mInitializedFlag = c.mInitialized;
        // Setting Enable is an edit too, so it has to be cleared before the writes are counted.
        mComponent.ClearEditCalls();
        mComponent.mPresetManager.FirePresetLoaded();
        EXPECT_EQ(Performed().size(), c.mWrites ? 3u : 0u);
    }
}

TEST_F(LocalPresetReseterTest, FilesThatWriteNothing)
{
    // A wrong number of entries stops the load before the first write, and so does a missing value
    // in the middle: P1 keeps its value although its own entry is good.
    const struct
    {
        const char* mWhat;
        const char* mContent; // null: no file
        const char* mLogged;  // null: nothing logged
    } cases[] = {
        {"missing file", nullptr, " Error on opening XML file ("},
        {"empty file", "", " Error on opening XML file ("},
        {"no rootnode", "<other><param value=\"1\"/></other>", " Error on opening XML file ("},
        {"two entries for three", "<rootnode><param value=\"1\"/><param value=\"1\"/></rootnode>",
         "Error, the number of params declared does not correspond to the number of parameters in the preset file"},
        {"four entries for three",
         "<rootnode><param value=\"1\"/><param value=\"1\"/><param value=\"1\"/><param value=\"1\"/></rootnode>",
         "Error, the number of params declared does not correspond to the number of parameters in the preset file"},
        {"entry without value", "<rootnode><param value=\"1\"/><param/><param value=\"1\"/></rootnode>", nullptr},
        {"malformed", "<rootnode><param value=\"1\"></rootnode>", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Removes the file of the previous row, which the row without content would otherwise
        // load. Removing a file that is not there is no error.
        std::filesystem::remove(mPresetPath);
        if (c.mContent != nullptr)
            WritePreset(c.mContent);
        auto action = MakeThree();
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nLocalPresetReseter debug\n");
        mComponent.ClearEditCalls();
        EXPECT_NO_THROW(mComponent.mPresetManager.FirePresetLoaded());
        EXPECT_TRUE(Performed().empty());
        // The malformed row has no expectation on the log; it just has to write nothing and let no
        // exception out.
        if (c.mLogged != nullptr)
        {
            EXPECT_NE(log.Text().find(std::string("LocalPresetReseter.cpp:")), std::string::npos) << log.Text();
            EXPECT_NE(log.Text().find(std::string(" [ Veloran::WrapperLib::LocalPresetReseter::LoadLocalPreset ] ") +
                                      c.mLogged),
                      std::string::npos)
                << log.Text();
        }
        else if (std::string(c.mWhat) == "entry without value")
        {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST_F(LocalPresetReseterTest, TheOpeningErrorNamesTheFullPath)
{
    auto action = MakeThree();
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nLocalPresetReseter debug\n");
    // This test writes no preset, so opening fails. The message must hold the resolved path, with
    // LOCAL_DIR already replaced.
    action->LoadLocalPreset();
    EXPECT_NE(log.Text().find(" Error on opening XML file (" + mPresetPath + ")"), std::string::npos) << log.Text();
}

TEST_F(LocalPresetReseterTest, AMalformedFileThrowsOnlyFromTheDirectLoad)
{
    WritePreset("<rootnode><param value=\"1\"></rootnode>");
    auto action = MakeThree();
    // ErrorText gives this marker when nothing was thrown, so any other text means that the load
    // threw.
    EXPECT_NE(ErrorText([&] { action->LoadLocalPreset(); }), "<no exception>");
    EXPECT_NO_THROW(action->CurrentPresetChangedNotification());
}

TEST_F(LocalPresetReseterTest, OtherElementsAndNumbersOfTheFile)
{
    // Three entries count here: the comment element and the param nested in group are skipped, or
    // the count would not match. Reading a number skips leading blanks and stops at the first
    // character that does not fit, so 0.75kg gives 0.75 and abc gives 0.
    WritePreset(R"(<rootnode><param value="0.1"/><comment text="x"/><param value=" 0.75kg"/>
                   <group><param value="9"/></group><param value="abc"/></rootnode>)");
    auto action = MakeThree();
    // The file's numbers do not depend on the process locale.
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    // In a German locale the decimal sign is a comma, and a parser that followed it would read 0.1
    // as 0. If the locale is not installed, setlocale returns null and changes nothing, so the
    // test still runs with the current one.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    action->LoadLocalPreset();
    std::setlocale(LC_NUMERIC, oldLocale.c_str());
    EXPECT_FLOAT_EQ(ValueOf("P1"), 0.1f) << (commaLocale ? "comma locale" : "C locale");
    EXPECT_FLOAT_EQ(ValueOf("P2"), 0.75f);
    EXPECT_FLOAT_EQ(ValueOf("P3"), 0.0f);
}

TEST_F(LocalPresetReseterTest, RegistrationWithThePresetManager)
{
    auto& listeners = mComponent.mPresetManager.mListeners;
    auto action = MakeThree();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(),
                         static_cast<JuceVeloranLib::IPresetManager::IListener*>(action.get())),
              1);
    // Destroying the action has to remove it from the list, or the manager would later call a dead
    // object.
    action.reset();
    EXPECT_TRUE(listeners.empty());

    // Without a preset manager there is nothing to register with, and creation still has to go
    // through without an exception.
    mComponent.mHasPresetManager = false;
    auto unregistered = MakeThree();
    EXPECT_TRUE(listeners.empty());
}

TEST_F(LocalPresetReseterTest, RefusedElements)
{
    const struct
    {
        const char* mXml;
        const char* mMessage;
    } cases[] = {
        {R"(<local_preset_reseter path="a.xml" reset-enable-param="Enable"><param name="Nope"/></local_preset_reseter>)",
         "[LocalPresetReseter] preset parameter not found: Nope"},
        {R"(<local_preset_reseter path="a.xml" reset-enable-param="Enable"><param name="Blob"/></local_preset_reseter>)",
         "[LocalPresetReseter] preset parameters must be floats: Blob"},
        {R"(<local_preset_reseter path="a.xml" reset-enable-param="Enable"><param/></local_preset_reseter>)",
         "Attribute (name) required not defined"},
        {R"(<local_preset_reseter reset-enable-param="Enable"/>)",
         "local_preset_reseter: Attribute (path) required not defined"},
        {R"(<local_preset_reseter path="a.xml"/>)",
         "local_preset_reseter: Attribute (reset-enable-param) required not defined"},
        {R"(<local_preset_reseter path="../../secret.xml" reset-enable-param="Enable"/>)",
         "[LocalPresetReseter] path must stay inside the resources folder: ../../secret.xml"},
        {R"(<local_preset_reseter path="/etc/passwd" reset-enable-param="Enable"/>)",
         "[LocalPresetReseter] path must stay inside the resources folder: /etc/passwd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        // These elements are refused while the action is being created, so a wrong path is
        // reported before a preset is loaded.
        EXPECT_TRUE(HasMessage(ErrorText([&] { Make(c.mXml); }), c.mMessage));
    }
    // A failed creation must not leave a listener behind, since the object it points to no longer
    // exists.
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());
}

TEST_F(LocalPresetReseterTest, ParametersFromLoopsAndWindowsFolders)
{
    // The loop replaces K in PK by 1, 2 and 3, both ends included, which gives P1, P2 and P3 in
    // that order. The backslash is read as a folder separator, and the unknown element is skipped.
    auto action = Make(R"(<local_preset_reseter path="LOCAL_DIR\section.xml" reset-enable-param="Enable">
        <for src="K" from="1" to="3"><param name="PK"/></for><other/></local_preset_reseter>)");
    EXPECT_EQ(Inside(*action).GetParameters(), (std::vector<ParamId>{Id("P1"), Id("P2"), Id("P3")}));
    EXPECT_EQ(Inside(*action).GetLocalPresetPath(), mPresetPath);
    EXPECT_EQ(Inside(*action).GetEnableParam(), Id("Enable"));
}
} // namespace Veloran::WrapperLib::Testing
