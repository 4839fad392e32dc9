#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "model/ControllerMap.h"

#include <unordered_map>

/** What the surface sends when a control is touched, and which control a message from the
    surface comes from. The surface sends what it holds: each control's type byte and value as
    the last transfer gave them, so the current map's wire bytes decide, not its words. */
namespace SurfaceMessages
{
    enum class Kind { none, note, controller, program, pitchBend };

    struct Sent
    {
        Kind kind = Kind::none;
        int channel = 0;  // 1 to 16
        int number = -1;  // note, controller or program number; -1 for pitch bend
    };

    /** What a control of a map sends: buttons their note, controller or program (or a pitch
        bend), knobs and the jog wheel their controller (or a note or pitch bend), faders their
        pitch bend or controller. Nothing for a control the map lacks. */
    Sent sentBy (const CtMap& map, int controlId);

    /** Which control of a map sends which message, looked up at once (the monitor asks for
        every message of a fast stream). In the HUI mode, whose messages are not the map's, no
        control is found. Faders win a pitch bend over knobs, knobs over buttons; among equals
        the lowest id. */
    class ControlIndex
    {
    public:
        ControlIndex() = default;
        explicit ControlIndex (const CtMap& map);

        /** The control that sends a message; 0 when none does. */
        int find (const juce::MidiMessage& message) const;

    private:
        std::unordered_map<int, int> controls;
    };

    /** A message in words: "Note on, channel 1, A#(6) (94), velocity 127", "Control change 16
        (Gp Control #1), channel 1, value 67", "Pitch bend, channel 2, 8192". */
    juce::String describe (const juce::MidiMessage& message);

    /** The bytes as upper-case hex pairs: "90 5E 7F". */
    juce::String hexBytes (const juce::uint8* data, int size);
}
