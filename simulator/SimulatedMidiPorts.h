#pragma once

#include "platform/MidiPorts.h"
#include "simulator/SimulatedProduct.h"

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

/** The simulated product behind a backend, or nullptr when it is not the simulated one. */
SimulatedProduct* simulatedProductOf (MidiPortSystem& ports);

/** True when TESK_MIDI selects the simulated devices. */
bool simulatedPortsRequested();

/** The MIDI ports of a run, chosen once at start: the simulated product configured from the
    TESK_SIM_* variables when TESK_MIDI is "simulated", otherwise the system's. `powerOnTransfer`
    gives the transfer whose map a surface holds when it is switched on (a real one holds its
    factory map); it is asked for only if the simulated surface ever needs it. */
std::unique_ptr<MidiPortSystem> choosePortSystem (std::function<std::vector<juce::MidiMessage>()> powerOnTransfer);

} // namespace tesk
