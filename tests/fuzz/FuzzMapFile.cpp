// A map file loaded as the editor's Load File loads it, then everything that reads a loaded map:
// the transfer sequence for both models, the value names `tesk show` prints and every control's
// record. (The printable picture of what a map shows has a target of its own: picture.)
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzInput.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "model/Names.h"

#include <cstdlib>
#include <set>
#include <unistd.h>

namespace
{
    void expect (bool condition)
    {
        if (! condition)
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static fuzz::Core core;
    const fuzz::Core::ForgetsHistory forgets (core);
    auto& kelvo = *core.instance;

    if (kelvo.openMapData (data, size).failed())
        return 0;

    const auto map = kelvo.getCurrentMap();

    for (const int productId : { 94, 130 })
    {
        const auto sequence = Messages::makeTransferSequence (map, productId);
        expect (sequence.size() >= 34 && sequence.size() <= 262);
        expect (sequence.back().message.getRawData()[0] == 0x9E);
    }

    const int mode = map.getCtMode();
    for (const auto& control : map.getState().getChildWithName (Tags::controls))
    {
        const int kind = CtKind (control.getProperty (Tags::kind).toString());
        const int value = control.getProperty (Tags::value, 0);
        const int code = Defa::getMstyForSel (CtType (control.getProperty (Tags::type).toString()).getType());
        const int item = Defa::selForval2 (mode, kind, value);

        if (item >= 0)
            Defa::getName3 (mode, kind, item, code);
    }

    // The transfer read the record of every control the map has; these are the ones a file left
    // out, and the ids just outside the surface's.
    std::set<int> present;
    for (const auto& control : map.getState().getChildWithName (Tags::controls))
        present.insert (Defa::getCid (control));

    for (int id = 0; id <= 115; ++id)
        if (present.count (id) == 0 || id == 0 || id == 115)
            Defa::recordOf (map, id);

    return 0;
}
