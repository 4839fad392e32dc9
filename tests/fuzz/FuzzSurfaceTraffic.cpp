// What a surface sends to the editor's live link: any MIDI message, long System Exclusive
// ones included, against a map of any mode with edited controls. Each message is queued,
// described, matched to its control and kept in the monitor's history under changing filters.
#include "tests/fuzz/FuzzInput.h"

#include "core/SurfaceMessages.h"
#include "core/SurfaceTraffic.h"
#include "model/ControlEdit.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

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

    // The factory map of each offered mode, made once; what an input edits is put back after it.
    static const std::array<CtMap, 4> maps { CtMap (CtMode (0)), CtMap (CtMode (1)), CtMap (CtMode (2)), CtMap (CtMode (3)) };
    const auto mode = (size_t) (input.byte() % 4);
    const auto& map = maps[mode];
    std::vector<std::pair<juce::ValueTree, juce::ValueTree>> edited;   // a control, and it before

    // A few controls edited, as a User Defined map would be (any id, type, channel and value).
    for (int edits = input.byte() % 4; edits > 0; --edits)
    {
        const int id = input.byte() % 120;
        const auto control = map.getControlById (id);
        if (control.isValid())
            edited.emplace_back (control, control.createCopy());

        const int typeCodes[] { 9, 11, 12, 14 };
        ControlEdit::setMessageType (control, typeCodes[input.byte() % 4]);
        ControlEdit::setChannel (control, input.byte() % 16 + 1);
        ControlEdit::setValue (control, input.byte());
    }

    // A factory map's index is the same on every input; an edited map's is made for it.
    static const std::array<SurfaceMessages::ControlIndex, 4> factoryIndexes {
        SurfaceMessages::ControlIndex (maps[0]), SurfaceMessages::ControlIndex (maps[1]),
        SurfaceMessages::ControlIndex (maps[2]), SurfaceMessages::ControlIndex (maps[3])
    };
    std::optional<SurfaceMessages::ControlIndex> editedIndex;
    if (! edited.empty())
        editedIndex.emplace (map);
    const auto& index = editedIndex ? *editedIndex : factoryIndexes[mode];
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

    // Last edited first, as a control may have been edited twice.
    for (auto e = edited.rbegin(); e != edited.rend(); ++e)
        e->first.copyPropertiesFrom (e->second, nullptr);

    return 0;
}
