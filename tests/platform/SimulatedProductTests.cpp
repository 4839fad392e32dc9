// The simulated product's surface: the map it holds, the messages it sends for gestures told to
// it (directly, or through a named pipe; on Windows a file that grows), what it refuses, and the
// port changes it announces.
#include <gtest/gtest.h>

#include "simulator/SimulatedMidiPorts.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TransferLayout.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <thread>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
using Mode = tesk::SimulatedProduct::Mode;

// The name under which the product's own ports appear. loaderName is the port name while the
// product runs its loader.
const juce::String deviceName { "Kelvo Pro X" };
const juce::String loaderName { tesk::SimulatedProduct::loaderPortName };

// Hex bytes in upper case separated by single spaces, e.g. "90 5E 7F", so expectations read as in
// a MIDI dump.
juce::String hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
}

/** An input callback that keeps what arrives, for bounded waits. */
class Recorder final : public juce::MidiInputCallback
{
public:
    // Called on the MIDI input's thread. The message is stored under the lock, and waiters are
    // woken after the lock is released.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            messages.add (hexOf (message));
        }
        arrived.notify_all();
    }

    // Returns false if fewer than count messages have arrived after timeoutMs; a count already
    // reached returns at once.
    bool waitFor (int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        return arrived.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return messages.size() >= count; });
    }

    // Hands over everything received so far and empties the list, so each check sees only the
    // messages since the previous take.
    juce::StringArray take()
    {
        std::lock_guard<std::mutex> guard (lock);
        return std::exchange (messages, {});
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    juce::StringArray messages;
};

//==============================================================================
struct ControlBytes
{
    // The two bytes a map transfer carries for one control. In the type byte, the high nibble is
    // the channel minus one and the low nibble is the type code. The top bit of the value byte is
    // not part of the value, as the held-map cases below show.
    int typeByte, valueByte;
};

using MapBytes = std::array<ControlBytes, 114>;  // by control id - 1

// Turns a map into the MIDI messages of a transfer in the given mode, using expectedTransfer with
// each control's bytes looked up by id.
std::vector<juce::MidiMessage> transferOf (const MapBytes& map, int modeIndex)
{
    std::vector<juce::MidiMessage> messages;

    for (const auto& bytes : tesk::test::expectedTransfer (0x00, 0x5E, modeIndex,
                                                           [&] (int id) { return map[(size_t) id - 1].typeByte; },
                                                           [&] (int id) { return map[(size_t) id - 1].valueByte; }))
    {
        const std::vector<juce::uint8> raw (bytes.begin(), bytes.end());
        messages.emplace_back (raw.data(), (int) raw.size());
    }

    return messages;
}

/** Every type code each kind of control knows, on several channels, and some it does not. */
MapBytes commandMap()
{
    // Every control starts as type code 0 on channel 1 with its id as its value; the lines below
    // override some of them.
    MapBytes map;
    for (int id = 1; id <= 114; ++id)
        map[(size_t) id - 1] = { 0x00, id };

    const auto set = [&] (int id, int typeByte, int valueByte) { map[(size_t) id - 1] = { typeByte, valueByte }; };

    set (87, 0x00, 0x80 | 94);  // note, channel 1, with the buttons' marker bit
    set (1, 0x22, 0x10);        // controller, channel 3
    set (2, 0x90, 0x7E);        // note, channel 10
    set (3, 0x05, 0x01);        // a code buttons have no message for
    set (113, 0xF3, 0x05);      // program change, channel 16
    set (114, 0x11, 0x00);      // pitch bend, channel 2
    set (95, 0x02, 0x10);       // relative controller, channel 1
    set (96, 0x41, 0x00);       // pitch bend, channel 5
    set (97, 0x03, 0x00);       // a code knobs have no message for
    set (103, 0x90, 0x7E);      // note, channel 10
    set (104, 0x01, 0x00);      // pitch bend, channel 1
    set (105, 0x02, 0x00);      // a code faders have no message for
    set (112, 0x10, 0x07);      // controller, channel 2
    return map;
}

// A nine-byte system exclusive message. Sending it to the product's port makes it restart into the
// loader, as the tests below show.
juce::MidiMessage upgradeRequest()
{
    const juce::uint8 request[] { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x7F, 0x7F, 0xF7 };
    return { request, (int) sizeof (request) };
}

//==============================================================================
/** One simulated product behind its port backend, logging into a fresh folder, with the host's
    input opened on it. */
struct Rig
{
    // The optional adjust callback can change the config, e.g. to set a command input.
    explicit Rig (const juce::String& name, const std::function<void (tesk::SimulatedProduct::Config&)>& adjust = {})
        : folder (tesk::test::freshFolder (name))
    {
        tesk::SimulatedProduct::Config config;
        config.log = folder.getChildFile ("device.log");
        if (adjust)
            adjust (config);

        // The ports are created from the config only after adjust has had its say.
        ports = std::make_unique<tesk::SimulatedMidiPorts> (config);
    }

    tesk::SimulatedProduct& product() { return ports->getProduct(); }

    // Opens a named input with the recorder as its callback and starts it. An ASSERT inside a void
    // method only returns from that method, so the calling test continues after a failure.
    void openInput (const juce::String& portName)
    {
        input = ports->openInputNamed (portName, received);
        ASSERT_NE (input, nullptr);
        input->start();
    }

    // Puts commandMap into the product as if it had been transferred in mode index 1, without
    // going through MIDI.
    void holdCommandMap() { product().holdMapFromTransfer (transferOf (commandMap(), 1)); }

    // Empty lines are dropped, so line counts and the last line ignore trailing line breaks.
    juce::StringArray logLines() const
    {
        auto lines = juce::StringArray::fromLines (folder.getChildFile ("device.log").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::String lastLogLine() const { return logLines().strings.getLast(); }

    // Members are destroyed in reverse order, so input goes first, before the ports it came from
    // and the recorder it delivers to.
    juce::File folder;
    Recorder received;
    std::unique_ptr<tesk::SimulatedMidiPorts> ports;
    std::unique_ptr<tesk::MidiInputPort> input;
};

/** Seconds with six decimals, the direction, the port, the text. */
void expectLogLine (const juce::String& line, const juce::String& direction, const juce::String& port, const juce::String& text)
{
    // A log line must have exactly four tab-separated columns: seconds, direction ("tx" for sent,
    // "--" for a note), port name, then the bytes or the command text.
    const auto columns = juce::StringArray::fromTokens (line, "\t", {});
    ASSERT_EQ (columns.size(), 4) << line;

    const auto seconds = columns[0];
    // The seconds must be digits and a point, with exactly six digits after the point. A value
    // with no point fails, because fromFirstOccurrenceOf then returns an empty string.
    EXPECT_TRUE (seconds.containsOnly ("0123456789.") && seconds.fromFirstOccurrenceOf (".", false, false).length() == 6) << line;
    EXPECT_EQ (columns[1], direction) << line;
    EXPECT_EQ (columns[2], port) << line;
    EXPECT_EQ (columns[3], text) << line;
}

//==============================================================================
TEST (SimulatedProduct, GesturesSendWhatTheHeldMapGivesThem)
{
    struct Case
    {
        const char* command;
        std::vector<const char*> sent;
    };

    // Relative knob turns use sign and magnitude: 5 sends 0x05, -3 sends 0x40 + 3 = 0x43, and -63
    // sends 0x7F. On pitch bend each step is 64 from the centre 8192, so turn 96 -63 gives 8192 -
    // 63 × 64 = 4160 = 0x20 × 128 + 0x40, sent as LSB 0x40 and MSB 0x20. Fader moves take 0 to
    // 16383: 1000 = 7 × 128 + 104 gives "E0 68 07". On a controller, 300 keeps only its top seven
    // bits: 300 >> 7 = 2.
    const Case cases[] {
        { "press 87", { "90 5E 7F" } },
        { "release 87", { "90 5E 00" } },
        { "press 1", { "B2 10 7F" } },
        { "release 1", { "B2 10 00" } },
        { "press 2", { "99 7E 7F" } },
        { "press 113", { "CF 05" } },
        { "release 113", {} },
        { "press 114", { "E1 00 40" } },
        { "release 114", {} },
        { "turn 95 -3", { "B0 10 43" } },
        { "turn 95 5", { "B0 10 05" } },
        { "turn 95 63", { "B0 10 3F" } },
        { "turn 95 -63", { "B0 10 7F" } },
        { "turn 96 1", { "E4 40 40" } },
        { "turn 96 -63", { "E4 40 20" } },
        { "turn 96 63", { "E4 40 5F" } },
        { "turn 103 -1", { "99 7E 7F" } },
        { "move 104 8192", { "E0 00 40" } },
        { "move 104 0", { "E0 00 00" } },
        { "move 104 16383", { "E0 7F 7F" } },
        { "move 104 1000", { "E0 68 07" } },
        { "move 112 300", { "B1 07 02" } },
        { "  press   87 ", { "90 5E 7F" } },
    };

    Rig rig ("gestures");
    rig.holdCommandMap();
    rig.openInput (deviceName);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        // Lines logged before the command, so the check below finds exactly one new log line per
        // message sent and none for gestures that send nothing.
        const int linesBefore = rig.logLines().size();

        rig.product().perform (c.command);

        juce::StringArray expected;
        for (auto* bytes : c.sent)
            expected.add (bytes);

        // Taken without waiting, so the test expects messages to reach the recorder before perform
        // returns.
        EXPECT_EQ (rig.received.take(), expected);

        const auto lines = rig.logLines();
        ASSERT_EQ (lines.size(), linesBefore + expected.size());
        // Only the last line is checked, because each case here sends at most one message.
        if (! expected.isEmpty())
            expectLogLine (lines.strings.getLast(), "tx", deviceName, expected[0]);
    }
}

TEST (SimulatedProduct, CommandsItCannotCarryOutSendNothingAndAreNoted)
{
    // Refused commands include gestures a control kind cannot make and ids outside 1 to 114. Also
    // refused are turns of 0 or beyond ±63, moves outside 0 to 16383, wrong argument counts,
    // non-numbers, unknown commands, and type codes with no message for the gesture.
    const char* const commands[] {
        "press 95",           // a knob
        "release 104",        // a fader
        "turn 87 1",          // a button
        "turn 104 1",
        "move 95 10",
        "move 113 10",
        "press 0",
        "press 115",
        "press -1",
        "turn 95 0",
        "turn 95 64",
        "turn 95 -64",
        "move 104 16384",
        "move 104 -1",
        "press",
        "press 87 1",
        "turn 95",
        "move 104",
        "press x",
        "press 8x7",
        "press 4294967383",   // 87 once the number wraps
        "jump 87",
        "plug",               // already plugged in
        "unplug now",
        "press 3",            // type codes without a message for the gesture
        "turn 97 1",
        "move 105 10",
    };

    Rig rig ("refused");
    rig.holdCommandMap();
    rig.openInput (deviceName);

    for (const auto* command : commands)
    {
        SCOPED_TRACE (command);
        rig.product().perform (command);

        EXPECT_EQ (rig.received.take(), juce::StringArray());
        // Each refused command is logged with direction "--" and the command text as given, and
        // the mode stays normal.
        expectLogLine (rig.lastLogLine(), "--", deviceName, command);
        EXPECT_EQ (rig.product().getMode(), Mode::normal);
    }
}

TEST (SimulatedProduct, GesturesNeedAHeldMapAndTheNormalMode)
{
    struct Case
    {
        const char* what;
        bool holdMap;
        std::function<void (Rig&)> prepare;
        const char* command;
        juce::String notedPort;
    };

    // Each case leaves the product where gestures are not carried out: no map held, unplugged,
    // restarting after an upgrade request, or running the loader. In the loader the note is logged
    // under the loader's port name.
    const Case cases[] {
        { "nothing held", false, [] (Rig&) {}, "press 87", deviceName },
        { "unplugged", true, [] (Rig& rig) { rig.product().unplug(); }, "press 87", deviceName },
        { "unplugged, unplugging again", true, [] (Rig& rig) { rig.product().perform ("unplug"); }, "unplug", deviceName },
        { "restarting", true,
          [] (Rig& rig) { rig.ports->openOutputNamed (deviceName)->sendMessageNow (upgradeRequest()); },
          "turn 95 1", deviceName },
        { "in the loader", true,
          [] (Rig& rig)
          {
              rig.ports->openOutputNamed (deviceName)->sendMessageNow (upgradeRequest());
              // Waits up to two seconds for the restart to reach the loader before opening the
              // loader's input. An ASSERT here returns only from the lambda.
              ASSERT_TRUE (rig.product().waitForMode (Mode::loader, 2000));
              rig.openInput (loaderName);
          },
          "move 104 8192", loaderName },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig ("needs");
        if (c.holdMap)
            rig.holdCommandMap();
        rig.openInput (deviceName);
        c.prepare (rig);
        const auto mode = rig.product().getMode();

        rig.product().perform (c.command);

        // Waits 50 ms for a message that must not come. The mode read before the command must
        // still hold afterwards.
        EXPECT_FALSE (rig.received.waitFor (1, 50));
        expectLogLine (rig.lastLogLine(), "--", c.notedPort, c.command);
        EXPECT_EQ (rig.product().getMode(), mode);
    }
}

TEST (SimulatedProduct, TheHeldMapIsThatOfTheLastCompleteTransfer)
{
    struct Case
    {
        int id, typeByte, valueByte;
        tesk::HeldControl held;
    };

    // Each row gives the id, the bytes sent, and the HeldControl expected as type code, channel 1
    // to 16 and value. For example, 0x21 splits into type 1 and channel 2 + 1 = 3, and 0x80 | 94
    // keeps only 94.
    const Case cases[] {
        { 1, 0x00, 0x00, { 0, 1, 0 } },
        { 87, 0x00, 0x80 | 94, { 0, 1, 94 } },
        { 94, 0x21, 0x7E, { 1, 3, 126 } },
        { 95, 0xFF, 0x7F, { 15, 16, 127 } },
        { 113, 0xF3, 0x80, { 3, 16, 0 } },
        { 114, 0x1E, 0x40, { 14, 2, 64 } },
    };

    // powerOn and sent differ for every control, so a held value shows which transfer it came
    // from. Each control not listed in cases gets 0x30, 0x02, read back as type 0, channel 4,
    // value 2 and checked on control 2.
    MapBytes powerOn;
    powerOn.fill ({ 0x00, 0x01 });
    MapBytes sent;
    sent.fill ({ 0x30, 0x02 });
    for (const auto& c : cases)
        sent[(size_t) c.id - 1] = { c.typeByte, c.valueByte };

    const auto expectHeld = [] (tesk::SimulatedProduct& product, int id, tesk::HeldControl expected)
    {
        SCOPED_TRACE ("control " + std::to_string (id));
        const auto held = product.heldControl (id);
        ASSERT_TRUE (held.has_value());
        EXPECT_EQ (held->typeCode, expected.typeCode);
        EXPECT_EQ (held->channel, expected.channel);
        EXPECT_EQ (held->value, expected.value);
    };

    Rig rig ("held");
    EXPECT_FALSE (rig.product().heldControl (1).has_value());
    EXPECT_FALSE (rig.product().heldModeIndex().has_value());

    // holdMapFromTransfer sets the held map directly. The transfer sent through the output next
    // must replace it and change the mode index from 1 to 4.
    rig.product().holdMapFromTransfer (transferOf (powerOn, 1));
    EXPECT_EQ (rig.product().heldModeIndex(), 1);
    expectHeld (rig.product(), 87, { 0, 1, 1 });

    auto output = rig.ports->openOutputNamed (deviceName);
    ASSERT_NE (output, nullptr);
    for (const auto& message : transferOf (sent, 4))
        output->sendMessageNow (message);

    EXPECT_EQ (rig.product().heldModeIndex(), 4);
    for (const auto& c : cases)
        expectHeld (rig.product(), c.id, c.held);
    expectHeld (rig.product(), 2, { 0, 4, 2 });
    // Ids outside 1 to 114 have no held control.
    EXPECT_FALSE (rig.product().heldControl (0).has_value());
    EXPECT_FALSE (rig.product().heldControl (115).has_value());

    // Neither a transfer cut off by the cable nor an incomplete power-on map replaces it.
    auto cutOff = transferOf (powerOn, 2);
    // Dropping the last 20 messages leaves the transfer incomplete. It is both sent over MIDI and
    // given to holdMapFromTransfer while unplugged, and neither may replace the mode-4 map.
    cutOff.resize (cutOff.size() - 20);
    for (const auto& message : cutOff)
        output->sendMessageNow (message);
    rig.product().unplug();
    rig.product().holdMapFromTransfer (cutOff);
    rig.product().plugIn();

    EXPECT_EQ (rig.product().heldModeIndex(), 4);
    for (const auto& c : cases)
        expectHeld (rig.product(), c.id, c.held);

    // A gesture afterwards still uses the mode-4 map: control 87 holds 94, which is 0x5E in the
    // note message.
    rig.openInput (deviceName);
    rig.product().perform ("press 87");
    EXPECT_EQ (rig.received.take(), juce::StringArray ("90 5E 7F"));
}

TEST (SimulatedProduct, ListenersHearOfEveryPortChange)
{
    class Listener final : public tesk::MidiPortSystem::PortsListener
    {
    public:
        explicit Listener (tesk::MidiPortSystem& p) : ports (p) {}

        // Called on each change of the port list. It lists the inputs from inside the callback and
        // records them joined with commas, so an empty string means no inputs.
        void midiPortsChanged() override
        {
            const auto names = ports.getInputNames().joinIntoString (",");  // listing from here must work
            {
                std::lock_guard<std::mutex> guard (lock);
                seen.add (names);
            }
            changed.notify_all();
        }

        // Waits up to two seconds for count notifications, then returns all seen so far, so a
        // missing notification shows as a shorter list in the comparison.
        juce::StringArray waitFor (int count)
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait_for (guard, std::chrono::seconds (2), [&] { return seen.size() >= count; });
            return seen;
        }

    private:
        tesk::MidiPortSystem& ports;
        std::mutex lock;
        std::condition_variable changed;
        juce::StringArray seen;
    };

    Rig rig ("listeners");
    Listener listener (*rig.ports);
    rig.ports->addPortsListener (&listener);

    // The product is unplugged and plugged both by its methods and by perform commands, and each
    // change must be announced once.
    rig.product().unplug();
    EXPECT_EQ (listener.waitFor (1), juce::StringArray (""));

    rig.product().perform ("plug");
    EXPECT_EQ (listener.waitFor (2), juce::StringArray ("", deviceName));

    rig.product().perform ("unplug");
    EXPECT_EQ (listener.waitFor (3), juce::StringArray ("", deviceName, ""));

    rig.product().plugIn();
    EXPECT_EQ (listener.waitFor (4), juce::StringArray ("", deviceName, "", deviceName));

    // Restarting into the loader: the ports go, then the loader's come.
    rig.ports->openOutputNamed (deviceName)->sendMessageNow (upgradeRequest());
    // The upgrade request brings two changes: the device's port disappears, then the loader's port
    // appears.
    EXPECT_EQ (listener.waitFor (6), juce::StringArray ("", deviceName, "", deviceName, "", loaderName));

    // The listener is declared after rig and so is destroyed first. Removing it here means the
    // ports never call it after it is gone.
    rig.ports->removePortsListener (&listener);
}

//==============================================================================
#if ! JUCE_WINDOWS
/** Opens the pipe for writing once the product reads it (bounded), writes, and closes. */
bool writeToPipe (const juce::File& pipe, const std::string& text)
{
    // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open, so the loop
    // retries every 10 ms for up to about two seconds.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));  // no reader yet
            continue;
        }

        // A short write counts as a failure. The descriptor is closed either way, which ends this
        // writer, so the reader sees end of file before the next writer comes.
        const auto written = ::write (fd, text.data(), text.size());
        ::close (fd);
        return written == (ssize_t) text.size();
    }

    return false;
}

TEST (SimulatedProduct, CommandsArriveThroughThePipeFromOneWriterAfterAnother)
{
    const auto folder = tesk::test::freshFolder ("pipe");
    const auto pipe = folder.getChildFile ("commands");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // config.input names the pipe the product reads commands from. The rig is held on the heap so
    // it can be destroyed at a measured moment.
    auto rig = std::make_unique<Rig> ("pipe-device", [&] (auto& config) { config.input = pipe; });
    rig->holdCommandMap();
    rig->openInput (deviceName);

    // Two writers come one after another, with LF and CRLF line ends, so the reader must keep
    // reading after the first one closes.
    ASSERT_TRUE (writeToPipe (pipe, "press 87\n"));
    ASSERT_TRUE (writeToPipe (pipe, "release 87\r\n"));
    ASSERT_TRUE (rig->received.waitFor (2, 10000));

    // Over the line limit: dropped, and the next line still counts.
    ASSERT_TRUE (writeToPipe (pipe, std::string (300, 'x') + "\nturn 95 -3\n"));
    ASSERT_TRUE (rig->received.waitFor (3, 10000));

    // A writer that leaves without ending its line.
    ASSERT_TRUE (writeToPipe (pipe, "move 104 8192"));
    ASSERT_TRUE (rig->received.waitFor (4, 10000));

    EXPECT_EQ (rig->received.take(), juce::StringArray ("90 5E 7F", "90 5E 00", "B0 10 43", "E0 00 40"));

    const auto notes = rig->logLines().joinIntoString ("\n");
    // The overlong line is noted in the log without its contents, and the line after it is still
    // carried out.
    EXPECT_TRUE (notes.contains ("\t--\t" + deviceName + "\t(a line longer than 256 bytes)")) << notes;
    EXPECT_FALSE (notes.contains ("xxx")) << notes;

    // Nothing is written now: the reader must still stop, not wait for a writer forever.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Destroying the rig must stop the reader within five seconds, even though no writer is
    // attached.
    rig.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 5000.0);
}
#else
/** Appends to the command file as another program would: open, write, close. */
bool appendTo (const juce::File& file, const std::string& text)
{
    // JUCE's FileOutputStream creates the file when absent and otherwise writes at its end, so
    // each call appends.
    juce::FileOutputStream out (file);
    // The comma expression flushes before the status is read, so a failed flush counts as a
    // failure.
    return out.openedOk() && out.write (text.data(), text.size()) && (out.flush(), out.getStatus().wasOk());
}

TEST (SimulatedProduct, CommandsArriveThroughTheFileAsItGrows)
{
    const auto folder = tesk::test::freshFolder ("command-file");
    const auto commands = folder.getChildFile ("commands.txt");

    // The file may come after the product: it waits for it.
    auto rig = std::make_unique<Rig> ("file-device", [&] (auto& config) { config.input = commands; });
    rig->holdCommandMap();
    rig->openInput (deviceName);

    ASSERT_TRUE (appendTo (commands, "press 87\n"));
    ASSERT_TRUE (appendTo (commands, "release 87\r\n"));
    ASSERT_TRUE (rig->received.waitFor (2, 10000));

    // Over the line limit: dropped, and the next line still counts.
    ASSERT_TRUE (appendTo (commands, std::string (300, 'x') + "\nturn 95 -3\n"));
    ASSERT_TRUE (rig->received.waitFor (3, 10000));

    // A line counts once its line break has come, however it is cut into writes.
    ASSERT_TRUE (appendTo (commands, "move 104 "));
    // The 300 ms pause gives the reader time to see the partial line. Nothing may have been sent
    // for it yet.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (rig->received.take(), juce::StringArray ("90 5E 7F", "90 5E 00", "B0 10 43"));
    ASSERT_TRUE (appendTo (commands, "8192\n"));
    ASSERT_TRUE (rig->received.waitFor (1, 10000));
    EXPECT_EQ (rig->received.take(), juce::StringArray ("E0 00 40"));

    // A file written anew, shorter than what was read: read again from its start, once.
    ASSERT_TRUE (commands.replaceWithText ("press 1\n"));
    ASSERT_TRUE (rig->received.waitFor (1, 10000));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (rig->received.take(), juce::StringArray ("B2 10 7F"));

    const auto notes = rig->logLines().joinIntoString ("\n");
    EXPECT_TRUE (notes.contains ("\t--\t" + deviceName + "\t(a line longer than 256 bytes)")) << notes;
    EXPECT_FALSE (notes.contains ("xxx")) << notes;

    // As with the pipe, destruction must finish within five seconds while the reader is still
    // watching the file.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    rig.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 5000.0);
}
#endif
} // namespace
