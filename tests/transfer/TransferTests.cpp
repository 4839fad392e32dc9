// The map transfer: the wire sequence byte for byte, its pacing as the surface sees it, and
// every way a send can fail.
#include <gtest/gtest.h>


#include "model/Arrays.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "platform/MidiPorts.h"
#include "simulator/SimulatedMidiPorts.h"
#include "tests/support/TestCore.h"
#include "tests/support/TransferLayout.h"

namespace
{
using Bytes = std::vector<int>;

Bytes bytesOf (const juce::MidiMessage& m)
{
    return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

Bytes carrier (int byte) { return { 0x9F, byte >> 4, byte & 0x0F }; }

// Note numbers of the transport and function buttons, ids 41 to 94, as the factory table lists them.
const int functionButtonNotes[54] = { 52, 53, 88, 90, 51, 0,  54, 55, 56, 57, 58, 59, 60, 61, 40, 41, 42, 43,
                                      44, 45, 74, 75, 76, 77, 78, 79, 70, 71, 80, 81, 72, 73, 82, 83, 0,  50,
                                      84, 85, 46, 47, 48, 49, 91, 92, 86, 93, 94, 95, 101, 96, 98, 100, 99, 97 };

// Factory type bytes of the Mackie modes: notes on channel 1, knobs and jog as control change,
// faders as pitch bend on channels 1 to 8, the master fader on channel 9.
int mackieTypeByte (int id)
{
    if (id >= 95 && id <= 103) return 0x02;
    if (id >= 104 && id <= 111) return (id - 104) * 16 + 1;
    if (id == 112) return 8 * 16 + 1;
    return 0x00;
}

int mackieValueByte (int id)
{
    if (id <= 40)   return 0x80 | (id - 1);
    if (id <= 94)   return 0x80 | functionButtonNotes[id - 41];
    if (id <= 102)  return id - 79;
    if (id == 103)  return 60;
    if (id <= 112)  return 0;
    return 0x80 | (id == 113 ? 102 : 103);
}

// HUI: every type byte is 0 (notes on channel 1, or no assignment); values are HUI functions.
int huiValueByte (int id)
{
    static const int functionsOf89to94[] = { 112, 111, 108, 109, 110, 107 };
    if (id <= 88)   return 0x80 | (id + 18);
    if (id <= 94)   return 0x80 | functionsOf89to94[id - 89];
    if (id <= 102)  return id - 86;        // Pan.1 to Pan.8 are functions 9 to 16
    if (id == 103)  return 17;
    if (id <= 111)  return id - 104;       // Vol.1 to Vol.8
    if (id == 112)  return 8;
    return 0x80 | 18;                      // the pedals: no function
}

std::vector<Bytes> wireOf (const CtMap& map, int productId)
{
    std::vector<Bytes> wire;
    for (const auto& step : Messages::makeTransferSequence (map, productId))
        wire.push_back (bytesOf (step.message));
    return wire;
}


//==============================================================================
TEST (TransferSequence, FactoryMapOfEveryModeAndModel)
{
    struct Model { int productId, hi, lo; };
    const Model models[] = { { 94, 0x00, 0x5E }, { 130, 0x01, 0x02 } };

    for (int mode = 0; mode < 4; ++mode)
    {
        for (const auto& model : models)
        {
            SCOPED_TRACE ("mode " + std::to_string (mode) + ", product " + std::to_string (model.productId));
            const CtMap map (static_cast<CtMode> (mode));
            const bool hui = mode == 2;

            const auto expected = tesk::test::expectedTransfer (model.hi, model.lo, mode + 1,
                                                    hui ? [] (int) { return 0; } : mackieTypeByte,
                                                    hui ? huiValueByte : mackieValueByte);
            const auto actual = wireOf (map, model.productId);

            ASSERT_EQ (actual.size(), 262u);
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ (actual[i], expected[i]) << "message " << i;
        }
    }
}

TEST (TransferSequence, OnlyPreambleAndControlMessagesArePaced)
{
    const auto sequence = Messages::makeTransferSequence (CtMap (CtMode (CtMode::mackie)), 94);
    ASSERT_EQ (sequence.size(), 262u);

    int paced = 0;
    for (const auto& step : sequence)
        paced += step.paced ? 1 : 0;

    EXPECT_EQ (paced, 260);
    EXPECT_FALSE (sequence[32].paced);   // start
    EXPECT_FALSE (sequence.back().paced); // end
}

TEST (TransferSequence, MessageBytes)
{
    struct Case { const char* what; juce::MidiMessage message; Bytes expected; };

    const Case cases[] = {
        { "start, X in MCP", Messages::makeStart (94, 0), { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x01, 0x7F, 0xF7 } },
        { "start, XS in Logic", Messages::makeStart (130, 1), { 0xF0, 0x1D, 0x03, 0x01, 0x02, 0x00, 0x02, 0x7F, 0xF7 } },
        { "start, product 177 sent as 176", Messages::makeStart (Messages::sentProductId (177), 3),
          { 0xF0, 0x1D, 0x03, 0x01, 0x30, 0x00, 0x04, 0x7F, 0xF7 } },
        { "end", Messages::makeEnd(), { 0x9E, 0x7F, 0x7F } },
        { "button value 52", Messages::makeCarrier (Messages::valueByte (1, 52)), { 0x9F, 0x0B, 0x04 } },
        { "button value 126", Messages::makeCarrier (Messages::valueByte (1, 126)), { 0x9F, 0x07, 0x0E } },
        { "pedal value 127", Messages::makeCarrier (Messages::valueByte (114, 127)), { 0x9F, 0x0F, 0x0F } },
        { "knob value 126", Messages::makeCarrier (Messages::valueByte (95, 126)), { 0x9F, 0x07, 0x0E } },
        { "fader value 126", Messages::makeCarrier (Messages::valueByte (104, 126)), { 0x9F, 0x07, 0x0E } },
        { "button value 300 keeps its low byte", Messages::makeCarrier (Messages::valueByte (1, 300)), { 0x9F, 0x0A, 0x0C } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (c.message), c.expected) << c.what;

    EXPECT_EQ (Messages::sentProductId (79), 79);
    EXPECT_EQ (Messages::sentProductId (89), 79);
    EXPECT_EQ (Messages::sentProductId (176), 176);
    EXPECT_EQ (Messages::sentProductId (130), 130);
}

TEST (TransferSequence, TypeBytesFollowTheRecord)
{
    struct Case { int controlId, code, channel, expected; };

    const Case cases[] = {
        { 5, 11, 3, 0x22 },     // button, control change, channel 3
        { 5, 12, 1, 0x03 },     // button, program change
        { 5, 14, 2, 0x11 },     // button, pitch bend
        { 95, 11, 1, 0x02 },    // knob, control change
        { 103, 14, 4, 0x31 },   // jog wheel, pitch bend
        { 104, 14, 1, 0x01 },   // fader, pitch bend
        { 104, 11, 16, 0xF0 },  // fader, control change on 16: type code 0
        { 112, 12, 1, 0x00 },   // master fader, program change: type code 0
        { 113, 0, 1, 0x00 },    // pedal, no assignment
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Messages::typeByte (Defa::makeRecord (c.code, c.channel, 0), c.controlId), c.expected)
            << "control " << c.controlId << ", code " << c.code;
    }
}

TEST (TransferSequence, PedalsTravelLastAndMalformedControlsAreLeftOut)
{
    // A map read from a file may lack controls, repeat them, or carry ids the surface lacks.
    CtMap map { CtMode (CtMode::userDefined) };
    auto controls = map.getState().getChildWithName (Tags::controls);

    controls.removeChild (map.getControlById (113), nullptr);   // one pedal missing
    auto stray = map.getControlById (7).createCopy();
    stray.setProperty (Tags::id, 500, nullptr);
    controls.appendChild (stray, nullptr);
    auto zero = stray.createCopy();
    zero.setProperty (Tags::id, 0, nullptr);
    controls.appendChild (zero, nullptr);
    controls.appendChild (map.getControlById (12).createCopy(), nullptr);  // a repeated id

    const auto wire = wireOf (map, 94);

    // 113 controls, each a type and a value message; the two last buttons (94, 114) come last.
    ASSERT_EQ (wire.size(), 32u + 1 + 2 * 113 + 1);
    EXPECT_EQ (wire[wire.size() - 2], carrier (0x80 | 103));           // value of 114
    EXPECT_EQ (wire[wire.size() - 3], carrier (0x80 | 97));            // value of 94
    EXPECT_EQ (wire[33 + 92], carrier (mackieTypeByte (93)));          // last type of the main buttons
}

TEST (TransferSequence, TinyMapsNeverReachOutsideTheTables)
{
    for (int buttons = 0; buttons <= 2; ++buttons)
    {
        juce::ValueTree tree (Tags::map);
        tree.setProperty (Tags::mode, "user-defined", nullptr);
        juce::ValueTree controls (Tags::controls);
        tree.appendChild (controls, nullptr);

        for (int i = 0; i < buttons; ++i)
        {
            juce::ValueTree control (Tags::control);
            control.setProperty (Tags::id, i + 1, nullptr);
            control.setProperty (Tags::kind, "button", nullptr);
            control.setProperty (Tags::value, 9, nullptr);
            controls.appendChild (control, nullptr);
        }

        const auto wire = wireOf (CtMap (tree), 94);
        EXPECT_EQ (wire.size(), (size_t) (34 + 2 * buttons)) << buttons << " buttons";
        EXPECT_EQ (wire.back(), (Bytes { 0x9E, 0x7F, 0x7F }));
    }
}

//==============================================================================
/** Ports that list a name but cannot open it, as a busy or broken driver would. */
class UnopenablePorts final : public tesk::MidiPortSystem
{
public:
    juce::StringArray getInputNames() override { return { "Busy Port" }; }
    juce::StringArray getOutputNames() override { return { "Busy Port" }; }
    std::unique_ptr<tesk::MidiOutputPort> openOutput (int) override { return {}; }
    std::unique_ptr<tesk::MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return {}; }
};

class SendToSimulatedSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core().setControlMode (CtMode::userDefined);
        core().setPID (94);
    }

    KelvoProX& core() { return testCore.core; }

    tesk::test::TestCore testCore { tesk::test::simulatedPorts() };
    tesk::SimulatedProduct* product = testCore.product();
};

TEST_F (SendToSimulatedSurface, TheSurfaceReceivesTheWholeMapPaced)
{
    core().setPID (130);
    core().setCurrentOutputDevice ("Kelvo Pro X");
    const int before = product->finishedMapTransfers();

    const auto result = core().sendCurrentMapping();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    ASSERT_EQ (product->finishedMapTransfers(), before + 1);
    const auto received = product->lastMapTransfer();
    EXPECT_TRUE (received.complete) << received.error;
    EXPECT_EQ (received.productId, 130);
    EXPECT_EQ (received.modeIndex, 4);
    EXPECT_GE (received.smallestPacedGapMs, 2.0);

    for (int id = 1; id <= 114; ++id)
    {
        EXPECT_EQ (received.typeBytes[(size_t) id - 1], mackieTypeByte (id)) << "control " << id;
        EXPECT_EQ (received.valueBytes[(size_t) id - 1], mackieValueByte (id)) << "control " << id;
    }
}

TEST_F (SendToSimulatedSurface, FailuresNameThePort)
{
    EXPECT_EQ (core().sendCurrentMapping().getErrorMessage(), "No device selected");

    core().setCurrentOutputDevice ("Kelvo Pro Y");
    EXPECT_EQ (core().sendCurrentMapping().getErrorMessage(), "Kelvo Pro Y: device does not exist");

    // A name differing only in case is another port.
    core().setCurrentOutputDevice ("kelvo pro x");
    EXPECT_EQ (core().sendCurrentMapping().getErrorMessage(), "kelvo pro x: device does not exist");

    product->unplug();
    core().setCurrentOutputDevice ("Kelvo Pro X");
    EXPECT_EQ (core().sendCurrentMapping().getErrorMessage(), "Kelvo Pro X: device does not exist");

    tesk::test::TestCore busy { std::make_unique<UnopenablePorts>() };
    busy.core.setCurrentOutputDevice ("Busy Port");
    EXPECT_EQ (busy.core.sendCurrentMapping().getErrorMessage(), "Busy Port: could not open device");
}

TEST_F (SendToSimulatedSurface, UnpluggingDuringTheTransferIsNotSuccess)
{
    core().setCurrentOutputDevice ("Kelvo Pro X");

    // The cable goes right after the 100th message went, wherever the transfer's pacing is.
    int sent = 0;
    core().setSentMessageObserver ([&] (const juce::MidiMessage&)
    {
        if (++sent == 100)
            product->unplug();
    });

    const auto result = core().sendCurrentMapping();
    core().setSentMessageObserver (nullptr);

    EXPECT_EQ (result.getErrorMessage(), "Kelvo Pro X: device was disconnected during transfer");
    EXPECT_FALSE (product->lastMapTransfer().complete) << "the surface took a transfer it never got whole";
}
}
