// A map file loaded as the editor's Load File loads it, then everything that reads a loaded map:
// the transfer sequence for both models, the value names `tesk show` prints, every control's record,
// and the printable picture, whose SVG must stay well-formed whatever the map and its name hold.
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzInput.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "model/Names.h"
#include "picture/MapPicture.h"

#include <cstdlib>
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

    for (int id = 0; id <= 115; ++id)
        Defa::recordOf (map, id);

    // The name a picture carries comes from a file's name, which may hold anything: here the
    // input's first bytes, each as a character.
    juce::String name;
    for (size_t i = 0; i < std::min<size_t> (size, 40); ++i)
        name << juce::String::charToString ((juce::juce_wchar) data[i]);
    // The X's picture: the XS's is a part of it.
    const auto svg = Picture::toSvg (MapPicture::layOut (MapPicture::describe (map, false, name)), 1);
    expect (juce::XmlDocument::parse (svg) != nullptr);

    return 0;
}
