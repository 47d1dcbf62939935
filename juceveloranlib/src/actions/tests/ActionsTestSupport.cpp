/*
 * Builds a small editor from GUI XML text inside a running test, and keeps what happens in it as
 * text lines. Build writes the given sections to a scratch file named after the test and hands
 * that file to the builder, so the finders and Error are of use only after it. Recorder turns each
 * slot call into a line such as "IntInt(1,2)" that a test can compare. Values does the same for
 * the parameter side by picking lines from the generator's call list.
 */
#include "ActionsTestSupport.h"

#include <cstdio>

namespace ActionsTest
{
namespace
{
// The %g format drops trailing zeros and keeps six significant digits: 0.5 gives "0.5", 1.0 gives
// "1" and 0.1234567 gives "0.123457". Expected strings in tests have to be written in that form.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

Recorder::Recorder(const std::string& title) : ISmartComponentListener(title)
{
    RegisterSignal("sVoid", &mVoid);
    RegisterSignal("sInt", &mInt);
    RegisterSignal("sIntInt", &mIntInt);
    RegisterSignal("sIntFloat", &mIntFloat);
    RegisterSignal("sString", &mString);
    RegisterSignal("sStringInt", &mStringInt);
    RegisterSignal("sDouble", &mDouble);
    RegisterSignal("sDoubleInt", &mDoubleInt);
    RegisterSignal("sDoubleDouble", &mDoubleDouble);
    // Editor::Call casts a stored slot to one exact std::function type, so the types spelled out
    // here are part of the contract with the tests. The lambdas hold this, so the recorder must
    // stay where it was made while its slots can be called.
    RegisterSlot("Void", std::function<void()>([this] { mCalls.push_back("Void()"); }));
    RegisterSlot("Int",
                 std::function<void(int)>([this](int a) { mCalls.push_back("Int(" + std::to_string(a) + ")"); }));
    RegisterSlot("IntInt", std::function<void(int, int)>([this](int a, int b) {
                     mCalls.push_back("IntInt(" + std::to_string(a) + "," + std::to_string(b) + ")");
                 }));
    RegisterSlot("IntFloat", std::function<void(int, float)>([this](int a, float b) {
                     mCalls.push_back("IntFloat(" + std::to_string(a) + "," + Number(b) + ")");
                 }));
    RegisterSlot("String", std::function<void(const std::string&)>(
                               [this](const std::string& s) { mCalls.push_back("String(" + s + ")"); }));
    RegisterSlot("StringInt", std::function<void(const std::string&, int)>([this](const std::string& s, int a) {
                     mCalls.push_back("StringInt(" + s + "," + std::to_string(a) + ")");
                 }));
    RegisterSlot("Double",
                 std::function<void(double)>([this](double a) { mCalls.push_back("Double(" + Number(a) + ")"); }));
    RegisterSlot("DoubleInt", std::function<void(double, int)>([this](double a, int b) {
                     mCalls.push_back("DoubleInt(" + Number(a) + "," + std::to_string(b) + ")");
                 }));
    RegisterSlot("DoubleDouble", std::function<void(double, double)>([this](double a, double b) {
                     mCalls.push_back("DoubleDouble(" + Number(a) + "," + Number(b) + ")");
                 }));
}

Editor::Editor()
{
    mRoot.setSize(400, 300);
    mBuilder = std::make_unique<ActionsBuilder>(&mRoot, mGenerator, &mPresets);
}

Editor::~Editor()
{
    // The order matters: the builder goes while the root, the generator and the presets it was
    // given are still alive, and the root lets go of its children after that.
    mBuilder.reset();
    mRoot.ClearSmartChildren();
}

bool Editor::Build(const std::string& components, const std::string& actions)
{
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
    std::filesystem::create_directories(folder);
    // Googletest returns null here when no test is running, so Build has to be called from within
    // a test.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain slashes, which would be taken as folders: suite
    // "All/Link" with test "Copies/0" becomes "All_Link_Copies_0". A second Build in the same test
    // overwrites the first file.
    for (char& c : name)
        if (c == '/')
            c = '_';
    mPath = (folder / (name + ".xml")).string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildUI reads it.
    std::ofstream(mPath, std::ios::binary)
        << "<rootnode>" << mHead << "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" << components
        << "</components><actions>" << actions << "</actions></rootnode>";
    return mBuilder->BuildUI(mPath);
}

std::string Editor::Error() const
{
    const std::string prefix = "[XML] Error on parse file " + mPath + " : ";
    const std::string& error = mBuilder->GetLastError();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. An error without the prefix comes back whole.
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

Recorder& Editor::Rec(const std::string& title)
{
    auto* recorder = dynamic_cast<Recorder*>(mBuilder->FindAction(title));
    if (recorder == nullptr)
        throw std::runtime_error("no recorder " + title);
    return *recorder;
}

UI::Slots& Editor::SlotsOf(const std::string& title)
{
    // Components are asked first, so a component hides an action of the same title.
    if (UI::SmartComponent* component = mBuilder->FindComponent(title))
        return *component;
    // A title that finds nothing and an action without slots both end as null here, and so in the
    // same exception.
    auto* slots = dynamic_cast<UI::Slots*>(mBuilder->FindAction(title));
    if (slots == nullptr)
        throw std::runtime_error("no slots " + title);
    return *slots;
}

std::vector<std::string> Editor::Values() const
{
    std::vector<std::string> values;
    // The lines keep the order of the calls and reach back to the first one still in the
    // generator's list, not just to the latest action.
    for (const std::string& call : mGenerator.mCalls)
        if (call.rfind("value ", 0) == 0 || call.rfind("data ", 0) == 0)
            values.push_back(call);
    return values;
}
} // namespace ActionsTest
