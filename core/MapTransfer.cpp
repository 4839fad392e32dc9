/*
 * Builds the messages that carry a map to the surface and plays them out to the chosen MIDI
 * output. makeTransferSequence filters the map's five control lists and gives each control two
 * carrier notes, its type byte and its value byte; sendCurrentMapping sends those steps in order,
 * pausing after paced ones, and currentWire flattens the same sequence into bytes without sending.
 * Both use the same builder with the same map and product id, so the bytes recorded by a send
 * match what currentWire gives for an unchanged map.
 */
#include "core/KelvoProXImpl.h"
#include "core/Messages.h"
#include "norvik_core/Product.h"

#include "platform/MidiPorts.h"
#include "platform/PreciseSleep.h"

#include <map>

namespace Messages
{
juce::MidiMessage makeStart (int productId, int modeId)
{
    static const juce::uint8 preSend[9] { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x02, 0x7F, 0xF7 };

    juce::uint8 bytes[9];
    std::memcpy (bytes, preSend, sizeof (bytes));
    bytes[0] = 0xF0;
    // The product id is split into two seven-bit data bytes, high part first: 176 gives 1 and 48.
    bytes[3] = (juce::uint8) ((productId >> 7) & 0x7F);
    bytes[4] = (juce::uint8) (productId % 128);
    bytes[6] = CtMode (modeId).getIndex();
    return juce::MidiMessage (bytes, (int) sizeof (bytes), 0.0);
}

juce::MidiMessage makeEnd()
{
    return juce::MidiMessage (0x9E, 0x7F, 0x7F, 0.0);
}

juce::MidiMessage makeCarrier (juce::uint8 byte)
{
    // Each half of the byte fits a MIDI data byte: 0xA7 travels as 9F 0A 07.
    return juce::MidiMessage (0x9F, byte >> 4, byte & 0x0F, 0.0);
}

int sentProductId (int productId)
{
    if (productId == 176 || productId == 177) return 176;
    if (productId == 79 || productId == 89)   return 79;
    return productId;
}

juce::uint8 typeByte (const Defa::ControlRecord& record, int controlId)
{
    const int code = record.typeCode;
    const bool continuousFader = controlIsFader (controlId) || controlIsMasterFader (controlId);

    int typeCode = 0;
    switch (code)
    {
        case 14: typeCode = 1; break;
        case 11: typeCode = continuousFader ? 0 : 2; break;
        case 12: typeCode = continuousFader ? 0 : 3; break;
        default: typeCode = 0; break;
    }

    // Channel and type share one byte: channel 3 with code 12 on a non-fader gives (3 − 1) × 16 +
    // 3 = 35, and the same code on a fader gives 32.
    return (juce::uint8) ((record.channel() - 1) * 16 + typeCode);
}

juce::uint8 valueByte (int controlId, int value)
{
    const auto byte = (juce::uint8) (value & 0xFF);
    // A button value of 5 becomes 0x85, while 126 stays 126; only the low eight bits of any value
    // are kept.
    return (controlIsButton (controlId) && value != 126) ? (juce::uint8) (byte | 0x80) : byte;
}

std::vector<TransferMessage> makeTransferSequence (const CtMap& map, int productId)
{
    const auto mode = map.getCtMode();
    const int modeId = mode;

    juce::Array<juce::ValueTree> lists[5];
    map.getControls (lists[0], lists[1], lists[2], lists[3], lists[4]);

    // Only controls the surface has a slot for, each once: where a file repeats an id, its
    // first occurrence counts, as everywhere else a control is looked up by id.
    std::map<int, juce::ValueTree> firstOccurrence;
    // Ids are taken in document order and emplace keeps the first tree for each, so a later
    // duplicate never replaces it.
    for (const auto& control : map.getState().getChildWithName (Tags::controls))
        firstOccurrence.emplace (Defa::getCid (control), control);

    for (auto& list : lists)
    {
        list.removeIf ([&firstOccurrence] (const juce::ValueTree& control)
        {
            const int id = Defa::getCid (control);
            // Ids the surface has no slot for are dropped; ValueTree comparison is by identity, so
            // a repeated id is dropped even when its properties equal the first one's.
            return mappCid2Ind (id) < 0 || firstOccurrence[id] != control;
        });
    }

    std::vector<TransferMessage> sequence;
    sequence.reserve (262);

    auto addTypes = [&] (const juce::ValueTree* first, const juce::ValueTree* last)
    {
        for (auto* c = first; c != last; ++c)
        {
            const int id = Defa::getCid (*c);
            sequence.push_back ({ makeCarrier (typeByte (Defa::recordOf (mode, id, *c), id)), true });
        }
    };

    auto addValues = [&] (const juce::ValueTree* first, const juce::ValueTree* last)
    {
        for (auto* c = first; c != last; ++c)
            sequence.push_back ({ makeCarrier (valueByte (Defa::getCid (*c), (int) c->getProperty (Tags::value, 0))), true });
    };

    for (juce::uint8 j = 0; j < 32; ++j)
        sequence.push_back ({ juce::MidiMessage (0x9F, j, 0, 0.0), true });

    sequence.push_back ({ makeStart (sentProductId (productId), modeId), false });

    // The last two buttons (the pedals of a complete map) travel after everything else.
    const auto& buttons = lists[0];
    // With fewer than two buttons the tail holds all of them: a single button travels only after
    // the other lists.
    const int tailStart = juce::jmax (0, buttons.size() - 2);
    addTypes (buttons.begin(), buttons.begin() + tailStart);
    addValues (buttons.begin(), buttons.begin() + tailStart);

    // Unlike the leading buttons, lists 1 to 4 send every type byte first and only then every
    // value byte, list by list.
    for (int kind = 1; kind < 5; ++kind)
        addTypes (lists[kind].begin(), lists[kind].end());

    for (int kind = 1; kind < 5; ++kind)
        addValues (lists[kind].begin(), lists[kind].end());

    addTypes (buttons.begin() + tailStart, buttons.end());
    addValues (buttons.begin() + tailStart, buttons.end());

    sequence.push_back ({ makeEnd(), false });
    return sequence;
}
std::vector<juce::MidiMessage> powerOnTransfer()
{
    std::vector<juce::MidiMessage> messages;
    for (const auto& step : makeTransferSequence (CtMap (CtMode (CtMode::mackie)), norvik::Product::KelvoProX))
        messages.push_back (step.message);

    return messages;
}
} // namespace Messages

void sendMidiBuffer (tesk::MidiOutputPort& output, const juce::MidiBuffer& buffer)
{
    output.sendBlockOfMessagesNow (buffer);
}

//==============================================================================
juce::Result KelvoProX::Impl::sendCurrentMapping()
{
    const CtMap map (currentMapTree);
    // The chosen output is looked up by name among the current outputs on each send, so a vanished
    // port fails before anything is sent.
    const auto outputDeviceName = surfaceState.getChosenOutput();

    if (outputDeviceName.isEmpty())
        return juce::Result::fail ("No device selected");

    const int index = ports.getOutputNames().indexOf (outputDeviceName);

    if (index < 0)
        return juce::Result::fail (outputDeviceName + ": device does not exist");

    auto output = ports.openOutput (index);

    if (output == nullptr)
        return juce::Result::fail (outputDeviceName + ": could not open device");

    juce::MidiBuffer buffer;
    std::vector<juce::uint8> sent;

    for (const auto& step : Messages::makeTransferSequence (map, productId))
    {
        sent.insert (sent.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());

        if (step.paced)
        {
            // A paced step goes alone through a one-event buffer, which is cleared so the next
            // paced step does not send it again.
            buffer.addEvent (step.message, 0);
            sendMidiBuffer (*output, buffer);
            buffer.clear();
        }
        else
        {
            output->sendMessageNow (step.message);
        }

        if (sentMessageObserver)
            sentMessageObserver (step.message);

        if (step.paced)
            tesk::sleepPrecisely (Messages::pauseMs);
    }

    output.reset();

    // Sending reports nothing, so a device unplugged mid-way would otherwise look like success.
    if (! ports.getOutputNames().contains (outputDeviceName))
        return juce::Result::fail (outputDeviceName + ": device was disconnected during transfer");

    // mapSent is reached only when the device is still listed after the transfer; each failing
    // return skips it.
    surfaceState.mapSent (outputDeviceName, std::move (sent));
    return juce::Result::ok();
}

// Nothing is opened or sent here: the same steps as a transfer are flattened into bytes.
std::vector<juce::uint8> KelvoProX::Impl::currentWire() const
{
    std::vector<juce::uint8> bytes;

    for (const auto& step : Messages::makeTransferSequence (CtMap (currentMapTree), productId))
        bytes.insert (bytes.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());

    return bytes;
}
