#include "cli/TerminalText.h"

namespace tesk::cli
{
namespace
{
    // C0 characters (below 0x20), DEL (0x7F) and the C1 range 0x80 to 0x9F.
    bool isControl (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

    bool reorders (juce::juce_wchar c)
    {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

juce::String terminalText (const juce::String& text)
{
    // Nearly every text has nothing to escape: it goes out as it is, not copied a character at a time.
    if (! drivesTheTerminal (text))
        return text;

    juce::String escaped;
    escaped.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isControl (c))
            escaped << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else if (reorders (c))
            escaped << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        else
            escaped += c;
    }

    return escaped;
}

bool drivesTheTerminal (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isControl (c) || reorders (c))
            return true;

    return false;
}
}
