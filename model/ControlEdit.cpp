#include "model/ControlEdit.h"

#include <cstring>

namespace ControlEdit
{
namespace
{
    /** The table an edit of this mode writes, or none: the HUI table is never edited. */
    juce::uint8* editableRecord (int modeId, int controlId)
    {
        return modeId == CtMode::proTools ? nullptr : Defa::workingRecord (modeId, controlId);
    }
}

void writeRecord (juce::uint8* record, int typeCode, int channel, int value)
{
    // Unsigned, so that no number a file can hold overflows on the way to a byte.
    record[0] = (juce::uint8) ((unsigned) typeCode & 0xFFu);
    record[1] = (juce::uint8) (((unsigned) typeCode * 16u | ((unsigned) channel - 1u)) & 0xFFu);
    record[2] = (juce::uint8) ((unsigned) value & 0xFFu);
}

Tables Tables::current()
{
    Tables t;
    for (int mode = 0; mode < 4; ++mode)
        std::memcpy (t.tables[mode], *Defa::arrForMoid[mode], sizeof (Defa::WorkingTable));
    return t;
}

void Tables::apply() const
{
    for (int mode = 0; mode < 4; ++mode)
        std::memcpy (*Defa::arrForMoid[mode], tables[mode], sizeof (Defa::WorkingTable));
}

bool Tables::operator== (const Tables& other) const
{
    return std::memcmp (tables, other.tables, sizeof (tables)) == 0;
}

namespace
{
    /** The tables' side of an undoable change: the whole four tables before and after. */
    class TablesAction final : public juce::UndoableAction
    {
    public:
        TablesAction (const Tables& b, const Tables& a) : before (b), after (a) {}

        bool perform() override
        {
            after.apply();
            return true;
        }

        bool undo() override
        {
            before.apply();
            return true;
        }

        int getSizeInUnits() override { return (int) sizeof (Tables) / 64; }

    private:
        const Tables before, after;
    };
}

void recordTableChange (juce::UndoManager* undo, const Tables& before)
{
    const auto after = Tables::current();

    if (undo != nullptr && ! (after == before))
        undo->perform (new TablesAction (before, after));
}

void setValue (int modeId, int controlId, juce::ValueTree control, int value, juce::UndoManager* undo)
{
    const auto before = Tables::current();

    if (auto* record = Defa::workingRecord (modeId, controlId))
        record[2] = (juce::uint8) ((unsigned) value & 0xFFu);

    control.setProperty (Tags::value, value, undo);
    recordTableChange (undo, before);
}

void setMessageType (int modeId, int controlId, juce::ValueTree control, int typeCode, juce::UndoManager* undo)
{
    const auto before = Tables::current();

    if (auto* record = editableRecord (modeId, controlId))
        writeRecord (record, typeCode, (record[1] & 0x0F) + 1, record[2]);

    control.setProperty (Tags::type, typeTextFor (typeCode), undo);
    recordTableChange (undo, before);
}

void setChannel (int modeId, int controlId, juce::ValueTree control, int channel, juce::UndoManager* undo)
{
    const auto before = Tables::current();

    if (auto* record = editableRecord (modeId, controlId))
        record[1] = (juce::uint8) ((record[1] & 0xF0) | (((unsigned) channel - 1u) & 0x0Fu));

    control.setProperty (Tags::chan, channel, undo);
    recordTableChange (undo, before);
}

juce::String typeTextFor (int typeCode)
{
    return CtType::slugForType (ty2sel (typeCode));
}

int typeCodeOf (const juce::ValueTree& control)
{
    const auto type = control.getProperty (Tags::type).toString();

    if (type.isEmpty() && control.hasProperty (Tags::type))
        return 12;

    return Defa::getMstyForSel (CtType (type).getType());
}

void writeTableFromMap (const CtMap& map, Defa::WorkingTable& table)
{
    for (int id = 1; id <= numControls; ++id)
    {
        const auto control = map.getControlById (id);
        writeRecord (table[cid2aid (id)], typeCodeOf (control), control.getProperty (Tags::chan, 1),
                     control.getProperty (Tags::value, 0));
    }
}
}
