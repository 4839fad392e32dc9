// What a surface sends to the editor's live link: any MIDI message, long System Exclusive
// ones included, against a map of any mode with edited controls. Each message is queued,
// described, matched to its control and kept in the monitor's history under changing filters.
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzInput.h"

#include "core/KelvoProX.h"
#include "core/SurfaceMessages.h"
#include "core/SurfaceTraffic.h"
#include "model/ControlEdit.h"

namespace
{
    juce::MidiMessage nextMessage (fuzz::Input& input)
    {
        // Now and then a System Exclusive message longer than the history keeps whole.
        if (input.byte() % 8 == 0)
        {
            auto body = input.bytes (input.byte() % 48);
            for (size_t i = 0; i < body.getSize(); ++i)
                body[i] = (char) (body[i] & 0x7F);
            return juce::MidiMessage::createSysExMessage (body.getData(), (int) body.getSize());
        }

        return input.message();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);

    static fuzz::Core session;
    auto* core = session.instance.get();

    const int mode = input.byte() % 4;
    core->setControlMode (mode);

    // A few controls edited, as a User Defined map would be (any id, type, channel and value).
    const auto map = core->getCurrentMap();
    for (int edits = input.byte() % 4; edits > 0; --edits)
    {
        const int id = input.byte() % 120;
        const int typeCodes[] { 9, 11, 12, 14 };
        ControlEdit::setMessageType (map.getControlById (id), typeCodes[input.byte() % 4]);
        ControlEdit::setChannel (map.getControlById (id), input.byte() % 16 + 1);
        ControlEdit::setValue (map.getControlById (id), input.byte());
    }

    const SurfaceMessages::ControlIndex index (core->getCurrentMap());
    TrafficQueue queue (8);
    MonitorHistory history (16, 0.0);

    while (! input.empty())
    {
        const auto message = nextMessage (input);
        queue.push (TrafficEntry::from (message, (input.byte() & 1) != 0, (double) input.byte()));

        queue.drain ([&] (const TrafficEntry& entry)
        {
            history.add (entry, "Kelvo Pro X", index.find (entry.toMessage()));
        });

        MonitorFilter filter;
        const auto choice = input.byte();
        filter.direction = (MonitorFilter::Direction) (choice % 3);
        filter.type = (MonitorFilter::Type) (choice / 3 % 6);
        filter.channel = input.byte() % 17;
        filter.kind = (MonitorFilter::ControlKind) (input.byte() % 8);
        history.setFilter (filter);

        for (int i = 0; i < history.getNumShown(); ++i)
            history.format (history.getShown (i));
    }

    // The maps go back to the factory's for the next input.
    for (int m = 0; m < 4; ++m)
    {
        core->setControlMode (m);
        core->resetCurrentMap();
    }

    return 0;
}
