#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace tesk
{

/** Text from outside the program (arguments, environment variables, files, peers) is checked
    here before it becomes a juce::String. The framework's UTF-8 reader trusts its input: an
    overlong or truncated sequence makes it size its buffer for one string and copy another,
    writing past the end. */
namespace OutsideText
{
    /** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
        off at the end. NUL bytes are valid characters here; callers that must refuse them do. */
    bool isValidUtf8 (const void* data, size_t numBytes);

    /** The text, or nothing when the bytes are not valid UTF-8. */
    std::optional<juce::String> fromUtf8 (const void* data, size_t numBytes);
    std::optional<juce::String> fromUtf8 (const juce::MemoryBlock& bytes);

    /** A NUL-terminated C string read with a bound: nothing when it is longer than maxBytes or
        not valid UTF-8. */
    std::optional<juce::String> fromCString (const char* text, size_t maxBytes);

    /** An environment variable: `fallback` when it is unset or not valid UTF-8. */
    juce::String environmentVariable (const char* name, const juce::String& fallback = {});

    /** A file read with a bound: at most maxBytes + 1 bytes, so that a file that is too large
        is recognised without reading it whole. Only a regular file is read: a folder, a device,
        a named pipe or a socket is refused without waiting for it (a pipe would wait for a
        writer for ever, a device might never end). */
    struct FileContents
    {
        bool opened = false;
        bool tooLarge = false;   // more than maxBytes; `bytes` then holds maxBytes + 1 of them
        juce::String notAFile;   // why the path was not read as a file ("it is a named pipe"), when it was not
        juce::MemoryBlock bytes;
    };

    FileContents readFile (const juce::File& file, size_t maxBytes);

    /** A whole number written in decimal digits (a leading "-" for a negative one, surrounding
        blanks ignored) that lies within low to high; nothing for any other text, for a number
        out of range, and for one too long for any int, which is never wrapped around. */
    std::optional<int> wholeNumber (const juce::String& text, int low, int high);

    /** Longest argument or environment value accepted (the system allows 128 kB per string). */
    inline constexpr size_t longestProcessString = 128 * 1024;

    /** The program's arguments as the system holds them, in UTF-8 and not yet checked: `argv`
        itself where arguments are bytes; on Windows the wide command line, since `argv` there
        is in the ANSI code page, which cannot hold every file name. */
    std::vector<std::string> processArguments (int argc, const char* const* argv);

    /** Checks the command line and the environment variables that this program and its
        framework read as text. The failure names the argument or variable and says what to do. */
    juce::Result checkProcessInput (int argc, const char* const* argv);
}

} // namespace tesk
