#include "wrapperlib/src/zentra/ZentraJson.h"
#include "wrapperlib/src/zentra/ZentraMessage.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

using namespace Veloran::Zentra;

namespace
{

inline constexpr const char* kTestCommand = "test_command";
inline constexpr const char* kOtherCommand = "other_command";

// A small result type with one required integer and one required text.
struct TestItem
{
    int mId = 0;
    std::string mLabel;

    static TestItem Default() { return {-1, "default"}; }
    static ptree WriteTree(const TestItem& item)
    {
        ptree tree;
        tree.put("id", item.mId);
        tree.put("label", item.mLabel);
        return tree;
    }
    static TestItem ReadTree(const ptree& tree) { return {tree.get<int>("id"), tree.get<std::string>("label")}; }
};

std::string Written(const ZentraMessage& message)
{
    ptree tree;
    message.Write(tree);
    std::string text;
    EXPECT_TRUE(WriteJsonText(tree, text));
    return text;
}

ptree Parsed(const std::string& text)
{
    ptree tree;
    EXPECT_TRUE(ParseJsonText(text, tree)) << text;
    return tree;
}

TEST(EnvelopeWriteTest, RequestWithoutArgumentsInOrder)
{
    ZentraNoArgCommand<kTestCommand> command;
    EXPECT_TRUE(command.mValid);
    EXPECT_EQ(command.mName, "test_command");
    EXPECT_NEAR(double(command.mTime), double(ZentraNow()), 5.0);
    command.mTime = 1700000000;
    EXPECT_EQ(Written(command), "{\n"
                                "    \"name\": \"test_command\",\n"
                                "    \"time\": \"1700000000\",\n"
                                "    \"args\": \"\"\n"
                                "}\n");
}

TEST(EnvelopeWriteTest, RequestWithArgumentObject)
{
    ZentraObjectCommand<kTestCommand, TestItem> command(TestItem{7, "seven"});
    command.mTime = 5;
    EXPECT_EQ(Written(command), "{\n"
                                "    \"name\": \"test_command\",\n"
                                "    \"time\": \"5\",\n"
                                "    \"args\": {\n"
                                "        \"id\": \"7\",\n"
                                "        \"label\": \"seven\"\n"
                                "    }\n"
                                "}\n");
}

TEST(EnvelopeWriteTest, InvalidMessagesWriteLittle)
{
    ZentraMessage invalid;
    ptree tree;
    tree.put("left", "over");
    invalid.Write(tree);
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(tree.data().empty());

    ZentraReply reply;
    reply.mStatus = "weird";
    reply.Write(tree);
    EXPECT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.get<std::string>(kStatusKey), "weird");
    EXPECT_TRUE(tree.get_child_optional(kResultKey));

    reply.mStatus = kStatusErrorValue;
    reply.mError = "bad";
    reply.Write(tree);
    EXPECT_EQ(tree.get<std::string>(kErrorKey), "bad");
    EXPECT_FALSE(tree.get_child_optional(kResultKey));
}

TEST(EnvelopeWriteTest, RepliesWriteWhatTheyRead)
{
    ZentraGetVectorReply<kTestCommand, TestItem> list;
    list.mTime = 9;
    list.mList = {{1, "a"}, {2, "b"}};
    ptree tree;
    list.Write(tree);
    const ZentraGetVectorReply<kTestCommand, TestItem> back(tree);
    ASSERT_TRUE(back.mValid);
    ASSERT_EQ(back.mList.size(), 2u);
    EXPECT_EQ(back.mList[1].mLabel, "b");

    ZentraGetObjectReply<kTestCommand, TestItem> object;
    object.mObject = {3, "c"};
    object.Write(tree);
    const ZentraGetObjectReply<kTestCommand, TestItem> objectBack(tree);
    ASSERT_TRUE(objectBack.mValid);
    EXPECT_EQ(objectBack.mObject.mId, 3);
}

struct ReplyCase
{
    const char* label;
    std::string json;
    bool parses;
    bool replyValid;
    int status;
    std::string error;
    bool noArgValid; // as a ZentraNoArgReply of kTestCommand
};

class ReplyReadTest : public ::testing::TestWithParam<ReplyCase>
{};

TEST_P(ReplyReadTest, ReadsEnvelope)
{
    const ReplyCase& c = GetParam();
    ptree tree;
    std::string error;
    const bool parses = ParseJsonText(c.json, tree, &error);
    ASSERT_EQ(parses, c.parses) << error;
    if (!parses)
    {
        EXPECT_FALSE(error.empty());
        return;
    }
    const ZentraReply reply(tree);
    EXPECT_EQ(reply.mValid, c.replyValid);
    if (c.replyValid)
    {
        EXPECT_EQ(reply.GetStatusCode(), c.status);
        EXPECT_EQ(reply.mError, c.error);
    }
    const ZentraNoArgReply<kTestCommand> noArg(tree);
    EXPECT_EQ(noArg.mValid, c.noArgValid);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyReadTest,
    ::testing::Values(
        ReplyCase{"OkWithResult", R"({"name":"test_command","time":"12","status":"ok","result":{"a":"1"}})", true, true,
                  ZentraReply::kStatusOk, "", true},
        ReplyCase{"OkWithEmptyResult", R"({"name":"test_command","time":"12","status":"ok","result":""})", true, true,
                  ZentraReply::kStatusOk, "", true},
        ReplyCase{"OkWithoutResult", R"({"name":"test_command","time":"12","status":"ok"})", true, false, 0, "", false},
        ReplyCase{"TimeAsJsonNumber", R"({"name":"test_command","time":12,"status":"ok","result":""})", true, true,
                  ZentraReply::kStatusOk, "", true},
        ReplyCase{"TimeWithLetter", R"({"name":"test_command","time":"12a","status":"ok","result":""})", true, false, 0,
                  "", false},
        ReplyCase{"NoTime", R"({"name":"test_command","status":"ok","result":""})", true, false, 0, "", false},
        ReplyCase{"NoName", R"({"time":"1","status":"ok","result":""})", true, false, 0, "", false},
        ReplyCase{"ErrorWithText", R"({"name":"test_command","time":"1","status":"error","error":"nope"})", true, true,
                  ZentraReply::kStatusError, "nope", true},
        ReplyCase{"ErrorWithoutText", R"({"name":"test_command","time":"1","status":"error"})", true, false, 0, "",
                  false},
        ReplyCase{"OtherStatus", R"({"name":"test_command","time":"1","status":"OK","result":"","error":"x"})", true,
                  false, 0, "", false},
        ReplyCase{"NoStatus", R"({"name":"test_command","time":"1","result":""})", true, false, 0, "", false},
        ReplyCase{"OtherCommandName", R"({"name":"other_command","time":"1","status":"ok","result":""})", true, true,
                  ZentraReply::kStatusOk, "", false},
        ReplyCase{"ByteOrderMark",
                  "\xEF\xBB\xBF{\"name\":\"test_command\",\"time\":\"1\",\"status\":\"ok\",\"result\":\"\"}", true,
                  true, ZentraReply::kStatusOk, "", true},
        ReplyCase{"NotJson", "this is not json", false, false, 0, "", false},
        ReplyCase{"Empty", "", false, false, 0, "", false},
        ReplyCase{"GarbageAfterData", R"({"name":"x"} trailing)", false, false, 0, "", false},
        ReplyCase{"Truncated", R"({"name":"test_command","time":)", false, false, 0, "", false},
        ReplyCase{"DeepNesting", std::string(200, '[') + std::string(200, ']'), false, false, 0, "", false},
        ReplyCase{"ArrayAtTop", R"([1,2,3])", true, false, 0, "", false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.label); });

TEST(EnvelopeReadTest, NameReadBeforeAFailureStays)
{
    const ZentraMessage message(Parsed(R"({"name":"kept","time":"x"})"));
    EXPECT_FALSE(message.mValid);
    EXPECT_EQ(message.mName, "kept");
}

TEST(EnvelopeReadTest, ObjectReplyWithErrorKeepsDefaultAndStaysValid)
{
    const ZentraGetObjectReply<kTestCommand, TestItem> reply(
        Parsed(R"({"name":"test_command","time":"1","status":"error","error":"down"})"));
    EXPECT_TRUE(reply.mValid);
    EXPECT_EQ(reply.mError, "down");
    EXPECT_EQ(reply.mObject.mId, -1);
    EXPECT_EQ(reply.mObject.mLabel, "default");
}

TEST(EnvelopeReadTest, ObjectReplyWithBadMemberIsInvalid)
{
    const ZentraGetObjectReply<kTestCommand, TestItem> wrongType(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":{"id":"seven","label":"x"}})"));
    EXPECT_FALSE(wrongType.mValid);
    EXPECT_EQ(wrongType.mObject.mId, -1);
    const ZentraGetObjectReply<kTestCommand, TestItem> overflow(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":{"id":"99999999999","label":"x"}})"));
    EXPECT_FALSE(overflow.mValid);
    const ZentraGetObjectReply<kTestCommand, TestItem> numbers(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":{"id":42,"label":"x"}})"));
    EXPECT_TRUE(numbers.mValid);
    EXPECT_EQ(numbers.mObject.mId, 42);
    const ZentraGetObjectReply<kOtherCommand, TestItem> otherName(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":{"id":42,"label":"x"}})"));
    EXPECT_FALSE(otherName.mValid);
}

TEST(EnvelopeReadTest, ListWithOneBadElementIsInvalidAndEmpty)
{
    const ZentraGetVectorReply<kTestCommand, TestItem> reply(Parsed(
        R"({"name":"test_command","time":"1","status":"ok","result":{"list":[{"id":"1","label":"a"},{"id":"2"},{"id":"3","label":"c"}]}})"));
    EXPECT_FALSE(reply.mValid);
    EXPECT_TRUE(reply.mList.empty());

    const ZentraGetVectorReply<kTestCommand, TestItem> good(Parsed(
        R"({"name":"test_command","time":"1","status":"ok","result":{"list":[{"id":"1","label":"a"},{"id":2,"label":"b"}]}})"));
    ASSERT_TRUE(good.mValid);
    ASSERT_EQ(good.mList.size(), 2u);
    EXPECT_EQ(good.mList[1].mId, 2);

    const ZentraGetVectorReply<kTestCommand, TestItem> empty(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":{"list":""}})"));
    EXPECT_TRUE(empty.mValid);
    EXPECT_TRUE(empty.mList.empty());

    const ZentraGetVectorReply<kTestCommand, TestItem> noList(
        Parsed(R"({"name":"test_command","time":"1","status":"ok","result":""})"));
    EXPECT_FALSE(noList.mValid);

    const ZentraGetVectorReply<kTestCommand, TestItem> error(
        Parsed(R"({"name":"test_command","time":"1","status":"error","error":"e"})"));
    EXPECT_TRUE(error.mValid);
    EXPECT_TRUE(error.mList.empty());
}

TEST(JsonTextTest, NestingDepthIgnoresBracketsInStrings)
{
    EXPECT_EQ(JsonNestingDepth(R"({"a":"[[[[{{{{","b":[1,{"c":2}]})"), 3);
    EXPECT_EQ(JsonNestingDepth(R"("\"[")"), 0);
    ptree tree;
    EXPECT_TRUE(ParseJsonText(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), tree));
    EXPECT_FALSE(ParseJsonText(std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), tree));
}

TEST(JsonTextTest, TreeWithValueAndChildrenCannotBeWritten)
{
    ptree tree;
    tree.put("a", "value");
    tree.put("a.b", "child");
    std::string text;
    std::string error;
    EXPECT_FALSE(WriteJsonText(tree, text, &error));
    EXPECT_NE(error.find("ptree contains data that cannot be represented in JSON format"), std::string::npos);
}

} // namespace
