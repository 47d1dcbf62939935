/*
 * Checks the text form of a frame and its length-prefixed wire form without opening a socket. A
 * table of frame texts goes through ReadFrameHeader and then, on the same stream,
 * ReadFramePayload, while the builders are compared with the exact text they must give. The
 * FrameAssembler tests encode frames with EncodeWireFrame, append the bytes in pieces and call
 * Next until it gives no further frame. The last test pins how error codes compare.
 */
#include "wrapperlib/src/IPC/IPCErrorCode.h"
#include "wrapperlib/src/IPC/IPCFrame.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Veloran::IPC;

namespace
{

// One frame text and what reading it must give. When accepted is false, the fields after it are
// not compared.
struct HeaderCase
{
    const char* label;
    std::string frame;
    bool accepted;
    std::string name;
    bool reply;
    bool notification;
    std::string payload;
};

class FrameHeaderTest : public ::testing::TestWithParam<HeaderCase>
{};

TEST_P(FrameHeaderTest, ReadsHeaderAndPayload)
{
    const HeaderCase& c = GetParam();
    std::istringstream stream(c.frame);
    // All three outputs start with values that a careless reader would leave behind. ServerReply
    // has no reply line, for example, so ReadFrameHeader itself has to turn reply from true to
    // false.
    std::string name = "stale";
    bool reply = true;
    bool notification = true;
    const bool accepted = ReadFrameHeader(stream, name, reply, notification);
    EXPECT_EQ(accepted, c.accepted);
    // What the outputs hold after a refusal is left open, so nothing more is compared.
    if (!accepted)
        return;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(notification, c.notification);
    // Has to follow the header call on the same stream: the payload starts where ReadFrameHeader
    // stopped reading.
    EXPECT_EQ(ReadFramePayload(stream), c.payload);
}

// The pairs mark the borders of the format. The character after "source" is skipped whatever it
// is, so "sourceXname" gives "name", but it must exist: "source" alone is refused and "source:"
// gives an empty name. All line feeds before the payload go, yet just one at its end, so "abc\n\n"
// becomes "abc\n". The NUL case passes its length, 9 + 8 + 3 = 20, since a plain literal would end
// at the NUL. Labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameHeaderTest,
    ::testing::Values(
        HeaderCase{"ClientRequest", "source:client\nreply:1\nmessage:hello", true, "client", true, false, "hello"},
        HeaderCase{"ClientMessage", "source:client\nreply:0\nmessage:hello", true, "client", false, false, "hello"},
        HeaderCase{"ServerReply", "source:srv\nmessage:answer", true, "srv", false, false, "answer"},
        HeaderCase{"ServerNotification", "source:srv\nnotif:news", true, "srv", false, true, "news"},
        HeaderCase{"SeparatorNotExamined", "sourceXname\nmessage:x", true, "name", false, false, "x"},
        HeaderCase{"OnlySource", "source\nmessage:x", false, "", false, false, ""},
        HeaderCase{"SourceAndSeparatorOnly", "source:\nmessage:x", true, "", false, false, "x"},
        HeaderCase{"ShortFirstLine", "sour\nmessage:x", false, "", false, false, ""},
        HeaderCase{"WrongSenderKey", "sender:abc\nmessage:x", false, "", false, false, ""},
        HeaderCase{"ReplyTwo", "source:c\nreply:2\nmessage:x", false, "", false, false, ""},
        HeaderCase{"ReplyEmpty", "source:c\nreply:\nmessage:x", false, "", false, false, ""},
        HeaderCase{"ReplyWithCarriageReturn", "source:c\nreply:1\r\nmessage:x", false, "", false, false, ""},
        HeaderCase{"UnknownBodyKey", "source:c\nbody:x", false, "", false, false, ""},
        HeaderCase{"NoBodyKey", "source:c\n", false, "", false, false, ""},
        // A body key that ends the frame without ":" still names the body.
        HeaderCase{"NoColonAtEnd", "source:c\nmessage", true, "c", false, false, ""},
        HeaderCase{"Empty", "", false, "", false, false, ""},
        HeaderCase{"LeadingAndTrailingLineFeeds", "source:c\nmessage:\n\nabc\n\ndef\n", true, "c", false, false,
                   "abc\n\ndef"},
        HeaderCase{"OnlyOneFinalLineFeedGoes", "source:c\nmessage:abc\n\n", true, "c", false, false, "abc\n"},
        HeaderCase{"CarriageReturnsStay", "source:c\nmessage:a\r\nb\r", true, "c", false, false, "a\r\nb\r"},
        HeaderCase{"EmptyPayload", "source:c\nmessage:", true, "c", false, false, ""},
        HeaderCase{"ColonsInPayload", "source:c\nnotif:a:b:c", true, "c", false, true, "a:b:c"},
        HeaderCase{"NulInPayload", std::string("source:c\nmessage:a\0b", 20), true, "c", false, false,
                   std::string("a\0b", 3)},
        HeaderCase{"ClientNotifKeyAccepted", "source:c\nreply:1\nnotif:x", true, "c", true, true, "x"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.label); });

TEST(FrameBuildTest, WritersProduceTheFrameText)
{
    EXPECT_EQ(BuildClientFrame("me", true, "hi"), "source:me\nreply:1\nmessage:hi");
    EXPECT_EQ(BuildClientFrame("me", false, "hi"), "source:me\nreply:0\nmessage:hi");
    EXPECT_EQ(BuildReplyFrame("srv", "ok"), "source:srv\nmessage:ok");
    EXPECT_EQ(BuildNotificationFrame("srv", "n"), "source:srv\nnotif:n");
}

TEST(FrameAssemblerTest, FrameSplitAtEveryByteComesOutOnceWhole)
{
    const std::string frame = BuildClientFrame("client", true, std::string(3000, 'x') + "\nend");
    const std::string wire = EncodeWireFrame(frame) + EncodeWireFrame("second");
    // Offsets 0 to 16 go one by one, which puts cuts inside the 4-byte length and right behind it;
    // after that, steps of 97 keep the number of runs low. Offset 0 also covers an empty Append.
    for (size_t split = 0; split <= wire.size(); split += (split < 16 ? 1 : 97))
    {
        FrameAssembler assembler;
        std::string out;
        assembler.Append(wire.data(), split);
        std::vector<std::string> frames;
        while (assembler.Next(out) == FrameAssembler::Result::kFrame)
            frames.push_back(out);
        // The rest arrives in one piece that can hold the end of one frame and the whole next one,
        // hence the loop around Next.
        assembler.Append(wire.data() + split, wire.size() - split);
        while (assembler.Next(out) == FrameAssembler::Result::kFrame)
            frames.push_back(out);
        ASSERT_EQ(frames.size(), 2u) << "split at " << split;
        EXPECT_EQ(frames[0], frame);
        EXPECT_EQ(frames[1], "second");
        EXPECT_FALSE(assembler.HasPartialFrame());
    }
}

TEST(FrameAssemblerTest, ByteByByte)
{
    // The second frame has no text, so its wire form is just the length 0. It must come out as an
    // empty frame and not be mistaken for missing data.
    const std::string wire = EncodeWireFrame("source:a\nmessage:b") + EncodeWireFrame("");
    FrameAssembler assembler;
    std::vector<std::string> frames;
    std::string out;
    for (char c : wire)
    {
        assembler.Append(&c, 1);
        while (assembler.Next(out) == FrameAssembler::Result::kFrame)
            frames.push_back(out);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], "source:a\nmessage:b");
    EXPECT_EQ(frames[1], "");
}

TEST(FrameAssemblerTest, OversizeLengthIsRefusedBeforeAnyAllocation)
{
    // A frame of exactly 100 bytes passes a cap of 100, so the limit itself is allowed.
    FrameAssembler assembler(100);
    const std::string atCap = EncodeWireFrame(std::string(100, 'a'));
    assembler.Append(atCap.data(), atCap.size());
    std::string out;
    EXPECT_EQ(assembler.Next(out), FrameAssembler::Result::kFrame);

    // Length 4294967295 with no payload behind it: the refusal must come from the length alone,
    // without waiting for more bytes.
    const char huge[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    assembler.Append(huge, 4);
    EXPECT_EQ(assembler.Next(out), FrameAssembler::Result::kOversize);

    FrameAssembler standard;
    const char justAbove[4] = {'\x01', '\x00', '\x00', '\x01'}; // 16 MiB + 1
    standard.Append(justAbove, 4);
    EXPECT_EQ(standard.Next(out), FrameAssembler::Result::kOversize);
}

TEST(IPCErrorCodeTest, ComparesByCode)
{
    EXPECT_EQ(kIPCSuccessCode.mCode, 0);
    EXPECT_TRUE(kIPCSuccessCode.mMessage.empty());
    // The two differ in their message and still compare equal, so callers can test for a code
    // without knowing its text.
    EXPECT_EQ(IPCErrorCode(kIPCTimeout, "x"), IPCErrorCode(kIPCTimeout));
    EXPECT_NE(IPCErrorCode(kIPCBusy), kIPCSuccessCode);
}

} // namespace
