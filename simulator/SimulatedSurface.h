#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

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

/** One control as the surface holds it after a map transfer. */
struct HeldControl
{
    int typeCode;  // 0..15
    int channel;   // 1..16
    int value;     // 0..127
};

/** The normal firmware's receiving side, written from the transfer the surface expects:
    32 preamble notes 9F j 00, a System Exclusive start message, 228 carrier notes on channel 16
    (types and values in a fixed order of controls), and the end note 9E 7F 7F. It also recognises
    the request to restart into the firmware loader. It holds the map of the last complete
    transfer and answers gestures on the panel with the messages that map gives them. */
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

    //==============================================================================
    /** Holds the map of a complete transfer (complete ones received are held by themselves);
        false, and the held map stays, for any other. */
    bool hold (const ReceivedMapTransfer& transfer);

    std::optional<HeldControl> heldControl (int id) const;
    std::optional<int> heldModeIndex() const;

    /** A gesture on the panel, as a command line names it: `press ID`, `release ID`,
        `turn ID STEPS`, `move ID VALUE`. */
    struct Gesture
    {
        enum class Action { press, release, turn, move };

        Action action;
        int id;
        int amount;  // steps of a turn, position of a move
    };

    /** Nothing for anything but a well-formed gesture on a control of the kind it moves. */
    static std::optional<Gesture> parseGesture (const juce::String& commandLine);

    struct Reply
    {
        bool ignored = true;  // no held entry, or its type code has no message for this gesture
        std::optional<juce::MidiMessage> message;  // none for a release where only the press speaks
    };

    Reply replyTo (const Gesture& gesture) const;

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

    struct HeldMap
    {
        int modeIndex;
        std::array<HeldControl, ReceivedMapTransfer::numControls> controls;
    };

    std::optional<HeldMap> held;
};

} // namespace tesk
