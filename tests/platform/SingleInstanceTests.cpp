// The single instance's hand-over message: arguments travel one by one, exactly.
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"

namespace
{
TEST (SingleInstance, ArgumentsTravelExactly)
{
    // The arguments mix quotes, an empty string, a line break, a tab, a double blank, a leading
    // dash and non-ASCII UTF-8, so any scheme that loses a boundary between arguments or changes a
    // byte fails the round trip.
    const juce::StringArray arguments {
        "/home/me/a\" b.tesk", "/home/me/a", "it's", "two  blanks", "line\nbreak", "\"quoted\"", "",
        juce::String::fromUTF8 ("Kl\xc3\xa4nge.tesk"), "-x", "tab\there",
    };

    EXPECT_EQ (tesk::SingleInstance::decode (tesk::SingleInstance::encode (arguments)), arguments);
    // An empty list must come back as an empty list, not as a list holding one empty argument.
    EXPECT_EQ (tesk::SingleInstance::decode (tesk::SingleInstance::encode ({})), juce::StringArray());
}

TEST (SingleInstance, WhatDidNotArriveWholeIsDropped)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock message;
        juce::StringArray arguments;
    };

    // From these cases, the message is read as NUL-ended pieces: a last piece without its NUL is
    // dropped, so "one\0tw" gives only "one", and a piece that is not valid UTF-8 is skipped while
    // its neighbours are kept.
    const Case cases[] {
        { "cut off in the second argument", juce::MemoryBlock ("one\0tw", 6), { "one" } },
        { "no end at all", juce::MemoryBlock ("GET / HTTP/1.0\r\n", 16), {} },
        { "not UTF-8 in the middle", juce::MemoryBlock ("a\0\xc0\x80\0b\0", 7), { "a", "b" } },
        { "nothing", juce::MemoryBlock(), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (tesk::SingleInstance::decode (c.message), c.arguments);
    }
}
}
