#include "platform/MidiPorts.h"

#include "platform/SimulatedMidiPorts.h"
#include "platform/OutsideText.h"

namespace tesk
{
namespace
{
    class SystemOutputPort final : public MidiOutputPort
    {
    public:
        explicit SystemOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}

        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override { output->sendBlockOfMessagesNow (buffer); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    class SystemInputPort final : public MidiInputPort
    {
    public:
        explicit SystemInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}

        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;
    };

    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& device : devices)
            names.add (device.name);
        return names;
    }

    class SystemMidiPorts final : public MidiPortSystem
    {
    public:
        juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }
        juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            const auto devices = juce::MidiOutput::getAvailableDevices();
            if (! juce::isPositiveAndBelow (index, devices.size()))
                return {};

            if (auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier))
                return std::make_unique<SystemOutputPort> (std::move (output));

            return {};
        }

        std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override
        {
            const auto devices = juce::MidiInput::getAvailableDevices();
            if (! juce::isPositiveAndBelow (index, devices.size()))
                return {};

            if (auto input = juce::MidiInput::openDevice (devices.getReference (index).identifier, &callback))
                return std::make_unique<SystemInputPort> (std::move (input));

            return {};
        }
    };
}

std::unique_ptr<MidiPortSystem> createSystemMidiPorts() { return std::make_unique<SystemMidiPorts>(); }

std::unique_ptr<MidiOutputPort> MidiPortSystem::openOutputNamed (const juce::String& name)
{
    const int index = getOutputNames().indexOf (name);
    return index < 0 ? nullptr : openOutput (index);
}

bool MidiPortSystem::simulatedRequested()
{
    return tesk::OutsideText::environmentVariable ("TESK_MIDI", {}).trim() == "simulated";
}

namespace
{
    std::unique_ptr<MidiPortSystem>& processWideBackend()
    {
        static std::unique_ptr<MidiPortSystem> instance;
        return instance;
    }
}

MidiPortSystem& MidiPortSystem::get()
{
    auto& instance = processWideBackend();

    if (instance == nullptr)
        instance = simulatedRequested() ? createSimulatedMidiPorts() : createSystemMidiPorts();

    return *instance;
}

std::unique_ptr<MidiPortSystem> MidiPortSystem::replace (std::unique_ptr<MidiPortSystem> backend)
{
    get();
    std::swap (processWideBackend(), backend);
    return backend;
}

} // namespace tesk
