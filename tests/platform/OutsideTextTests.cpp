// Outside text: the UTF-8 check that guards every conversion to a string, bounded reads of
// files and C strings, and the start-up check of arguments and environment.
#include <gtest/gtest.h>

#include "platform/OutsideText.h"
#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/stat.h>
#endif

namespace
{
using tesk::OutsideText::isValidUtf8;

// Builds a byte block from integers, one byte per value, so the cases can spell out exact byte
// sequences, including ones that are not valid UTF-8. Only values from 0 to 255 keep their
// meaning.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);  // the low byte, on this little-endian machine
    return block;
}

TEST (OutsideText, Utf8)
{
    // One UTF-8 case: a label for the trace, the raw bytes, and whether they must be accepted.
    struct Case
    {
        const char* what;
        juce::MemoryBlock text;
        bool valid;
    };

    const Case cases[] {
        { "empty", {}, true },
        { "ASCII", bytes ({ 'K', 'e', 'l', 'v', 'o' }), true },
        { "two bytes", bytes ({ 0xC3, 0xA9 }), true },
        { "three bytes", bytes ({ 0xE2, 0x82, 0xAC }), true },
        { "four bytes", bytes ({ 0xF0, 0x9F, 0x8E, 0xB9 }), true },
        { "highest code point", bytes ({ 0xF4, 0x8F, 0xBF, 0xBF }), true },
        { "NUL", bytes ({ 0x00 }), true },
        { "overlong NUL", bytes ({ 0xC0, 0x80 }), false },
        { "overlong slash", bytes ({ 0xC1, 0xAF }), false },
        { "overlong three bytes", bytes ({ 0xE0, 0x80, 0xAF }), false },
        { "overlong four bytes", bytes ({ 0xF0, 0x80, 0x80, 0xAF }), false },
        { "surrogate", bytes ({ 0xED, 0xA0, 0x80 }), false },
        { "above U+10FFFF", bytes ({ 0xF4, 0x90, 0x80, 0x80 }), false },
        { "F5 lead", bytes ({ 0xF5, 0x80, 0x80, 0x80 }), false },
        { "lone continuation", bytes ({ 0x80 }), false },
        { "cut off at the end", bytes ({ 'a', 0xE2, 0x82 }), false },
        { "ASCII in a continuation", bytes ({ 0xE2, 0x41, 0x41 }), false },
        { "Latin-1", bytes ({ 'c', 'a', 'f', 0xE9 }), false },
    };

    // Each case goes through both the raw check and the conversion, so the two must agree:
    // fromUtf8 gives a value exactly when isValidUtf8 accepts the bytes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isValidUtf8 (c.text.getData(), c.text.getSize()), c.valid);
        EXPECT_EQ (tesk::OutsideText::fromUtf8 (c.text).has_value(), c.valid);
    }

    // An accepted conversion keeps the text: the two-byte é must come out as the same string JUCE
    // builds from those bytes.
    EXPECT_EQ (*tesk::OutsideText::fromUtf8 (bytes ({ 'c', 'a', 'f', 0xC3, 0xA9 })), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}

TEST (OutsideText, CStringsAreReadWithABound)
{
    // The bound counts characters without the terminator. A three-character string passes a bound
    // of 3, a four-character one is refused, and so is a null pointer.
    EXPECT_EQ (tesk::OutsideText::fromCString ("abc", 3), juce::String ("abc"));
    EXPECT_FALSE (tesk::OutsideText::fromCString ("abcd", 3).has_value());
    EXPECT_FALSE (tesk::OutsideText::fromCString (nullptr, 3).has_value());
    // Text that fits within the bound is still refused when it is not valid UTF-8.
    EXPECT_FALSE (tesk::OutsideText::fromCString ("\xC0\x80" "AAAA", 100).has_value());
}

TEST (OutsideText, FilesAreReadWithABound)
{
    const auto folder = tesk::test::freshFolder ("outside-text");
    const auto file = folder.getChildFile ("ten.bin");
    file.replaceWithText ("0123456789");

   #if ! JUCE_WINDOWS
    // Nothing ever writes to this pipe: a reader that waits for a writer waits for ever.
    const auto pipe = folder.getChildFile ("pipe.tesk");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
   #endif

    // One read: the file and the byte limit, then what readFile must report. That is whether it
    // opened, whether it was over the limit, how many bytes came back, and the reason it is not a
    // regular file (empty when it is one).
    struct Case
    {
        juce::File file;
        size_t limit;
        bool opened, tooLarge;
        size_t size;
        const char* notAFile;
    };

    // A limit equal to the file's size is within bounds, and one byte less is reported as too
    // large. A missing file is simply not opened, while a folder, a device and a pipe are refused
    // with a reason. /dev/zero never ends, so it must be recognised as a device rather than read
    // up to the limit.
    for (const auto& c : { Case { file, 10, true, false, 10, "" }, Case { file, 9, true, true, 10, "" },
                           Case { file, 100, true, false, 10, "" }, Case { folder.getChildFile ("absent"), 10, false, false, 0, "" },
                           Case { folder, 10, false, false, 0, "it is a folder" },
                          #if ! JUCE_WINDOWS
                           Case { juce::File ("/dev/zero"), 70000, false, false, 0, "it is a device" },
                           Case { pipe, 10, false, false, 0, "it is a named pipe" },
                          #endif
                         })
    {
        SCOPED_TRACE (c.file.getFullPathName() + " limit " + juce::String ((int) c.limit));
        // Every read, including the device and the pipe with no writer, must return within a
        // second.
        const auto started = juce::Time::getMillisecondCounter();
        const auto contents = tesk::OutsideText::readFile (c.file, c.limit);
        EXPECT_EQ (contents.opened, c.opened);
        EXPECT_EQ (contents.tooLarge, c.tooLarge);
        EXPECT_EQ (contents.bytes.getSize(), c.size);
        EXPECT_EQ (contents.notAFile, juce::String (c.notAFile));
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    }
}

TEST (OutsideText, WholeNumbersAreWholeAndInRange)
{
    struct Case
    {
        const char* text;
        int low, high;
        std::optional<int> value;
    };

    // Surrounding spaces and leading zeros are accepted. Inner spaces, a plus sign, decimals,
    // exponents and trailing letters are not. The range is inclusive at both ends. The two huge
    // values would fall in range only if the parse wrapped, so they must be refused. The lowest
    // int is accepted and one past the highest is not.
    const Case cases[] {
        { "94", 1, 1999, 94 },
        { " 94 ", 1, 1999, 94 },
        { "0094", 1, 1999, 94 },
        { "1999", 1, 1999, 1999 },
        { "2000", 1, 1999, std::nullopt },
        { "0", 1, 1999, std::nullopt },
        { "-", 1, 1999, std::nullopt },
        { "", 1, 1999, std::nullopt },
        { "94x", 1, 1999, std::nullopt },
        { "9 4", 1, 1999, std::nullopt },
        { "+94", 1, 1999, std::nullopt },
        { "94.0", 1, 1999, std::nullopt },
        { "1e2", 0, 1000, std::nullopt },
        { "4294967390", 1, 1999, std::nullopt },             // 94 more than 2^32
        { "18446744073709551710", 1, 1999, std::nullopt },   // 94 more than 2^64
        { "00000000000000000000094", 1, 1999, 94 },
        { "-5", -10, 10, -5 },
        { "-5", 0, 10, std::nullopt },
        { "-2147483648", std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::min() },
        { "2147483648", 0, std::numeric_limits<int>::max(), std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        EXPECT_EQ (tesk::OutsideText::wholeNumber (c.text, c.low, c.high), c.value);
    }
}

/** Sets an environment variable for the length of a scope. */
#if JUCE_WINDOWS
// Windows holds the environment as UTF-16: text that is not UTF-8 here becomes what Windows can
// hold that is not text either, an unpaired surrogate.
struct ScopedVariable
{
    // Saves the current value first, in a buffer of 32768 wide characters, the largest an
    // environment variable can hold. A zero length leaves previous empty, so the variable is later
    // restored as unset.
    ScopedVariable (const char* n, const char* value) : name (juce::String (n).toWideCharPointer())
    {
        std::wstring old (32768, L'\0');
        if (const auto length = GetEnvironmentVariableW (name.c_str(), old.data(), (DWORD) old.size()); length > 0)
            previous = old.substr (0, length);

        // The bound strlen + 1 always covers the whole string, so only invalid UTF-8 makes the
        // conversion fail. In that case an unpaired surrogate between two letters is set instead.
        const auto text = tesk::OutsideText::fromCString (value, std::strlen (value) + 1);
        const std::wstring wide = text.has_value() ? std::wstring (text->toWideCharPointer()) : std::wstring (L"x\xD800y");
        SetEnvironmentVariableW (name.c_str(), wide.c_str());
    }

    // Passing nullptr removes the variable, so a variable that was unset before the scope is unset
    // again after it.
    ~ScopedVariable() { SetEnvironmentVariableW (name.c_str(), previous.has_value() ? previous->c_str() : nullptr); }

    std::wstring name;
    std::optional<std::wstring> previous;
};
#else
struct ScopedVariable
{
    // The name pointer is kept, not copied, so it must outlive the object. The old value is copied
    // into a std::string at once because setenv may invalidate the pointer getenv returned.
    ScopedVariable (const char* n, const char* value) : name (n)
    {
        if (const char* old = std::getenv (n))
            previous = old;
        ::setenv (n, value, 1);
    }

    // Restores the previous value, or removes the variable when there was none.
    ~ScopedVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};
#endif

TEST (OutsideText, ArgumentsAndEnvironmentAreCheckedAtStart)
{
    // One character past longestProcessString and made only of 'a', so its length alone makes it
    // fail. The complaint is the same as for bad UTF-8.
    const std::string longArgument (tesk::OutsideText::longestProcessString + 1, 'a');
    // An overlong encoding at the front, followed by 100000 plain letters.
    const std::string overlong = std::string ("\xC0\x80") + std::string (100000, 'A');

    // One start-up case: argv as main would receive it, at most one environment variable set for
    // the case, and a text the error message must contain.
    struct Case
    {
        const char* what;
        std::vector<const char*> argv;
        const char* variable;
        const char* value;
        const char* complaint;  // nullptr: accepted
    };

    // Argument numbers count from argv[0], the program name, so the third entry is "Argument 2".
    // HOME and TESK_ variables are checked, including a TESK_ name nothing lists. A variable
    // outside these is ignored even when its value is not UTF-8.
    const Case cases[] {
        { "plain", { "tesk", "identify", "Kelvo Pro X" }, nullptr, nullptr, nullptr },
        { "UTF-8 argument", { "tesk", "show", "caf\xc3\xa9.tesk" }, nullptr, nullptr, nullptr },
        { "overlong argument", { "tesk", "identify", overlong.c_str() }, nullptr, nullptr, "Argument 2 is not valid UTF-8" },
        { "argument too long", { "tesk", longArgument.c_str() }, nullptr, nullptr, "Argument 1 is not valid UTF-8" },
        { "home", { "tesk" }, "HOME", "/home/\xff", "The environment variable HOME" },
        { "a setting", { "tesk" }, "TESK_FIRMWARE_SERVER", "https://\xC0\x80", "The environment variable TESK_FIRMWARE_SERVER" },
        { "a setting of any name", { "tesk" }, "TESK_SOMETHING_NEW", "\xED\xA0\x80", "TESK_SOMETHING_NEW" },
        { "a variable nobody reads", { "tesk" }, "UNRELATED_LEGACY", "\xE9t\xE9", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The variable is held in an optional, so it is set only for cases that name one. It is
        // restored at the end of each loop pass, before the next case.
        std::optional<ScopedVariable> variable;
        if (c.variable != nullptr)
            variable.emplace (c.variable, c.value);

        const auto result = tesk::OutsideText::checkProcessInput ((int) c.argv.size(), c.argv.data());

        if (c.complaint == nullptr)
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        else
            EXPECT_TRUE (result.getErrorMessage().contains (c.complaint)) << result.getErrorMessage();
    }

    // A setting that is not text is read as unset.
    const ScopedVariable invalid ("TESK_MIDI", "\xC0\x80");
    // The invalid value stays set until the test ends, when the destructor of invalid restores
    // TESK_MIDI.
    EXPECT_EQ (tesk::OutsideText::environmentVariable ("TESK_MIDI", "fallback"), "fallback");
}
}
