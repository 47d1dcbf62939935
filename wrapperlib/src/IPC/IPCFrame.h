#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace Veloran::IPC
{

// Frame text: "source:<name>\n" ["reply:<0|1>\n"] ("message:" | "notif:") payload.
// On the socket every frame travels behind a 4-byte big-endian length.
constexpr size_t kFramePrefixSize = 4;
constexpr size_t kMaxFrameSize = 16u * 1024u * 1024u;

// Log channel of the transport.
constexpr const char* kIPCLogChannel = "ipc";

std::string BuildClientFrame(std::string_view sender, bool replyExpected, std::string_view text);
std::string BuildReplyFrame(std::string_view sender, std::string_view text);
std::string BuildNotificationFrame(std::string_view sender, std::string_view text);

// Reads the sender line, the optional reply line and the body key; on success the
// stream stands at the first payload character.
bool ReadFrameHeader(std::istream& frame, std::string& name, bool& replyExpected, bool& notification);

// The rest of the frame without its leading line feeds and without one final line feed.
std::string ReadFramePayload(std::istream& frame);

// Length prefix plus frame text. The caller keeps frames within kMaxFrameSize.
std::string EncodeWireFrame(std::string_view frameText);

// Collects bytes from a stream socket and cuts them into frames.
class FrameAssembler
{
public:
    enum class Result
    {
        kNeedMore, // no whole frame yet
        kFrame,    // one frame was taken out
        kOversize, // the announced length exceeds the cap: the stream cannot be trusted any more
    };

    explicit FrameAssembler(size_t maxFrameSize = kMaxFrameSize) : mMaxFrameSize(maxFrameSize) {}

    void Append(const char* data, size_t size);
    Result Next(std::string& frame);

    // True while part of a frame is buffered.
    bool HasPartialFrame() const { return mStart < mBuffer.size(); }
    size_t BufferedSize() const { return mBuffer.size() - mStart; }
    void Clear();

private:
    size_t mMaxFrameSize;
    std::string mBuffer;
    size_t mStart = 0;
};

} // namespace Veloran::IPC
