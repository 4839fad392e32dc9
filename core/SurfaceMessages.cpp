/*
 * Works out, from each control's stored type byte and value in a map, which MIDI message that
 * control sends, and turns this round into a lookup from an arriving message back to a control id.
 * sentByControl derives the message; ControlIndex runs it once over ids 1 to 114 and stores each
 * result under keyOf, so find only has to classify the arriving message with whatArrived and build
 * the same key. describe and hexBytes turn a message into text for display.
 */
#include "core/SurfaceMessages.h"

#include "core/Messages.h"
#include "model/ControlDescription.h"
#include "model/Names.h"
#include "model/Vocabulary.h"

#include <array>

namespace SurfaceMessages
{
namespace
{
    /** What a control sends, the control found (or not) already. */
    Sent sentByControl (CtMode mode, int controlId, const juce::ValueTree& control)
    {
        // Ids the vocabulary has no index for, and controls missing from the map, send nothing:
        // the default Sent has kind none.
        if (Defa::indexForId (controlId) < 0 || ! control.isValid())
            return {};

        const int value = control.getProperty (Tags::value, 0);
        // The type byte holds the channel less one in its high nibble and a type code in its low
        // one, so a byte of 0x21 gives type code 1 on channel 3. The value byte is cut to seven
        // bits, as a MIDI data byte must be.
        const int byte = Messages::typeByte (Defa::recordOf (mode, controlId, control), controlId);
        const int typeCode = byte & 0x0F;
        const int channel = (byte >> 4) + 1;
        const int held = Messages::valueByte (controlId, value) & 0x7F;

        // Faders know only two cases: code 1 is a pitch bend, any other code a controller.
        if (controlIsFader (controlId) || controlIsMasterFader (controlId))
            return typeCode == 1 ? Sent { Kind::pitchBend, channel, -1 } : Sent { Kind::controller, channel, held };

        switch (typeCode)
        {
            case 0: return { Kind::note, channel, held };
            case 1: return { Kind::pitchBend, channel, -1 };
            case 2: return { Kind::controller, channel, held };
            // Only buttons may send a program change; code 3 on any other control sends nothing.
            case 3: return controlIsButton (controlId) ? Sent { Kind::program, channel, held } : Sent {};
            default: return {};
        }
    }
}

Sent sentBy (const CtMap& map, int controlId)
{
    return sentByControl (map.getCtMode(), controlId, map.getControlById (controlId));
}

namespace
{
    // Only kind, channel and number count, never velocity or value, so every note on or off and
    // every value of a controller finds the same control; pitch bend keeps number -1 to match what
    // sentByControl gives.
    Sent whatArrived (const juce::MidiMessage& message)
    {
        if (message.isNoteOnOrOff())   return { Kind::note, message.getChannel(), message.getNoteNumber() };
        if (message.isController())    return { Kind::controller, message.getChannel(), message.getControllerNumber() };
        if (message.isProgramChange()) return { Kind::program, message.getChannel(), message.getProgramChangeNumber() };
        if (message.isPitchWheel())    return { Kind::pitchBend, message.getChannel(), -1 };
        return {};
    }

    // Lower wins in ControlIndex: faders 0, knobs and the jog wheel 1, everything else 2.
    int precedence (int controlId)
    {
        if (controlIsFader (controlId) || controlIsMasterFader (controlId)) return 0;
        if (controlIsKnob (controlId) || controlIsJog (controlId))         return 1;
        return 2;
    }

    int keyOf (const Sent& sent)
    {
        // One integer per kind, channel and number: number + 1 runs from 0 to 128, hence the
        // factor 129. A note on channel 1 with number 60 gives (1 * 16 + 0) * 129 + 61 = 2125; a
        // pitch bend on channel 1 gives (4 * 16 + 0) * 129 + 0 = 8256.
        return ((int) sent.kind * 16 + sent.channel - 1) * 129 + sent.number + 1;
    }
}

ControlIndex::ControlIndex (const CtMap& map)
{
    const auto mode = map.getCtMode();
    // In the proTools mode the index stays empty and find returns 0 for every message.
    if ((int) mode == CtMode::proTools)
        return;

    // Each id's first occurrence, which a lookup by id finds, in one pass over the map: a lookup
    // for each id would read every control's id a hundred times over.
    std::array<juce::ValueTree, 115> controlWithId;
    // Ids outside 0 to 114 are skipped, and a later control with an id already seen never replaces
    // the first.
    for (const auto& control : map.getState().getChildWithName (Tags::controls))
        if (const int id = Defa::getCid (control); juce::isPositiveAndBelow (id, (int) controlWithId.size()) && ! controlWithId[(size_t) id].isValid())
            controlWithId[(size_t) id] = control;

    // Highest id first, so that the lowest of equals stays.
    for (int id = 114; id >= 1; --id)
    {
        const auto sent = sentByControl (mode, id, controlWithId[(size_t) id]);
        if (sent.kind == Kind::none)
            continue;

        // A new key takes this id; an existing key changes hands when this control ranks as high
        // or higher. Since ids fall, a knob at 40 seen first keeps the key against a button at 30,
        // because 2 <= 1 fails, while two knobs leave the lower id.
        const auto [place, added] = controls.emplace (keyOf (sent), id);
        if (! added && precedence (id) <= precedence (place->second))
            place->second = id;
    }
}

int ControlIndex::find (const juce::MidiMessage& message) const
{
    const auto arrived = whatArrived (message);
    if (arrived.kind == Kind::none)
        return 0;

    // The key is built exactly as in the constructor, so a message matches the control sending
    // that kind, channel and number.
    const auto found = controls.find (keyOf (arrived));
    return found != controls.end() ? found->second : 0;
}

juce::String hexBytes (const juce::uint8* data, int size)
{
    return juce::String::toHexString (data, size).toUpperCase();
}

juce::String describe (const juce::MidiMessage& message)
{
    const auto channel = [&] { return ", channel " + juce::String (message.getChannel()); };
    const auto named = [] (const Defa::NameRecord* names, int n)
    {
        // A blank or "--" name gives the bare number; otherwise the name is followed by the number
        // in brackets.
        const auto name = juce::String (names[n]).trim();
        return name.isEmpty() || name == "--" ? juce::String (n) : name + " (" + juce::String (n) + ")";
    };

    // As sent: a note-on with velocity 0 stays a note-on, which is what a monitor is for.
    if (message.isNoteOnOrOff())
        return juce::String (message.isNoteOn (true) ? "Note on" : "Note off") + channel() + ", "
               + named (Defa::NOTE, message.getNoteNumber()) + ", velocity " + juce::String (message.getRawData()[2]);

    if (message.isController())
        return ControlDescription::controllerInWords (message.getControllerNumber()) + channel() + ", value "
               + juce::String (message.getControllerValue());

    if (message.isProgramChange())
        return "Program change " + juce::String (message.getProgramChangeNumber()) + channel();

    if (message.isPitchWheel())
        return "Pitch bend" + channel() + ", " + juce::String (message.getPitchWheelValue());

    if (message.isAftertouch())
        return "Aftertouch" + channel() + ", note " + juce::String (message.getNoteNumber())
               + ", " + juce::String (message.getAfterTouchValue());

    if (message.isChannelPressure())
        return "Channel pressure" + channel() + ", " + juce::String (message.getChannelPressureValue());

    if (message.isSysEx())
        return "System exclusive, " + juce::String (message.getRawDataSize()) + " bytes";

    // System messages other than System Exclusive, and anything not matched above, are all
    // "Other".
    return "Other";
}
}
