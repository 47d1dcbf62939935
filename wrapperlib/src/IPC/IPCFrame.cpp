/*
 * Builds and parses the text frames of the transport and turns a byte stream back into frames. A
 * sender passes the result of a Build function to EncodeWireFrame. A receiver feeds raw bytes to
 * FrameAssembler::Append and calls Next until it asks for more, then runs ReadFrameHeader and
 * ReadFramePayload on the same stream, in that order, because the payload starts where the header
 * reader stops.
 */
#include "wrapperlib/src/IPC/IPCFrame.h"

namespace Veloran::IPC
{

namespace
{
std::string Frame(std::string_view sender, std::string_view replyLine, std::string_view key, std::string_view text)
{
    std::string frame;
    frame.reserve(sender.size() + text.size() + 24);
    frame.append("source:").append(sender).append("\n");
    frame.append(replyLine);
    // The payload comes last and is not escaped, so it may hold colons and line feeds of its own.
    frame.append(key).append(":").append(text);
    return frame;
}
} // namespace

std::string BuildClientFrame(std::string_view sender, bool replyExpected, std::string_view text)
{
    return Frame(sender, replyExpected ? "reply:1\n" : "reply:0\n", "message", text);
}

std::string BuildReplyFrame(std::string_view sender, std::string_view text)
{
    return Frame(sender, {}, "message", text);
}

std::string BuildNotificationFrame(std::string_view sender, std::string_view text)
{
    return Frame(sender, {}, "notif", text);
}

bool ReadFrameHeader(std::istream& frame, std::string& name, bool& replyExpected, bool& notification)
{
    name.clear();
    replyExpected = false;
    notification = false;

    std::string line;
    if (!std::getline(frame, line))
        return false;
    // Seven characters are "source" plus one separator, so the line "source:" passes and gives an
    // empty name.
    if (line.size() < 7 || line.compare(0, 6, "source") != 0)
        return false;
    // The separator after "source" is not examined.
    name = line.substr(7);

    std::string key;
    // Without a colon this reads to the end of the frame, and the key comparisons below then
    // reject it.
    if (!std::getline(frame, key, ':'))
        return false;
    if (key == "reply")
    {
        std::string value;
        if (!std::getline(frame, value))
            return false;
        if (value == "1")
            replyExpected = true;
        else if (value == "0")
            replyExpected = false;
        else
            return false;
        if (!std::getline(frame, key, ':'))
            return false;
    }
    if (key == "notif")
    {
        notification = true;
        return true;
    }
    return key == "message";
}

std::string ReadFramePayload(std::istream& frame)
{
    std::string payload;
    std::string line;
    bool started = false;
    while (std::getline(frame, line))
    {
        // Only line feeds ahead of the first text are skipped; later empty lines stay.
        // "\n\na\n\nb\n" becomes "a\n\nb".
        if (!started && line.empty())
            continue;
        if (started)
            payload += '\n';
        payload += line;
        started = true;
    }
    return payload;
}

std::string EncodeWireFrame(std::string_view frameText)
{
    const auto size = static_cast<uint32_t>(frameText.size());
    std::string wire;
    wire.reserve(kFramePrefixSize + frameText.size());
    // Highest byte first: a size of 300 is 0x12C and goes out as 00 00 01 2C.
    wire.push_back(static_cast<char>((size >> 24) & 0xFF));
    wire.push_back(static_cast<char>((size >> 16) & 0xFF));
    wire.push_back(static_cast<char>((size >> 8) & 0xFF));
    wire.push_back(static_cast<char>(size & 0xFF));
    wire.append(frameText);
    return wire;
}

void FrameAssembler::Append(const char* data, size_t size)
{
    // Drop what was already handed out before growing.
    if (mStart > 0 && mStart == mBuffer.size())
    {
        mBuffer.clear();
        mStart = 0;
    }
    else if (mStart > 64 * 1024 && mStart > mBuffer.size() / 2)
    {
        mBuffer.erase(0, mStart);
        mStart = 0;
    }
    mBuffer.append(data, size);
}

FrameAssembler::Result FrameAssembler::Next(std::string& frame)
{
    const size_t available = mBuffer.size() - mStart;
    if (available < kFramePrefixSize)
        return Result::kNeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(mBuffer.data() + mStart);
    // Each byte is widened before the shift, since a top byte of 128 or more shifted by 24 would
    // not fit an int.
    const size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | size_t(p[3]);
    // Checked before waiting for the body, so a huge announced length is never buffered for.
    // Nothing is consumed, so Next gives the same result until Clear.
    if (length > mMaxFrameSize)
        return Result::kOversize;
    if (available - kFramePrefixSize < length)
        return Result::kNeedMore;
    frame.assign(mBuffer, mStart + kFramePrefixSize, length);
    // Only the start offset moves; Append removes the used bytes later, so cutting many small
    // frames does not shift the buffer each time.
    mStart += kFramePrefixSize + length;
    if (mStart == mBuffer.size())
    {
        mBuffer.clear();
        mStart = 0;
    }
    return Result::kFrame;
}

void FrameAssembler::Clear()
{
    mBuffer.clear();
    mStart = 0;
}

} // namespace Veloran::IPC
