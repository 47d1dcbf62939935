/*
 * Feeds control changes one at a time into the RPN/NRPN parser and checks when a complete
 * parameter number and value come out. Controllers 101 and 100 carry the high and low RPN number
 * byte, 99 and 98 the NRPN ones, and 6 and 38 the value. State builds up in the MidiRPN object
 * between calls, so the order of the Feed calls is part of each case.
 */
#include "wrapperlib/src/Midi/MidiRPN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Veloran::WrapperLib::MidiRPN;
using Veloran::WrapperLib::MidiRPNResult;

namespace
{
// Feed takes normalized values, so a 7-bit byte is scaled to 0..1 here; 64 becomes about 0.504.
double Norm(int byte)
{
    return byte / 127.0;
}
} // namespace

TEST(MidiRPN, RpnNumberAndValueOnOneChannel)
{
    MidiRPN rpn;
    EXPECT_FALSE(rpn.Feed(2, 101, Norm(0)).mIsValid);
    EXPECT_FALSE(rpn.Feed(2, 100, Norm(7)).mIsValid);
    EXPECT_FALSE(rpn.Feed(2, 6, Norm(1)).mIsValid);
    // The second data byte completes the value: 1 * 128 + 64 = 192.
    const MidiRPNResult result = rpn.Feed(2, 38, Norm(64));
    ASSERT_TRUE(result.mIsValid);
    EXPECT_EQ(result.mNumber, 7);
    EXPECT_EQ(result.mValue, 192);
    EXPECT_FALSE(result.mIsNrpn);
    EXPECT_EQ(result.mChannel, 2);
}

TEST(MidiRPN, NrpnWaitsForBothDataBytes)
{
    MidiRPN rpn;
    rpn.Feed(0, 99, Norm(1));
    rpn.Feed(0, 98, Norm(2));
    EXPECT_FALSE(rpn.Feed(0, 6, Norm(3)).mIsValid);
    const MidiRPNResult result = rpn.Feed(0, 38, Norm(4));
    ASSERT_TRUE(result.mIsValid);
    EXPECT_TRUE(result.mIsNrpn);
    EXPECT_EQ(result.mNumber, 1 * 128 + 2);
    EXPECT_EQ(result.mValue, 3 * 128 + 4);
}

TEST(MidiRPN, FirstDataPairAfterConstructionIsRpnZeroThenDataAloneGivesNothing)
{
    MidiRPN rpn;
    rpn.Feed(5, 6, Norm(10));
    const MidiRPNResult first = rpn.Feed(5, 38, Norm(20));
    ASSERT_TRUE(first.mIsValid);
    EXPECT_EQ(first.mNumber, 0);
    EXPECT_FALSE(first.mIsNrpn);
    EXPECT_EQ(first.mValue, 10 * 128 + 20);
    // The first result used up the number, so the same data pair gives nothing until a number is
    // sent again.
    EXPECT_FALSE(rpn.Feed(5, 6, Norm(10)).mIsValid);
    EXPECT_FALSE(rpn.Feed(5, 38, Norm(20)).mIsValid);
    rpn.Feed(5, 101, Norm(0));
    rpn.Feed(5, 100, Norm(1));
    rpn.Feed(5, 6, Norm(0));
    EXPECT_TRUE(rpn.Feed(5, 38, Norm(0)).mIsValid);
}

TEST(MidiRPN, ChannelChangeResetsOnlyTheDataBytes)
{
    MidiRPN rpn;
    rpn.Feed(1, 99, Norm(0));
    rpn.Feed(1, 98, Norm(9));
    rpn.Feed(1, 6, Norm(5)); // discarded by the channel change
    rpn.Feed(3, 6, Norm(1));
    const MidiRPNResult result = rpn.Feed(3, 38, Norm(2));
    ASSERT_TRUE(result.mIsValid);
    EXPECT_EQ(result.mNumber, 9);
    EXPECT_EQ(result.mValue, 130);
    EXPECT_EQ(result.mChannel, 3);
    EXPECT_TRUE(result.mIsNrpn);
}

TEST(MidiRPN, NewNumberDiscardsHalfReceivedValue)
{
    MidiRPN rpn;
    rpn.Feed(0, 101, Norm(0));
    rpn.Feed(0, 100, Norm(1));
    rpn.Feed(0, 6, Norm(5));
    rpn.Feed(0, 100, Norm(2));
    // The 5 went with the old number, so this low byte stands alone. The high byte then completes
    // it in reverse order: 3 * 128 + 1 = 385.
    EXPECT_FALSE(rpn.Feed(0, 38, Norm(1)).mIsValid);
    const MidiRPNResult result = rpn.Feed(0, 6, Norm(3));
    ASSERT_TRUE(result.mIsValid);
    EXPECT_EQ(result.mNumber, 2);
    EXPECT_EQ(result.mValue, 3 * 128 + 1);
}

TEST(MidiRPN, HostileValuesStayDataBytes)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), -5.0, 7.0,
                             std::numeric_limits<double>::infinity()};
    for (const double value : values)
    {
        MidiRPN rpn;
        rpn.Feed(0, 101, value);
        rpn.Feed(0, 100, value);
        rpn.Feed(0, 6, value);
        const MidiRPNResult result = rpn.Feed(0, 38, value);
        ASSERT_TRUE(result.mIsValid) << value;
        // 16383 is 127 * 128 + 127, the largest pair of 7-bit bytes.
        EXPECT_LE(result.mNumber, 16383);
        EXPECT_LE(result.mValue, 16383);
    }
}

TEST(MidiRPN, OtherControllersAndChannelsAreIgnored)
{
    MidiRPN rpn;
    EXPECT_FALSE(rpn.Feed(0, 7, 1.0).mIsValid);
    EXPECT_FALSE(rpn.Feed(16, 6, 1.0).mIsValid);
    EXPECT_FALSE(rpn.Feed(-1, 6, 1.0).mIsValid);
    // Rejected input leaves the channel at its starting -1.
    EXPECT_EQ(rpn.mChannel, -1);
}

TEST(MidiRPN, BuildWithAnyMissingByteChangesNothing)
{
    MidiRPN rpn;
    rpn.mParamMsb = 1;
    rpn.mParamLsb = 2;
    rpn.mDataMsb = MidiRPN::kNotReceived;
    rpn.mDataLsb = 4;
    EXPECT_FALSE(rpn.Build().mIsValid);
    EXPECT_EQ(rpn.mParamMsb, 1);
    EXPECT_EQ(rpn.mDataLsb, 4);
}
