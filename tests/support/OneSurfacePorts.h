#pragma once

#include <atomic>

#include "core/SurfaceMessages.h"
#include "model/ControllerMap.h"
#include "platform/MidiPorts.h"

namespace tesk::test
{
/** One surface whose input a test or a benchmark plays: what it delivers reaches the open
    input's callback as a backend's MIDI thread would hand it over, from any thread. */
class OneSurfacePorts final : public MidiPortSystem
{
public:
    juce::StringArray getInputNames() override { return { "Kelvo Pro X" }; }
    juce::StringArray getOutputNames() override { return { "Kelvo Pro X" }; }
    std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }

    std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback& newCallback) override
    {
        callback = &newCallback;
        return std::make_unique<Input> (*this);
    }

    /** False, and nothing delivered, while the input is not open. */
    bool deliver (const juce::MidiMessage& message)
    {
        auto* receiver = callback.load();
        if (receiver == nullptr)
            return false;

        receiver->handleIncomingMidiMessage (nullptr, message);
        return true;
    }

    bool isOpen() const { return callback.load() != nullptr; }

private:
    struct Input final : MidiInputPort
    {
        explicit Input (OneSurfacePorts& p) : ports (p) {}
        ~Input() override { ports.callback = nullptr; }
        void start() override {}
        void stop() override {}
        OneSurfacePorts& ports;
    };

    std::atomic<juce::MidiInputCallback*> callback { nullptr };
};

/** What a control of a map sends, as the surface would send it: its note at `velocity`, its
    controller at `controllerValue`, its program, or a pitch bend to `bend`. */
inline juce::MidiMessage messageFrom (const CtMap& map, int controlId, int velocity, int controllerValue, int bend)
{
    const auto sent = SurfaceMessages::sentBy (map, controlId);
    switch (sent.kind)
    {
        case SurfaceMessages::Kind::note:       return juce::MidiMessage::noteOn (sent.channel, sent.number, (juce::uint8) velocity);
        case SurfaceMessages::Kind::controller: return juce::MidiMessage::controllerEvent (sent.channel, sent.number, controllerValue);
        case SurfaceMessages::Kind::program:    return juce::MidiMessage::programChange (sent.channel, sent.number);
        case SurfaceMessages::Kind::pitchBend:  return juce::MidiMessage::pitchWheel (sent.channel, bend);
        case SurfaceMessages::Kind::none:       break;
    }
    return {};
}
} // namespace tesk::test
