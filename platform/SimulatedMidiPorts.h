#pragma once

#include "platform/MidiPorts.h"
#include "platform/simulated/SimulatedProduct.h"

namespace tesk
{

/** A port backend whose only ports are those of one simulated product. Its listeners hear of
    every time the product's ports appear or go, as it happens. */
class SimulatedMidiPorts final : public MidiPortSystem
{
public:
    explicit SimulatedMidiPorts (SimulatedProduct::Config config);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    SimulatedProduct& getProduct() { return product; }

private:
    SimulatedProduct product;
};

/** The simulated backend configured from the TESK_SIM_* environment variables. */
std::unique_ptr<MidiPortSystem> createSimulatedMidiPorts();

/** The simulated product behind the process-wide backend, or nullptr when the system's MIDI is in use. */
SimulatedProduct* getSimulatedProduct();

} // namespace tesk
