/*
 * Supplies the catalogue tests with what they need to build a slider for a view and feature set:
 * parameters, markup, image files, row selections and a text comparison. ElementFor splits a row
 * into its features, looks up the needs of each and merges them into one element. The ids it
 * writes are those AddTitledParameters fills in, and the image attributes rely on files from
 * WriteStrips, so both belong before an element is built into a slider.
 */
#include "juceveloranlib/src/widgets/sliders/catalogue/tests/CatalogueTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace CatalogueTest
{
namespace
{
// What each feature needs of its element: attributes and the titled parameters.
struct Needs
{
    // The defaults let a table entry be written as {} when a feature needs nothing extra.
    Needs(std::string attributes = {}, std::vector<std::pair<const char*, std::uint32_t>> titled = {},
          std::string children = {})
        : mAttributes(std::move(attributes)), mTitled(std::move(titled)), mChildren(std::move(children))
    {}
    std::string mAttributes;
    std::vector<std::pair<const char*, std::uint32_t>> mTitled;
    // Child elements other than the parameters.
    std::string mChildren;
};

// Built at the first call and shared afterwards. The keys must match the feature names as spelled
// in the rows' feature text, since ElementFor looks them up by that text.
const std::map<std::string, Needs, std::less<>>& FeatureNeeds()
{
    static const std::map<std::string, Needs, std::less<>> needs = {
        {"WithNoFeature", {}},
        {"WithFader", {R"( fader-size="8" fader-color="FF55C1FF")", {}}},
        {"WithSecondaryParam", {"", {{"secondary", kSecondary}}}},
        {"WithFeedback", {"", {{"feedback", kFeedback}}}},
        {"WithGhost", {}},
        {"WithDiscretization", {R"( steps="11")", {}}},
        {"WithHideOnDefaultValue", {}},
        {"WithVaryingColor", {}},
        {"WithMappedSensitivity", {}},
        {"WithParamConstrainer", {"", {{"constrain-upper", kUpper}}}},
        {"WithCustomResetValue", {}},
        {"WithSwitch", {"", {{"Switch", kSwitch}}}},
        {"WithNotifyOnMouseUp", {"", {{"secondary", kSecondary}}}},
        {"WithMouseDownParam", {"", {{"mouse-down-param", kMouseDown}}}},
        {"WithModulationDisplay", {"", {{"mod-amount", kModAmount}}}},
        {"WithQuillonModulation", {"", {{"mod-amount", kModAmount}}}},
        {"WithHighlightedRegion", {"", {{"highlighted-region", kRegion}}}},
        {"WithFaderRandom", {R"( fader-size="8" fader-color="FF55C1FF")", {}}},
        {"WithParamSum", {"", {{"sum-base", kSumBase}, {"sum-offset", kSumOffset}}}},
        {"WithMagnetism", {"", {}, R"(<zone from="0.8" to="0.9" val="0.85"/>)"}},
    };
    return needs;
}

// What each view needs of its element.
std::string ViewAttributes(std::string_view view)
{
    // The attribute holds a base name; WriteStrips puts a frame number before the extension, as in
    // strip_41.png or digits0.png.
    if (view == "imageslider")
        return R"( image="strip_4.png")";
    if (view == "imagetextslider")
        return R"( image="digits.png")";
    if (view == "softimageknob")
        return R"( center-image="centre.png")";
    return "";
}
} // namespace

void AddTitledParameters(MemoryGenerator& generator)
{
    generator.mParams[kSecondary] = MakeParam("secondary", 0.6f, 0.5f);
    generator.mParams[kFeedback] = MakeParam("feedback", 0.4f, 0.0f);
    generator.mParams[kSwitch] = MakeParam("switch", 0.0f, 0.0f, 2);
    generator.mParams[kUpper] = MakeParam("upper", 0.9f, 0.9f);
    generator.mParams[kMouseDown] = MakeParam("mouse down", 0.0f, 0.0f);
    generator.mParams[kModAmount] = MakeParam("amount", 0.5f, 0.5f);
    generator.mParams[kRegion] = MakeParam("region", 0.0f, 0.0f, 0, 8);
    // The region's data are the raw bytes of two floats, eight in all. They are copied by assign,
    // so the local array may go out of scope.
    const float none[2] = {-1.0f, -1.0f};
    generator.mParams[kRegion].mData.assign(reinterpret_cast<const std::uint8_t*>(none),
                                            reinterpret_cast<const std::uint8_t*>(none) + sizeof(none));
    generator.mParams[kSumBase] = MakeParam("base", 0.2f, 0.2f);
    generator.mParams[kSumOffset] = MakeParam("offset", 0.1f, 0.1f);
}

std::vector<std::string> FeaturesOf(const SliderTest::SliderFeatureSetRow& row)
{
    std::vector<std::string> features;
    std::string text(row.mFeatures);
    // For "WithFader, WithGhost" the comma is found at 9, the first name is cut there and the
    // search resumes at 11. No further comma is found, so the rest is taken and start moves to the
    // end. An empty text gives an empty list.
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t comma = text.find(", ", start);
        features.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? text.size() : comma + 2;
    }
    return features;
}

std::string TitleFor(std::string_view view, const SliderTest::SliderFeatureSetRow& row)
{
    // A row without a type uses "slider" in its place, so the softknob view gets the title
    // "slider_softknob".
    return (row.mType.empty() ? std::string("slider") : std::string(row.mType)) + "_" + std::string(view);
}

std::string ElementFor(std::string_view view, const SliderTest::SliderFeatureSetRow& row, std::uint32_t id, int x,
                       int y)
{
    std::string attributes = ViewAttributes(view);
    // Keyed by title, so two features that share one, such as "secondary", yield a single child
    // element. The sorted order also keeps the markup independent of the order of the features.
    std::map<std::string, std::uint32_t> titled;
    std::string children;
    for (const std::string& feature : FeaturesOf(row))
    {
        const auto found = FeatureNeeds().find(feature);
        // A feature missing from the table adds nothing and raises no error here.
        if (found == FeatureNeeds().end())
            continue;
        // Joined without a separator, because each attribute string in the table begins with a
        // space.
        attributes += found->second.mAttributes;
        children += found->second.mChildren;
        for (const auto& [title, param] : found->second.mTitled)
            titled[title] = param;
    }
    std::ostringstream out;
    // The raw string first closes the quote of y and ends by opening the quote of param.
    out << "<" << view << " title=\"" << TitleFor(view, row) << "\" x=\"" << x << "\" y=\"" << y
        << R"(" w="40" h="40" bg-color="FF30343A" param=")" << id << "\"";
    if (!row.mType.empty())
        out << " type=\"" << row.mType << "\"";
    out << attributes;
    if (titled.empty() && children.empty())
        out << "/>";
    else
    {
        out << ">";
        for (const auto& [title, param] : titled)
            out << "<multiple_params param=\"" << param << "\" title=\"" << title << "\"/>";
        out << children << "</" << view << ">";
    }
    return out.str();
}

void WriteStrips(const std::string& folder)
{
    // The folder and the name are joined as they are, so the folder must end with a separator.
    const auto save = [&folder](const std::string& name, juce::Colour colour, int width, int height) {
        juce::Image image(juce::Image::ARGB, width, height, true);
        // The temporary Graphics is gone at the end of this statement, before the image is
        // encoded.
        juce::Graphics(image).fillAll(colour);
        juce::File file{juce::String(folder + name)};
        // A JUCE FileOutputStream appends to an existing file, so an old image has to be removed
        // first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    };
    // The brightness rises from 0.2 to 0.8, which makes the four frames distinguishable.
    for (int n = 1; n <= 4; ++n)
        save("strip_4" + std::to_string(n) + ".png", juce::Colour(0xFF3A6EA5u).brighter(0.2f * n), 20, 20);
    save("centre.png", juce::Colour(0xFF8A8F98u), 16, 16);
    for (int n = 0; n <= 11; ++n)
        save("digits" + std::to_string(n) + ".png", juce::Colour(0xFFE8C547u), 6, 10);
}

std::vector<SliderTest::SliderFeatureSetRow> LibraryRows(bool available)
{
    std::vector<SliderTest::SliderFeatureSetRow> rows;
    // Rows reserved for the instrument are left out whichever availability is asked for.
    for (const SliderTest::SliderFeatureSetRow& row : SliderTest::SliderFeatureSets())
        if (!row.mInstrumentOnly && row.mAvailable == available)
            rows.push_back(row);
    return rows;
}

std::vector<SliderTest::SliderFeatureSetRow> InstrumentRows()
{
    std::vector<SliderTest::SliderFeatureSetRow> rows;
    for (const SliderTest::SliderFeatureSetRow& row : SliderTest::SliderFeatureSets())
        if (row.mInstrumentOnly)
            rows.push_back(row);
    return rows;
}

testing::AssertionResult MatchesTextGolden(const std::string& text, const std::string& relativePath)
{
    const std::string path = std::string(TEST_DATA_DIR) + "/" + relativePath;
    const char* update = std::getenv("VELORAN_UPDATE_GOLDEN");
    // The temporary stream is flushed and closed at the end of the statement, so the read below
    // sees the new content and an updating run compares the text with itself.
    if (update != nullptr && std::string(update) == "1")
        std::ofstream(path, std::ios::trunc) << text;
    std::ifstream in(path);
    if (!in)
        return testing::AssertionFailure() << "no golden " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == text)
        return testing::AssertionSuccess();
    std::istringstream a(expected.str());
    std::istringstream b(text);
    auto failure = testing::AssertionFailure() << text.size() << " bytes differ from " << path << ":";
    std::string left;
    std::string right;
    // Walks both texts in step and reports the first differing line. Texts that differ just in a
    // final newline have equal lines, so the failure then holds the header alone.
    for (int line = 1;; ++line)
    {
        const bool more = static_cast<bool>(std::getline(a, left));
        const bool moreText = static_cast<bool>(std::getline(b, right));
        if (!more && !moreText)
            break;
        // A getline at the end of its stream leaves the previous line in the string; clearing it
        // makes the missing line compare as empty.
        if (!more)
            left.clear();
        if (!moreText)
            right.clear();
        if (left != right)
        {
            failure << "\n  line " << line << "\n  - " << left << "\n  + " << right;
            break;
        }
    }
    return failure;
}
} // namespace CatalogueTest
