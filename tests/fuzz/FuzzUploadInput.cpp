// What a loader port sends back during an upload, in every phase of it: answers, late and
// repeated answers, echoes of the host's own carriers, noise, an interruption. The upload must
// end in one of its results without ever waiting for real time.
#include "tests/fuzz/FuzzInput.h"

#include "norvik_firmware/MidiInputHandler.h"

#include <unistd.h>

namespace
{
    constexpr const char* loaderPort = "Norvik firmware upgrade";

    /** A loader's two ports, with no device behind them: the fuzzer answers for it. */
    class FuzzedPorts final : public tesk::MidiPortSystem
    {
    public:
        juce::StringArray getInputNames() override { return { loaderPort }; }
        juce::StringArray getOutputNames() override { return { loaderPort }; }

        std::unique_ptr<tesk::MidiOutputPort> openOutput (int) override { return std::make_unique<Output> (*this); }

        std::unique_ptr<tesk::MidiInputPort> openInput (int, juce::MidiInputCallback& c) override
        {
            callback = &c;
            return std::make_unique<Input>();
        }

        juce::MidiInputCallback* callback = nullptr;
        juce::MidiMessage lastSent;

    private:
        struct Output final : public tesk::MidiOutputPort
        {
            explicit Output (FuzzedPorts& p) : ports (p) {}
            void sendMessageNow (const juce::MidiMessage& m) override { ports.lastSent = m; }
            void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
            {
                for (const auto metadata : buffer)
                    ports.lastSent = metadata.getMessage();
            }
            FuzzedPorts& ports;
        };

        struct Input final : public tesk::MidiInputPort
        {
            void start() override {}
            void stop() override {}
        };
    };

    struct Host final : public norvik::UploadHost
    {
        explicit Host (int id) : productId (id) {}
        void setPartialProgress (int, int) override {}
        void uploadPhaseChanged (norvik::UploadPhase) override {}
        int getProductId() const override { return productId; }
        bool isUploadCancelled() const override { return cancelled; }

        int productId;
        bool cancelled = false;
    };

    /** Each tick of a wait delivers what the fuzzer says the loader sent meanwhile. */
    struct Clock final : public norvik::UploadClock
    {
        Clock (fuzz::Input& i, FuzzedPorts& p, Host& h) : input (i), ports (p), host (h) {}

        void pause (double) override {}

        void tick (int) override
        {
            if (input.empty() || ports.callback == nullptr)
                return;

            switch (input.byte() % 5)
            {
                case 0: deliver (input.message()); break;
                case 1: deliver (ports.lastSent); break;                                      // an echo
                case 2: deliver (juce::MidiMessage (0x9F, input.byte() & 0x7F, 0x7F, 0.0)); break;  // an answer
                case 3: break;                                                                // silence
                default: host.cancelled = true; break;
            }
        }

        void deliver (const juce::MidiMessage& message) { ports.callback->handleIncomingMidiMessage (nullptr, message); }

        fuzz::Input& input;
        FuzzedPorts& ports;
        Host& host;
    };

    juce::File imageFile()
    {
        static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("tesk-fuzz-image-" + juce::String ((int) ::getpid()) + ".bin");
        return file;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);

    const int productIds[] { 94, 130, 101, 176, 2000, 199 };
    Host host (productIds[input.byte() % 6]);

    // One to three blocks, or now and then a size that must be refused.
    const int sizeChoice = input.byte();
    const size_t imageSize = sizeChoice == 0xFF ? 100 : 512 + (size_t) (sizeChoice * 4);
    juce::MemoryBlock image (imageSize, true);
    for (size_t i = 0; i < imageSize; ++i)
        image[i] = (char) (i * 7);
    imageFile().replaceWithData (image.getData(), image.getSize());

    FuzzedPorts ports;
    Clock clock (input, ports, host);
    norvik::MidiInputHandler handler (host, ports);
    handler.setClock (clock);
    handler.start (loaderPort);
    handler.openProgram (imageFile());
    handler.sendProgram();
    handler.stop();
    return 0;
}
