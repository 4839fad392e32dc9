#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace tesk
{

/** What a simulated surface decoded from one map transfer. */
struct ReceivedMapTransfer
{
    static constexpr int numControls = 114;
    static constexpr int numControlMessages = 228;

    int productId = -1;
    int modeIndex = -1;
    std::array<int, numControls> typeBytes;   // by control id - 1; -1 when not received
    std::array<int, numControls> valueBytes;
    int controlMessages = 0;
    double smallestPacedGapMs = 0;  // between consecutive preamble and control messages
    bool complete = false;
    juce::String error;  // the first framing fault; empty for a clean transfer

    ReceivedMapTransfer() { typeBytes.fill (-1); valueBytes.fill (-1); }
};

/** The normal firmware's receiving side, written from the transfer the surface expects:
    32 preamble notes 9F j 00, a System Exclusive start message, 228 carrier notes on channel 16
    (types and values in a fixed order of controls), and the end note 9E 7F 7F. It also recognises
    the request to restart into the firmware loader. */
class SimulatedSurface
{
public:
    explicit SimulatedSurface (int upgradeId) : upgradeId (upgradeId) {}

    enum class Outcome
    {
        none,
        transferFinished,   // a transfer ended (cleanly or not): see lastTransfer()
        upgradeRequested
    };

    /** Feeds one message received at `seconds`. */
    Outcome receive (const juce::MidiMessage& message, double seconds);

    /** A restart or a pulled cable ends whatever transfer was under way. */
    void abandonTransfer();

    const ReceivedMapTransfer& lastTransfer() const { return last; }
    int finishedTransfers() const { return finished; }

    /** Control ids in the order their type (and then value) messages travel, in three groups. */
    static const std::array<int, 114>& controlOrder();

private:
    enum class Stage { idle, preamble, start, controls };

    Outcome fail (const juce::String& why);
    bool isUpgradeRequest (const juce::MidiMessage&) const;
    void storeControlByte (int position, int byte);
    void notePaced (double seconds);

    int upgradeId;
    Stage stage = Stage::idle;
    int nextPreamble = 0;
    double lastPacedAt = -1;
    ReceivedMapTransfer current, last;
    int finished = 0;
};

} // namespace tesk
