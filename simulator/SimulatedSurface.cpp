/*
 * Decodes map transfers that arrive as MIDI and answers gestures from the map it then holds. A
 * transfer is 32 paced preamble notes `9F nn 00`, a start SysEx naming product and mode index,
 * carrier notes that each hold one byte as two nibbles, and the end note `9E 7F 7F`. `receive`
 * moves through the stages idle, preamble, start and controls, and upgrade requests are checked
 * before any stage. Every finished or failed transfer becomes `last` and is counted, but only a
 * complete one replaces the held map. `parseGesture` turns a command line into a gesture, and
 * `replyTo` builds the message for it from the held control's type code, channel and value.
 */
#include "simulator/SimulatedSurface.h"

#include <cmath>

namespace tesk
{

// Built once on first use; as filled here, index i holds id i + 1, in the three groups that
// `storeControlByte` walks.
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

// The position is the carrier's index within the transfer. Position 100 falls in the first group
// at offset 100 ≥ 94, so it is the value byte of id 7. Position 200 is offset 12 in the second
// group, so it is the type byte of the id at order index 106, which is id 107. Positions past 227
// match no group and are dropped.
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

// Only the smallest gap between paced messages is kept. The first call after `lastPacedAt` is
// reset to -1 only sets the time, and a smallest gap of 0 or less counts as not yet measured.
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

// Byte 3 holds the high seven bits of the product id and byte 4 the low seven, so id 94 arrives as
// `00 5E`. Two exact forms are accepted, and the `size < 8` test keeps every index read here
// inside the message.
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

// Nothing is recorded when no transfer was under way.
void SimulatedSurface::abandonTransfer()
{
    if (stage != Stage::idle)
        fail ("the device restarted during the transfer");
}

// A failure keeps the partial transfer as `last`, with its reason, and is counted like a
// completion. The held map stays as it was, and callers get the same outcome as for a finished
// transfer.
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
    const bool isPreambleNote = size == 3 && d[0] == 0x9F && d[2] == 0x00;

    // Outside the control messages (where 9F 00 00 is an ordinary carrier), a first preamble
    // note begins a new transfer, whatever came before.
    if (isPreambleNote && d[1] == 0 && stage != Stage::controls)
    {
        // A transfer still waiting for its start message is recorded as failed before the new one
        // begins; one that is still in its preamble is replaced without a record.
        if (stage == Stage::start)
            fail ("transfer restarted before its start message");

        // Resetting `lastPacedAt` keeps the gap back to the previous transfer out of the
        // smallest-gap figure; the opening note is then timed as the first paced message.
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
            // After the opening note 0, notes must run 1 to 31 in order, and the 32nd turns the
            // stage to the start message.
            if (! isPreambleNote || d[1] != nextPreamble)
                return fail ("preamble broken at note " + juce::String (nextPreamble) + ": "
                             + juce::String::toHexString (d, size));
            notePaced (seconds);
            if (++nextPreamble == 32)
                stage = Stage::start;
            return Outcome::none;

        case Stage::start:
            // The mode index sits in byte 6 and must be between 1 and 11.
            if (size != 9 || d[0] != 0xF0 || d[1] != 0x1D || d[2] != 0x03 || d[5] != 0x00
                || d[7] != 0x7F || d[8] != 0xF7 || d[6] < 1 || d[6] > 11)
                return fail ("bad start message: " + juce::String::toHexString (d, size));
            current.productId = (d[3] << 7) | d[4];
            current.modeIndex = d[6];
            stage = Stage::controls;
            return Outcome::none;

        case Stage::controls:
            // The end note is accepted only after exactly the expected number of carriers.
            if (size == 3 && d[0] == 0x9E && d[1] == 0x7F && d[2] == 0x7F)
            {
                if (current.controlMessages != ReceivedMapTransfer::numControlMessages)
                    return fail ("end message after " + juce::String (current.controlMessages) + " of "
                                 + juce::String (ReceivedMapTransfer::numControlMessages) + " control messages");
                current.complete = true;
                hold (current);
                last = current;
                ++finished;
                stage = Stage::idle;
                return Outcome::transferFinished;
            }

            // The key and velocity must each be a nibble. For example, `9F 0A 03` stores the byte
            // 0xA3, which is 163.
            if (size != 3 || d[0] != 0x9F || d[1] > 0x0F || d[2] > 0x0F)
                return fail ("not a carrier message at control message " + juce::String (current.controlMessages)
                             + ": " + juce::String::toHexString (d, size));

            // A surplus carrier fails before anything is stored, so the byte arrays never take a
            // position beyond the last group.
            if (current.controlMessages >= ReceivedMapTransfer::numControlMessages)
                return fail ("more than " + juce::String (ReceivedMapTransfer::numControlMessages) + " control messages");

            notePaced (seconds);
            storeControlByte (current.controlMessages++, (d[1] << 4) | d[2]);
            return Outcome::none;
    }

    return Outcome::none;
}

//==============================================================================
bool SimulatedSurface::hold (const ReceivedMapTransfer& transfer)
{
    // Only complete transfers are held, and a negative byte in either array rejects the whole map,
    // leaving the previous held map in place.
    if (! transfer.complete)
        return false;

    HeldMap map { transfer.modeIndex, {} };

    for (size_t i = 0; i < map.controls.size(); ++i)
    {
        const int typeByte = transfer.typeBytes[i];
        const int valueByte = transfer.valueBytes[i];

        if (typeByte < 0 || valueByte < 0)
            return false;

        // Buttons mark their value byte with bit 7; the value itself is the low seven bits.
        map.controls[i] = { typeByte & 0x0F, (typeByte >> 4) + 1, valueByte & 0x7F };
    }

    held = map;
    return true;
}

std::optional<HeldControl> SimulatedSurface::heldControl (int id) const
{
    // With no map held, or an id outside 1 to `numControls`, there is no control to report.
    if (! held.has_value() || id < 1 || id > ReceivedMapTransfer::numControls)
        return std::nullopt;

    return held->controls[(size_t) (id - 1)];
}

std::optional<int> SimulatedSurface::heldModeIndex() const
{
    return held.has_value() ? std::optional<int> (held->modeIndex) : std::nullopt;
}

namespace
{
    enum class ControlKind { none, button, rotary, fader };

    // Ids outside 1 to 114 are `none`, which matches no verb, so such gestures are refused.
    ControlKind kindOf (int id)
    {
        if ((id >= 1 && id <= 94) || id == 113 || id == 114)
            return ControlKind::button;
        if (id >= 95 && id <= 103)
            return ControlKind::rotary;   // knobs and the jog wheel
        if (id >= 104 && id <= 112)
            return ControlKind::fader;    // faders and the master fader
        return ControlKind::none;
    }

    // Short enough that it cannot overflow; no sign but a leading minus.
    std::optional<int> numberFrom (const juce::String& word)
    {
        const auto digits = word.startsWithChar ('-') ? word.substring (1) : word;

        // At most six digits, so the value stays below 1000000 and fits an int. An empty word, a
        // lone minus or a plus sign is refused.
        if (digits.isEmpty() || digits.length() > 6 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;

        return word.getIntValue();
    }
}

std::optional<SimulatedSurface::Gesture> SimulatedSurface::parseGesture (const juce::String& commandLine)
{
    using Action = Gesture::Action;

    struct Verb
    {
        const char* name;
        Action action;
        ControlKind kind;
        bool takesAmount;
        int lowest, highest;
    };

    static constexpr Verb verbs[] {
        { "press",   Action::press,   ControlKind::button, false, 0, 0 },
        { "release", Action::release, ControlKind::button, false, 0, 0 },
        { "turn",    Action::turn,    ControlKind::rotary, true, -63, 63 },
        { "move",    Action::move,    ControlKind::fader,  true, 0, 16383 },
    };

    // Spaces and tabs both separate words, and removing empty words lets repeated separators pass.
    auto words = juce::StringArray::fromTokens (commandLine, " \t", {});
    words.removeEmptyStrings();

    for (const auto& verb : verbs)
    {
        // The verb must match exactly, case included.
        if (words.isEmpty() || words[0] != verb.name)
            continue;

        // A known verb with the wrong word count is refused at once; other verbs are not tried.
        if (words.size() != (verb.takesAmount ? 3 : 2))
            return std::nullopt;

        const auto id = numberFrom (words[1]);
        if (! id.has_value() || kindOf (*id) != verb.kind)
            return std::nullopt;

        if (! verb.takesAmount)
            return Gesture { verb.action, *id, 0 };

        const auto amount = numberFrom (words[2]);
        // A turn of 0 steps is refused, since it would move nothing.
        if (! amount.has_value() || *amount < verb.lowest || *amount > verb.highest
            || (verb.action == Action::turn && *amount == 0))
            return std::nullopt;

        return Gesture { verb.action, *id, *amount };
    }

    return std::nullopt;
}

SimulatedSurface::Reply SimulatedSurface::replyTo (const Gesture& gesture) const
{
    // Without a held control the default reply is returned.
    const auto control = heldControl (gesture.id);
    if (! control.has_value())
        return {};

    // The channel is held as 1 to 16, and the status byte's low nibble is that minus one.
    const int n = control->channel - 1;
    const int vv = control->value;
    const int amount = gesture.amount;

    const auto sends = [] (const juce::MidiMessage& message) { return Reply { false, message }; };
    const Reply silent { false, std::nullopt };

    switch (gesture.action)
    {
        case Gesture::Action::press:
        case Gesture::Action::release:
        {
            const bool down = gesture.action == Gesture::Action::press;

            switch (control->typeCode)
            {
                case 0:  return sends (juce::MidiMessage (0x90 | n, vv, down ? 0x7F : 0x00));
                // A press sends pitch bend at its centre, 8192, which is bytes `00 40`; a release
                // sends nothing.
                case 1:  return down ? sends (juce::MidiMessage (0xE0 | n, 0x00, 0x40)) : silent;
                case 2:  return sends (juce::MidiMessage (0xB0 | n, vv, down ? 0x7F : 0x00));
                case 3:  return down ? sends (juce::MidiMessage (0xC0 | n, vv)) : silent;
                default: return {};
            }
        }

        case Gesture::Action::turn:
            switch (control->typeCode)
            {
                case 0:  return sends (juce::MidiMessage (0x90 | n, vv, 0x7F));
                case 1:
                {
                    // Each step moves the bend by 64 from the centre. A turn of -3 gives 8000,
                    // sent as LSB 64 and MSB 62, and ±63 stays within 4160 to 12224.
                    const int bend = 8192 + 64 * amount;
                    return sends (juce::MidiMessage (0xE0 | n, bend & 0x7F, bend >> 7));
                }
                // Relative steps: the count, with bit 6 set for the other direction.
                case 2:  return sends (juce::MidiMessage (0xB0 | n, vv, amount > 0 ? amount : 0x40 - amount));
                default: return {};
            }

        case Gesture::Action::move:
            switch (control->typeCode)
            {
                // The move amount is 14 bits wide, and a controller carries only its top seven:
                // 16383 sends 127 and 8192 sends 64.
                case 0:  return sends (juce::MidiMessage (0xB0 | n, vv, amount >> 7));
                // Pitch bend carries the whole 14-bit amount, low seven bits first.
                case 1:  return sends (juce::MidiMessage (0xE0 | n, amount & 0x7F, amount >> 7));
                default: return {};
            }
    }

    return {};
}

} // namespace tesk
