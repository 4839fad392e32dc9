/*
 * Decodes the normal firmware's side of a map transfer one message at a time. receive drives a
 * stage machine from idle through the preamble notes, the start message and the carrier notes, and
 * either the end note or fail closes the transfer into last and counts it. storeControlByte places
 * each carrier byte by its position using the fixed control order, and notePaced keeps the
 * smallest gap between paced messages. The upgrade request is checked first and changes no state,
 * so it is recognised in any stage and leaves a transfer under way untouched.
 */
#include "platform/simulated/SimulatedSurface.h"

#include <cmath>

namespace tesk
{

// Built once, on the first call. The three loops fill positions 0–93, 94–111 and 112–113 with
// ascending ids, so the order runs 1 to 114 with each group's ids consecutive.
const std::array<int, 114>& SimulatedSurface::controlOrder()
{
    // Panel buttons, then knobs, jog wheel, faders and master fader, then the two pedals.
    static const std::array<int, 114> order = []
    {
        std::array<int, 114> ids {};
        int n = 0;
        for (int id = 1; id <= 94; ++id)    ids[(size_t) n++] = id;
        for (int id = 95; id <= 112; ++id)  ids[(size_t) n++] = id;
        for (int id = 113; id <= 114; ++id) ids[(size_t) n++] = id;
        return ids;
    }();
    return order;
}

// Maps a carrier's position (0–227) to a control and a byte kind. Within a group the first `size`
// messages are types and the next `size` are values. For example, position 200 falls in the second
// group at offset 12: that is below 18, so it is a type, for controlOrder()[106], which is id 107,
// and it is stored at typeBytes[106]. A position outside every group is dropped without a trace.
void SimulatedSurface::storeControlByte (int position, int byte)
{
    // Groups: 94 panel buttons, 18 continuous controls, 2 pedals; each sends all types, then all values.
    struct Group { int firstMessage, firstOrderIndex, size; };
    static constexpr Group groups[] = { { 0, 0, 94 }, { 188, 94, 18 }, { 224, 112, 2 } };

    for (const auto& group : groups)
    {
        const int offset = position - group.firstMessage;
        if (offset < 0 || offset >= 2 * group.size)
            continue;

        const bool isValue = offset >= group.size;
        const int id = controlOrder()[(size_t) (group.firstOrderIndex + offset % group.size)];
        (isValue ? current.valueBytes : current.typeBytes)[(size_t) (id - 1)] = byte;
        return;
    }
}

// The first call after a reset only sets the reference time. A stored gap of 0 or less counts as
// none yet, so the first measured gap always replaces it. For example, arrivals at 1.000000 s and
// 1.002000 s round to 2000 µs and give 2.0 ms.
void SimulatedSurface::notePaced (double seconds)
{
    if (lastPacedAt >= 0)
    {
        // Arrival times have microsecond resolution; whole microseconds keep 2 ms exactly 2 ms.
        const double gap = std::round ((seconds - lastPacedAt) * 1.0e6) / 1000.0;
        if (current.smallestPacedGapMs <= 0 || gap < current.smallestPacedGapMs)
            current.smallestPacedGapMs = gap;
    }
    lastPacedAt = seconds;
}

// The id is the high byte times 128 plus the low byte, so 00 5E gives 94. The size check comes
// before each tail's byte reads, so no read goes past the message.
bool SimulatedSurface::isUpgradeRequest (const juce::MidiMessage& message) const
{
    const auto* d = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 8 || d[0] != 0xF0 || d[1] != 0x1D || d[2] != 0x03)
        return false;

    const int id = (d[3] << 7) | d[4];
    const bool nineByteForm = size == 9 && d[5] == 0x00 && d[6] == 0x7F && d[7] == 0x7F && d[8] == 0xF7;
    const bool eightByteForm = size == 8 && d[5] == 0x55 && d[6] == 0x7F && d[7] == 0xF7;
    return (nineByteForm || eightByteForm) && id == upgradeId;
}

// Only an open transfer is recorded as failed, so a restart while idle leaves the finished count
// alone.
void SimulatedSurface::abandonTransfer()
{
    if (stage != Stage::idle)
        fail ("the device restarted during the transfer");
}

// A broken transfer is published like a complete one, with its partial contents and the reason in
// error. It returns transferFinished so that receive can return the result directly.
SimulatedSurface::Outcome SimulatedSurface::fail (const juce::String& why)
{
    current.error = why;
    current.complete = false;
    last = current;
    ++finished;
    stage = Stage::idle;
    return Outcome::transferFinished;
}

SimulatedSurface::Outcome SimulatedSurface::receive (const juce::MidiMessage& message, double seconds)
{
    if (isUpgradeRequest (message))
        return Outcome::upgradeRequested;

    const auto* d = message.getRawData();
    const int size = message.getRawDataSize();
    // A note-on on channel 16 with velocity 0; its note number d[1] is the preamble index.
    const bool isPreambleNote = size == 3 && d[0] == 0x9F && d[2] == 0x00;

    // Outside the control messages (where 9F 00 00 is an ordinary carrier), a first preamble
    // note begins a new transfer, whatever came before.
    if (isPreambleNote && d[1] == 0 && stage != Stage::controls)
    {
        // A new note 0 while the start message is awaited records the abandoned transfer as
        // failed. From idle or from the preamble stage the old one is dropped without a record.
        if (stage == Stage::start)
            fail ("transfer restarted before its start message");

        current = {};
        stage = Stage::preamble;
        nextPreamble = 1;
        lastPacedAt = -1;
        notePaced (seconds);
        return Outcome::none;
    }

    switch (stage)
    {
        case Stage::idle:
            return Outcome::none;  // normal traffic outside a transfer

        case Stage::preamble:
            if (! isPreambleNote || d[1] != nextPreamble)
                return fail ("preamble broken at note " + juce::String (nextPreamble) + ": "
                             + juce::String::toHexString (d, size));
            notePaced (seconds);
            // Notes 1 to 31 must follow in order. After note 31 the count reaches 32 and the start
            // message is awaited, so a preamble has 32 notes, 0 to 31.
            if (++nextPreamble == 32)
                stage = Stage::start;
            return Outcome::none;

        case Stage::start:
            if (size != 9 || d[0] != 0xF0 || d[1] != 0x1D || d[2] != 0x03 || d[5] != 0x00
                || d[7] != 0x7F || d[8] != 0xF7 || d[6] < 1 || d[6] > 11)
                return fail ("bad start message: " + juce::String::toHexString (d, size));
            // The product id is taken from the start message but is not compared with upgradeId;
            // the mode index is already limited to 1–11.
            current.productId = (d[3] << 7) | d[4];
            current.modeIndex = d[6];
            stage = Stage::controls;
            return Outcome::none;

        case Stage::controls:
            // The end note is accepted only after exactly 228 carriers; one that arrives early
            // fails the transfer and reports the count.
            if (size == 3 && d[0] == 0x9E && d[1] == 0x7F && d[2] == 0x7F)
            {
                if (current.controlMessages != ReceivedMapTransfer::numControlMessages)
                    return fail ("end message after " + juce::String (current.controlMessages) + " of "
                                 + juce::String (ReceivedMapTransfer::numControlMessages) + " control messages");
                current.complete = true;
                last = current;
                ++finished;
                stage = Stage::idle;
                return Outcome::transferFinished;
            }

            // Each carrier holds one byte as two nibbles, in the note number and the velocity. For
            // example, 9F 0A 03 carries 0xA3.
            if (size != 3 || d[0] != 0x9F || d[1] > 0x0F || d[2] > 0x0F)
                return fail ("not a carrier message at control message " + juce::String (current.controlMessages)
                             + ": " + juce::String::toHexString (d, size));

            if (current.controlMessages >= ReceivedMapTransfer::numControlMessages)
                return fail ("more than " + juce::String (ReceivedMapTransfer::numControlMessages) + " control messages");

            notePaced (seconds);
            // The post-increment gives the position, so the first carrier is position 0.
            storeControlByte (current.controlMessages++, (d[1] << 4) | d[2]);
            return Outcome::none;
    }

    return Outcome::none;
}

} // namespace tesk
