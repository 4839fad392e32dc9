/*
 * Connects the generic port interfaces to one SimulatedProduct. An output port forwards each
 * message to the product, tagged with the generation it was opened in. An input port holds a
 * subscription that the product delivers to while the port is started. choosePortSystem decides
 * between this backend and the system's from the environment.
 */
#include "simulator/SimulatedMidiPorts.h"

#include "platform/OutsideText.h"

namespace tesk
{
namespace
{
    class SimulatedOutputPort final : public MidiOutputPort
    {
    public:
        SimulatedOutputPort (SimulatedProduct& p, int g) : product (p), generation (g) {}

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            // After the device restarts, the product drops messages that carry this older
            // generation.
            product.receiveFromHost (generation, message);
        }

        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
        {
            // Messages in a buffer are passed on at once, in order; their timestamps are not used.
            for (const auto metadata : buffer)
                product.receiveFromHost (generation, metadata.getMessage());
        }

    private:
        SimulatedProduct& product;
        const int generation;
    };

    class SimulatedInputPort final : public MidiInputPort
    {
    public:
        // The subscription starts inactive; nothing is delivered until start().
        SimulatedInputPort (SimulatedProduct& p, int generation, juce::MidiInputCallback& callback)
            : product (p), subscription (p.subscribe (generation, callback)) {}

        ~SimulatedInputPort() override { product.unsubscribe (subscription); }

        void start() override { product.setSubscriptionActive (subscription, true); }
        void stop() override { product.setSubscriptionActive (subscription, false); }

    private:
        SimulatedProduct& product;
        const int subscription;
    };
}

// The product reports changes to its ports through this lambda, which passes them to this
// backend's listeners.
SimulatedMidiPorts::SimulatedMidiPorts (SimulatedProduct::Config config)
    : product (std::move (config), [this] { notifyPortsChanged(); })
{
}

juce::StringArray SimulatedMidiPorts::getInputNames() { return product.getPortNames(); }
juce::StringArray SimulatedMidiPorts::getOutputNames() { return product.getPortNames(); }

std::unique_ptr<MidiOutputPort> SimulatedMidiPorts::openOutput (int index)
{
    // The generation is read before the names are checked. If the device restarts between the two
    // reads, the port gets the older generation and its messages are dropped.
    const int generation = product.currentGeneration();
    // There is at most one name, so only index 0 can succeed, and none succeeds while the device
    // is restarting or unplugged.
    if (! juce::isPositiveAndBelow (index, product.getPortNames().size()))
        return {};

    return std::make_unique<SimulatedOutputPort> (product, generation);
}

std::unique_ptr<MidiInputPort> SimulatedMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    const int generation = product.currentGeneration();
    if (! juce::isPositiveAndBelow (index, product.getPortNames().size()))
        return {};

    return std::make_unique<SimulatedInputPort> (product, generation, callback);
}

SimulatedProduct* simulatedProductOf (MidiPortSystem& ports)
{
    if (auto* simulated = dynamic_cast<SimulatedMidiPorts*> (&ports))
        return &simulated->getProduct();

    return nullptr;
}

bool simulatedPortsRequested()
{
    // Only the exact word "simulated", after trimming, selects this backend.
    return OutsideText::environmentVariable ("TESK_MIDI", {}).trim() == "simulated";
}

std::unique_ptr<MidiPortSystem> choosePortSystem (std::function<std::vector<juce::MidiMessage>()> powerOnTransfer)
{
    if (! simulatedPortsRequested())
        return createSystemMidiPorts();

    auto config = SimulatedProduct::Config::fromEnvironment();
    // The callback is stored without being called; the product asks for the transfer only when it
    // needs a map.
    config.powerOnTransfer = std::move (powerOnTransfer);
    return std::make_unique<SimulatedMidiPorts> (std::move (config));
}

} // namespace tesk
