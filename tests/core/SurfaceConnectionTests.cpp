// The live surface: touching a control on the simulated surface finds that control in the
// current map, ports that come and go are followed, the only KelvoPro output is chosen,
// and a message is traced back to the control that sends it.

#include <gtest/gtest.h>

#include <map>

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "core/SurfaceConnection.h"
#include "model/ControlEdit.h"
#include "model/Vocabulary.h"
#include "simulator/SimulatedMidiPorts.h"
#include "tests/support/TestCore.h"

namespace
{
struct Recorder final : SurfaceConnection::Listener
{
    void surfaceStatus (const juce::String& text) override { statuses.add (text); }
    void controlTouched (int controlId, double) override { touched.push_back (controlId); }

    juce::StringArray statuses;
    std::vector<int> touched;
};

/** What a person does to a control on the surface, as the simulated surface is told it. */
juce::String touch (int id)
{
    if (controlIsKnob (id) || controlIsJog (id))             return "turn " + juce::String (id) + " 1";
    if (controlIsFader (id) || controlIsMasterFader (id))    return "move " + juce::String (id) + " 8192";
    return "press " + juce::String (id);
}

class LiveSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = std::make_unique<SurfaceConnection> (core, *ports);
        connection->addListener (&recorder);
        connection->update();
    }

    void TearDown() override
    {
        connection.reset();
    }

    tesk::SimulatedProduct& product() { return ports->getProduct(); }

    /** Sends the current map to the surface, as Send Data does. */
    void sendMap()
    {
        const int before = product().finishedMapTransfers();
        ASSERT_TRUE (core.sendCurrentMapping().wasOk());
        ASSERT_EQ (product().finishedMapTransfers(), before + 1);
        ASSERT_TRUE (product().lastMapTransfer().complete) << product().lastMapTransfer().error;
    }

    /** The control that touching `id` on the surface selects in the editor; 0 for none. */
    int selectedByTouching (int id)
    {
        recorder.touched.clear();
        product().perform (touch (id));
        connection->takeWaitingMessages();
        return recorder.touched.empty() ? 0 : recorder.touched.back();
    }

    /** Waits (bounded) until the product's ports are as wanted, then lets the connection look. */
    void settle (tesk::SimulatedProduct::Mode mode)
    {
        ASSERT_TRUE (product().waitForMode (mode, 2000));
        connection->update();
    }

    tesk::test::TestCore testCore { std::make_unique<tesk::SimulatedMidiPorts> (tesk::SimulatedProduct::Config {}) };
    KelvoProX& core = testCore.core;
    tesk::SimulatedMidiPorts* ports = static_cast<tesk::SimulatedMidiPorts*> (testCore.ports.get());
    Recorder recorder;
    std::unique_ptr<SurfaceConnection> connection;
};

TEST_F (LiveSurface, TheOnlyKelvoProOutputIsChosenAndListenedTo)
{
    EXPECT_EQ (core.getCurrentOutputDevice(), "Kelvo Pro X");
    EXPECT_TRUE (connection->isListening());
    EXPECT_TRUE (recorder.statuses.contains ("Found Kelvo Pro X: Send Data sends to it"));
}

/** The control a touch selects: itself, unless a control of a lower id sends the very same
    message (the factory maps leave some keys unassigned, on REC 1's note), when that one is. */
int expectedSelection (int id, const std::map<int, int>& sameMessageAs)
{
    const auto found = sameMessageAs.find (id);
    return found != sameMessageAs.end() ? found->second : id;
}

TEST_F (LiveSurface, TouchingEveryControlOfTheFactoryMcpMapSelectsExactlyIt)
{
    sendMap();

    for (int id = 1; id <= 114; ++id)
    {
        SCOPED_TRACE (touch (id));
        EXPECT_EQ (selectedByTouching (id), expectedSelection (id, { { 46, 1 }, { 75, 1 } }));
    }
}

TEST_F (LiveSurface, TouchingEveryControlOfAHandMadeUserDefinedMapSelectsExactlyIt)
{
    core.setControlMode (CtMode::userDefined);
    const auto map = core.getCurrentMap();

    // Each kind of message each kind of control can send, on channels and numbers of its own.
    const struct { int id, type, channel, value; } edits[] = {
        { 1, 11, 2, 20 },   // a button sending a controller
        { 2, 12, 3, 5 },    // a program change
        { 3, 14, 11, 0 },   // a pitch bend, on a channel no fader uses
        { 95, 14, 12, 0 },  // a knob sending a pitch bend
        { 96, 9, 6, 60 },   // a knob sending a note
        { 103, 11, 7, 88 }, // the jog wheel on another controller
        { 104, 11, 8, 7 },  // a fader sending a controller
        { 112, 14, 13, 0 }, // the master fader on another channel
        { 113, 11, 10, 64 } // a pedal
    };

    for (const auto& e : edits)
    {
        const auto control = map.getControlById (e.id);
        ControlEdit::setMessageType (control, e.type);
        ControlEdit::setChannel (control, e.channel);
        ControlEdit::setValue (control, e.value);
    }

    sendMap();

    // REC 1 sends a controller now: of the unassigned keys left on its old note, the lower id.
    for (int id = 1; id <= 114; ++id)
    {
        SCOPED_TRACE (touch (id));
        EXPECT_EQ (selectedByTouching (id), expectedSelection (id, { { 75, 46 } }));
    }
}

TEST_F (LiveSurface, TheHuiModeSelectsNothingButTheMonitorStillSeesIt)
{
    core.setControlMode (CtMode::proTools);
    sendMap();
    connection->takeWaitingMessages();
    const auto before = connection->getHistory().getTotalAdded();

    EXPECT_EQ (selectedByTouching (87), 0);
    EXPECT_EQ (connection->getHistory().getTotalAdded(), before + 1);
    EXPECT_TRUE (connection->getHistory().format (connection->getHistory().getShown (connection->getHistory().getNumShown() - 1))
                     .contains ("\tin\tKelvo Pro X\t"));
}

TEST_F (LiveSurface, FollowingCanBeTurnedOff)
{
    sendMap();
    connection->setFollowSurface (false);
    EXPECT_EQ (selectedByTouching (87), 0);
    connection->setFollowSurface (true);
    EXPECT_EQ (selectedByTouching (87), 87);
}

TEST_F (LiveSurface, UnpluggedAndPluggedAgainTheSurfaceIsUsedAgain)
{
    product().perform ("unplug");
    settle (tesk::SimulatedProduct::Mode::unplugged);
    EXPECT_FALSE (connection->isListening());
    EXPECT_EQ (recorder.statuses[recorder.statuses.size() - 1], "Kelvo Pro X is gone: plug it in again to send to it");
    EXPECT_EQ (core.sendCurrentMapping().getErrorMessage(), "Kelvo Pro X: device does not exist");

    product().perform ("plug");
    settle (tesk::SimulatedProduct::Mode::normal);
    EXPECT_TRUE (connection->isListening());
    EXPECT_EQ (recorder.statuses[recorder.statuses.size() - 1], "Kelvo Pro X is back");

    sendMap();
    EXPECT_EQ (selectedByTouching (87), 87);
}

TEST_F (LiveSurface, TheMonitorRecordsWhatWentToTheSurfaceAndWhatCameBack)
{
    sendMap();
    selectedByTouching (87);
    connection->takeWaitingMessages();

    auto& history = connection->getHistory();
    ASSERT_EQ (history.getNumShown(), 263);
    EXPECT_TRUE (history.format (history.getShown (0)).contains ("\tout\tKelvo Pro X\t9F 00 00\tNote on, channel 16"));
    EXPECT_TRUE (history.format (history.getShown (261)).contains ("\tout\tKelvo Pro X\t9E 7F 7F\t"));
    EXPECT_TRUE (history.format (history.getShown (262)).endsWith ("\tin\tKelvo Pro X\t90 5E 7F\tNote on, channel 1, A#(6) (94), velocity 127\tPlay"))
        << history.format (history.getShown (262));
}
}

namespace
{
/** Ports of any names, none of which opens: which output gets chosen is all that counts here. */
struct NamedPorts final : tesk::MidiPortSystem
{
    juce::StringArray names;

    juce::StringArray getInputNames() override { return names; }
    juce::StringArray getOutputNames() override { return names; }
    std::unique_ptr<tesk::MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<tesk::MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
};

TEST (SurfaceChoice, OnlyTheOnlySurfaceIsChosenAndTheUsersChoiceStays)
{
    struct Case
    {
        const char* what;
        juce::StringArray ports;
        const char* chosenBefore;
        const char* chosenAfter;
        const char* chosenOnceAnotherCame;  // "Kelvo Pro X 2" plugged in
    };

    const Case cases[] {
        { "one surface", { "Midi Through Port-0", "Kelvo Pro X" }, "", "Kelvo Pro X", "Kelvo Pro X" },
        { "two surfaces: which is the user's to say", { "Kelvo Pro X", "KelvoPro XS MIDI 1" }, "", "", "" },
        { "none, then one", { "Midi Through Port-0" }, "", "", "Kelvo Pro X 2" },
        { "a chosen output stays, present or not", { "Kelvo Pro X" }, "Norvik MIDI 2", "Norvik MIDI 2", "Norvik MIDI 2" },
        { "a chosen surface stays when another comes", { "Kelvo Pro X", "KelvoPro XS MIDI 1" }, "KelvoPro XS MIDI 1",
          "KelvoPro XS MIDI 1", "KelvoPro XS MIDI 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto ports = std::make_unique<NamedPorts>();
        auto* names = &ports->names;
        *names = c.ports;

        tesk::test::TestCore testCore { std::move (ports) };
        testCore.core.setCurrentOutputDevice (c.chosenBefore);

        SurfaceConnection connection (testCore.core, *testCore.ports);
        connection.update();
        EXPECT_EQ (testCore.core.getCurrentOutputDevice(), c.chosenAfter);

        names->add ("Kelvo Pro X 2");
        connection.update();
        EXPECT_EQ (testCore.core.getCurrentOutputDevice(), c.chosenOnceAnotherCame);
    }
}
}

// A map from a file may repeat an id, lack a control or carry an id the surface has not: the
// index reads such a map as a lookup by id does, its first control of an id and nothing else.
TEST (ControlIndex, AMapThatRepeatsOrLacksControlsIsReadAsLookupsByIdReadIt)
{
    CtMap map { CtMode (CtMode::userDefined) };
    auto controls = map.getState().getChildWithName (Tags::controls);

    const auto messageOf = [] (const SurfaceMessages::Sent& sent)
    {
        switch (sent.kind)
        {
            case SurfaceMessages::Kind::note:       return juce::MidiMessage::noteOn (sent.channel, sent.number, (juce::uint8) 127);
            case SurfaceMessages::Kind::controller: return juce::MidiMessage::controllerEvent (sent.channel, sent.number, 1);
            case SurfaceMessages::Kind::program:    return juce::MidiMessage::programChange (sent.channel, sent.number);
            case SurfaceMessages::Kind::pitchBend:  return juce::MidiMessage::pitchWheel (sent.channel, 8192);
            case SurfaceMessages::Kind::none:       break;
        }
        return juce::MidiMessage();
    };

    const auto missingSent = messageOf (SurfaceMessages::sentBy (map, 6));
    controls.removeChild (map.getControlById (6), nullptr);

    // A second control 5, and a control 300, each sending a message of its own.
    for (const int id : { 5, 300 })
    {
        auto extra = map.getControlById (1).createCopy();
        extra.setProperty (Tags::id, id, nullptr);
        ControlEdit::setMessageType (extra, 11);
        ControlEdit::setChannel (extra, 16);
        ControlEdit::setValue (extra, id == 5 ? 120 : 121);
        controls.appendChild (extra, nullptr);
    }

    const SurfaceMessages::ControlIndex index (map);

    const struct { const char* what; juce::MidiMessage message; int found; } cases[] = {
        { "the first control 5", messageOf (SurfaceMessages::sentBy (map, 5)), 5 },
        { "what the second control 5 would send", juce::MidiMessage::controllerEvent (16, 120, 1), 0 },
        { "what a control 300 would send", juce::MidiMessage::controllerEvent (16, 121, 1), 0 },
        { "what the missing control 6 sent", missingSent, 0 },
        { "control 7, after the gap", messageOf (SurfaceMessages::sentBy (map, 7)), 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (index.find (c.message), c.found);
    }
}
