#pragma once

#include "platform/MidiPorts.h"

namespace tesk::test
{
/** Ports with nothing plugged in: for the tests, fuzz targets and drivers that list or open ports
    and must find none. */
class NoMidiPorts final : public MidiPortSystem
{
public:
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
};
} // namespace tesk::test
