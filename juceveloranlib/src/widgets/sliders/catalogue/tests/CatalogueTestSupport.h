#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

namespace CatalogueTest
{
using namespace SliderTest;

// The parameters a catalogue element binds besides its own main one: one
// per title that a feature looks for.
constexpr std::uint32_t kSecondary = 901;
constexpr std::uint32_t kFeedback = 902;
constexpr std::uint32_t kSwitch = 903;
constexpr std::uint32_t kUpper = 904;
constexpr std::uint32_t kMouseDown = 905;
constexpr std::uint32_t kModAmount = 906;
constexpr std::uint32_t kRegion = 907;
constexpr std::uint32_t kSumBase = 908;
constexpr std::uint32_t kSumOffset = 909;
void AddTitledParameters(MemoryGenerator& generator);

// The features of a catalogue row, from its text.
std::vector<std::string> FeaturesOf(const SliderTest::SliderFeatureSetRow& row);

// The smallest element of a view and a set that its features accept, with
// main parameter id, at (x, y); title "<type or slider>_<view>".
std::string ElementFor(std::string_view view, const SliderTest::SliderFeatureSetRow& row, std::uint32_t id, int x = 0,
                       int y = 0);
std::string TitleFor(std::string_view view, const SliderTest::SliderFeatureSetRow& row);

// Frame strips of the image views in a resources folder: "strip_4.png" (4
// frames of 20 x 20), "digits.png" (12 glyphs) and the knob centre "centre.png".
void WriteStrips(const std::string& folder);

// The catalogue's rows that this build composes, or does not, for the library factory.
std::vector<SliderTest::SliderFeatureSetRow> LibraryRows(bool available);
// The sets only the instrument's factory knows.
std::vector<SliderTest::SliderFeatureSetRow> InstrumentRows();

// The builder of the catalogue's GUI files: its controllers are those of an in-memory instrument.
class CatalogueBuilder : public MemoryBuilder
{
public:
    CatalogueBuilder(UI::SmartComponent* root, RichGenerator& generator) : MemoryBuilder(root, generator) {}
};

// The committed text of a golden file; VELORAN_UPDATE_GOLDEN=1 writes it first.
testing::AssertionResult MatchesTextGolden(const std::string& text, const std::string& relativePath);
} // namespace CatalogueTest
