/*
 * Pins the validation message table and the fix-up messages, code by code, including the codes
 * that must have no text.
 */
#include "juceveloranlib/src/Preset/PresetValidationMessages.h"

#include <gtest/gtest.h>

#include <string>

using namespace Veloran::JuceVeloranLib;

TEST(PresetValidationMessages, EveryCodeButThirtySevenHasAMessage)
{
    // Codes 0 to 42 are 43 numbers, and leaving out 37 gives 42 entries.
    EXPECT_EQ(ValidationMessages.size(), 42u);
    for (std::int32_t code = 0; code <= 42; ++code)
        EXPECT_EQ(ValidationMessages.count(code), code == 37 ? 0u : 1u) << code;
    EXPECT_EQ(ValidationMessages.count(37), 0u);
    EXPECT_EQ(ValidationMessages.count(43), 0u);
    EXPECT_EQ(ValidationMessages.count(-1), 0u);
}

TEST(PresetValidationMessages, TextsAreExact)
{
    // The texts are compared as they stand, so spelling, blanks and punctuation are all part of
    // the expected value.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Comment shoud start with a capital letter "},
        {1, "Comment shoud finish with '.'"},
        {2, "[Preset] invalid [( ] instead of [(]"},
        {13, "Guideline"},
        {22, "Invalid PresetName for file (does not match the filesystem)"},
        {24, "The preset name shouldn't contain the word \"Moog\""},
        {32, "Invalid PresetData Version for file"},
        {33, "Invalid PresetDataVersion for file"},
        {38, "Error in algorithm"},
        {42, "Missing or Invalid instrument version"},
    };
    // at() throws for a missing code, so a removed message fails the test and no empty entry is
    // created.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ValidationMessages.at(code), text) << code;
    // The trailing blank of message 0 is part of it.
    EXPECT_EQ(ValidationMessages.at(0).back(), ' ');
}

TEST(PresetValidationMessages, FixUps)
{
    EXPECT_EQ(FixupMessages.size(), 3u);
    const std::pair<std::int32_t, const char*> cases[] = {
        {10, "Remove characteristics not authorized."},
        {11, "Force the type according to the subtype."},
        {12, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
    };
    for (const auto& [code, text] : cases)
    {
        // Must be an assertion, because the next line dereferences the pointer.
        ASSERT_NE(FindFixupMessage(code), nullptr) << code;
        EXPECT_EQ(*FindFixupMessage(code), text);
    }
    // Having a validation message does not make a code a fix-up: 13 has the text "Guideline" but
    // yields a null pointer here.
    for (std::int32_t code : {13, 37, 38, 0, 42})
        EXPECT_EQ(FindFixupMessage(code), nullptr) << code;
}
