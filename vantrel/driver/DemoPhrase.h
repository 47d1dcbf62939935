#pragma once

// The phrase that the command-line host plays with --notes-only (a rising
// arpeggio, then a held chord, at MIDI velocities), as AAX MIDI packets: the
// packets of a block of any length, and the phrase's length in frames.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace VantrelDriver
{
struct PhraseNote
{
    int pitch;
    int velocity; // 1..127
    std::int64_t start;
    std::int64_t length;
};

struct PhrasePacket
{
    std::uint32_t offset;
    unsigned char status;
    unsigned char pitch;
    unsigned char velocity;
};

class DemoPhrase
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kHostBlock = 512;

    DemoPhrase()
    {
        const auto ms = [](double milliseconds) {
            return static_cast<std::int64_t>(milliseconds * kSampleRate / 1000.0);
        };
        const auto midi = [](float velocity) { return std::clamp(static_cast<int>(velocity * 127.0f + 0.5f), 1, 127); };
        const int arpeggio[] = {60, 64, 67, 72, 67, 64};
        for (int i = 0; i < 6; ++i)
            mNotes.push_back({arpeggio[i], midi(0.8f - 0.05f * static_cast<float>(i)), ms(20 + 250 * i), ms(230)});
        for (int pitch : {55, 60, 64, 67})
            mNotes.push_back({pitch, midi(0.7f), ms(1550), ms(700)});
        const std::int64_t blocks = (ms(1550 + 700 + 500) + kHostBlock - 1) / kHostBlock;
        mFrames = blocks * kHostBlock;
    }

    std::int64_t Frames() const { return mFrames; }

    // The note-offs before the note-ons at one offset, as the command-line host orders them.
    std::vector<PhrasePacket> PacketsOf(std::int64_t begin, std::int64_t length) const
    {
        std::vector<PhrasePacket> packets;
        const std::int64_t end = begin + length;
        for (const PhraseNote& note : mNotes)
        {
            const std::int64_t off = note.start + note.length;
            if (off >= begin && off < end)
                packets.push_back(
                    {static_cast<std::uint32_t>(off - begin), 0x80, static_cast<unsigned char>(note.pitch), 0});
            if (note.start >= begin && note.start < end)
                packets.push_back({static_cast<std::uint32_t>(note.start - begin), 0x90,
                                   static_cast<unsigned char>(note.pitch), static_cast<unsigned char>(note.velocity)});
        }
        std::stable_sort(packets.begin(), packets.end(),
                         [](const PhrasePacket& a, const PhrasePacket& b) { return a.offset < b.offset; });
        return packets;
    }

private:
    std::vector<PhraseNote> mNotes;
    std::int64_t mFrames = 0;
};
} // namespace VantrelDriver
