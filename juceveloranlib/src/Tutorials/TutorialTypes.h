#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The text styles of a tutorial's text blocks, in code order.
enum class TutoTextStyle : std::int32_t
{
    kTitle = 0,
    kHeader = 1,
    kBody = 2,
    kHeader2 = 3,
    kBody2 = 4,
    kHeader3 = 5,
    kBody3 = 6,
    kTips = 7,
    kImage = 8,
    kMainTitle = 9,
};
constexpr std::int32_t kTutoTextStyleCount = 10;

// The style names of the tutorial files, indexed by code.
const std::vector<std::string>& TutoTextStyleNames();
// The code of a style name; -1 for a name that is no style.
std::int32_t TutoTextStyleFromName(const std::string& name);

// How a step is left: "next" (the user presses Next) is the only valid one.
enum class TutoCondition : std::int32_t
{
    kNext = 0,
    kNone = 1,
};
// The code of a "cond" text; false for a text that is no condition.
bool TutoConditionFromName(const std::string& name, std::int32_t& code);

struct TutorialFileEntry
{
    std::string mName;
    std::string mPath;
};

struct TutorialParamValue
{
    std::int32_t mParamId = -1;
    float mValue = 0.0f;
    // The value is in the parameter's displayed units (an item index for a list).
    bool mMapped = false;
};

// A slot call made before a step shows.
struct PreSignal
{
    std::string mDest;
    std::string mSlot;
    std::string mValue;
};

struct TutorialText
{
    std::int32_t mStyle = 0;
    std::string mText;
};

// A rectangle of a step in unscaled GUI units, with the id its marker shows.
struct TutoZone
{
    std::string mId;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mW = 0;
    std::int32_t mH = 0;
};

struct TutorialTooltip
{
    std::string mId;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mW = 0;
    std::int32_t mH = 0;
    std::string mText;
    // Placed against the zone of the same id.
    bool mNoCoordinates = false;
};

// Tooltips by zone id.
using TutorialTooltipTable = std::unordered_map<std::string, std::vector<TutorialTooltip>>;

struct TutorialScreen
{
    std::string mTitle;
    std::vector<TutorialText> mTexts;
    std::int32_t mCondition = static_cast<std::int32_t>(TutoCondition::kNone);
    std::string mComponents;
    std::vector<TutoZone> mZones;
    TutorialTooltipTable mTooltips;
};

struct TutorialStep
{
    std::string mPreset;
    std::vector<TutorialParamValue> mParamValues;
    std::vector<PreSignal> mPreSignals;
    TutorialScreen mScreen;
};

struct Tutorial
{
    std::string mName;
    std::string mCategory;
    std::string mPath;
    std::vector<TutorialStep> mSteps;
};

// The text shown for a tutorial: the field after a leading number and "_"
// ("01_Intro" shows "Intro"), else the text before the first "_".
std::string GetTutoDisplayName(const std::string& name);
} // namespace Veloran::JuceVeloranLib
