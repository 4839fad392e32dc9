/*
 * Checks and converts text that reaches the program from outside before it becomes a juce::String.
 * isValidUtf8 is the strict check that fromUtf8, and through it fromCString, rely on. On Windows,
 * every wide system string passes through utf8FromWide, so the check sees UTF-8 as the system
 * holds it. readFile reads at most one byte past a limit, and only from a regular file.
 * checkProcessInput checks each argument after the program name, a fixed list of variables and
 * every TESK_ variable, and stops at the first failure.
 */
#include "platform/OutsideText.h"

#include <cstdlib>
#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shellapi.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
// The process's environment array, walked by teskEnvironmentEntries.
extern char** environ;
#endif

namespace tesk::OutsideText
{
namespace
{
   #if JUCE_WINDOWS
    /** Windows keeps arguments and the environment as UTF-16, and hands C programs a lossy
        copy in the ANSI code page. Converted strictly here: an unpaired surrogate gives bytes
        that the UTF-8 checks refuse, so that it is reported rather than replaced. */
    std::string utf8FromWide (const wchar_t* text, int length)
    {
        // An empty input returns empty text at once, since WideCharToMultiByte fails on a length
        // of zero.
        if (length == 0)
            return {};

        // The first call only measures the result. With WC_ERR_INVALID_CHARS it fails on an
        // unpaired surrogate, and the single 0xFF byte returned then is one that isValidUtf8
        // refuses as a lead byte.
        const int size = WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
        if (size <= 0)
            return "\xFF";

        std::string bytes ((size_t) size, '\0');
        WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, text, length, bytes.data(), size, nullptr, nullptr);
        return bytes;
    }
   #endif

    /** An environment variable's bytes, as the system holds them in UTF-8. */
    std::optional<std::string> environmentBytes (const char* name)
    {
       #if JUCE_WINDOWS
        const auto wideName = juce::String (name).toWideCharPointer();
        // With no buffer, the call returns the size needed including the terminator, or zero when
        // the variable is unset.
        const DWORD size = GetEnvironmentVariableW (wideName, nullptr, 0);
        if (size == 0)
            return std::nullopt;

        std::wstring value ((size_t) size, L'\0');
        const DWORD length = GetEnvironmentVariableW (wideName, value.data(), size);
        // A second result of zero, or one that no longer fits the buffer, gives an empty value
        // rather than an unset one.
        if (length == 0 || length >= size)
            return std::string();

        return utf8FromWide (value.data(), (int) length);
       #else
        // The bytes are copied as they are; checking them is left to the callers.
        if (const auto* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
       #endif
    }

    /** The "NAME=value" entries of the environment whose names start with TESK_. */
    std::vector<std::string> teskEnvironmentEntries()
    {
        std::vector<std::string> entries;

       #if JUCE_WINDOWS
        if (auto* block = GetEnvironmentStringsW())
        {
            // The block is a run of NUL-terminated entries that ends with an empty one; each step
            // skips one entry and its terminator.
            for (auto* entry = block; *entry != 0; entry += std::wcslen (entry) + 1)
            {
                if (std::wcsncmp (entry, L"TESK_", 5) != 0)
                    continue;

                // Name and value apart, so that a value that is not text still shows whose it is.
                const auto* equals = std::wcschr (entry, L'=');
                if (equals == nullptr)
                    continue;

                // Converting the two parts separately means an invalid value turns only the part
                // after '=' into the refused byte, leaving the name readable.
                entries.push_back (utf8FromWide (entry, (int) (equals - entry)) + "="
                                   + utf8FromWide (equals + 1, (int) std::wcslen (equals + 1)));
            }

            FreeEnvironmentStringsW (block);
        }
       #else
        for (auto** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
            if (std::strncmp (*entry, "TESK_", 5) == 0)
                entries.emplace_back (*entry);
       #endif

        return entries;
    }

    // Read as text by the framework (paths, user name, proxy, fonts, display) or by the programs.
    constexpr const char* variablesReadAsText[] {
        "HOME", "TMPDIR", "USER", "DISPLAY", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
        "http_proxy", "JUCE_FONT_PATH",
    };

    juce::String describeArgument (int index)
    {
        return "Argument " + juce::String (index);
    }
}

bool isValidUtf8 (const void* data, size_t numBytes)
{
    const auto* p = static_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;

    // An empty range is valid. For example, E2 82 AC passes, while E0 80 80 fails because after E0
    // the second byte must be A0 or above, and ED A0 80 fails because after ED it may be at most
    // 9F.
    while (p < end)
    {
        const unsigned char lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte

        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            if (lead == 0xE0) low = 0xA0;        // overlong below U+0800
            else if (lead == 0xED) high = 0x9F;  // surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            if (lead == 0xF0) low = 0x90;        // overlong below U+10000
            else if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        }
        else
        {
            return false;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
        }

        // Checked before any continuation byte is read, so a sequence cut off at the end is
        // refused without reading past end.
        if (end - p < length)
            return false;

        // Only the second byte has a narrowed range. The adjusted bounds for E0, ED, F0 and F4 are
        // what exclude overlong forms, surrogates and values above U+10FFFF.
        if (p[1] < low || p[1] > high)
            return false;

        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;

        p += length;
    }

    return true;
}

std::optional<juce::String> fromUtf8 (const void* data, size_t numBytes)
{
    // Zero bytes give an empty string before data is examined, so a null pointer with no length is
    // accepted.
    if (numBytes == 0)
        return juce::String();

    // A size above the int maximum cannot be passed as fromUTF8's int length, so it is refused.
    if (data == nullptr || numBytes > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8 (data, numBytes))
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) numBytes);
}

std::optional<juce::String> fromUtf8 (const juce::MemoryBlock& bytes)
{
    return fromUtf8 (bytes.getData(), bytes.getSize());
}

std::optional<juce::String> fromCString (const char* text, size_t maxBytes)
{
    if (text == nullptr)
        return std::nullopt;

    // Searches maxBytes + 1 bytes so that a string of exactly maxBytes is accepted. For example,
    // with maxBytes 3, the NUL after "abc" is found at offset 3.
    const auto* terminator = static_cast<const char*> (std::memchr (text, 0, maxBytes + 1));
    if (terminator == nullptr)
        return std::nullopt;

    return fromUtf8 (text, (size_t) (terminator - text));
}

FileContents readFile (const juce::File& file, size_t maxBytes)
{
    FileContents contents;

   #if JUCE_WINDOWS
    // On Windows only a folder is told apart; every other kind of path is left to FileInputStream.
    if (file.isDirectory())
    {
        contents.notAFile = "it is a folder";
        return contents;
    }

    juce::FileInputStream stream (file);
    // A failure to open leaves opened false and notAFile empty.
    if (! stream.openedOk())
        return contents;

    const auto readSome = [&stream] (void* buffer, size_t count) { return (long) stream.read (buffer, (int) count); };
   #else
    // Opened without waiting, so that a named pipe is seen for what it is rather than waited on.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return contents;

    // Closes the descriptor on every return below.
    struct Closer
    {
        ~Closer() { ::close (fd); }
        int fd;
    } closer { fd };

    struct stat info {};
    if (::fstat (fd, &info) != 0)
        return contents;

    // fstat on the open descriptor describes the object that will be read, not whatever the path
    // names afterwards.
    if (! S_ISREG (info.st_mode))
    {
        contents.notAFile = S_ISDIR (info.st_mode) ? "it is a folder"
                          : S_ISFIFO (info.st_mode) ? "it is a named pipe"
                          : S_ISSOCK (info.st_mode) ? "it is a socket"
                          : S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode) ? "it is a device"
                                                                             : "it is not a regular file";
        return contents;
    }

    // Retries a read interrupted by a signal; any other error returns -1.
    const auto readSome = [fd] (void* buffer, size_t count)
    {
        for (;;)
        {
            const auto got = ::read (fd, buffer, count);
            if (got >= 0 || errno != EINTR)
                return (long) got;
        }
    };
   #endif

    // opened becomes true only after the refusals above.
    contents.opened = true;

    // In chunks rather than by the announced size, which may change while it is read.
    constexpr size_t chunk = 64 * 1024;
    // One byte beyond the limit is asked for so that a file that is too large can be told apart
    // from one of exactly maxBytes.
    const size_t wanted = maxBytes + 1;

    while (contents.bytes.getSize() < wanted)
    {
        const auto before = contents.bytes.getSize();
        const auto toRead = std::min (chunk, wanted - before);
        // The block is grown before each read and cut back to what arrived, with a negative result
        // counted as zero.
        contents.bytes.setSize (before + toRead);
        const auto got = readSome (static_cast<char*> (contents.bytes.getData()) + before, toRead);
        contents.bytes.setSize (before + (size_t) juce::jmax (0L, got));

        // A result of zero is end of file and a negative one is an error; in both cases the bytes
        // read so far are kept.
        if (got <= 0)
            break;
    }

    // For example, with maxBytes 10, a file of 11 bytes or more stops after 11 and is tooLarge. A
    // 10-byte file reads 10, and then a zero read ends the loop.
    contents.tooLarge = contents.bytes.getSize() > maxBytes;
    return contents;
}

std::optional<int> wholeNumber (const juce::String& text, int low, int high)
{
    const auto trimmed = text.trim();
    const bool negative = trimmed.startsWithChar ('-');
    const auto digits = (negative ? trimmed.substring (1) : trimmed);

    // A lone "-", "+5", "1.0" and an empty text are refused; "  -007 " gives -7.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    // Ten significant digits at most, so that the value cannot wrap even as a 64-bit number.
    const auto significant = digits.trimCharactersAtStart ("0");
    // Leading zeros do not count, so "0000000042" passes. An all-zero text leaves significant
    // empty, whose value is 0.
    if (significant.length() > 10)
        return std::nullopt;

    // Ten digits stay below 10^10, so the product fits in 64 bits, and the range check runs before
    // the narrowing to int.
    const auto value = (negative ? -1 : 1) * significant.getLargeIntValue();
    if (value < low || value > high)
        return std::nullopt;

    return (int) value;
}

juce::String environmentVariable (const char* name, const juce::String& fallback)
{
    // An unset variable, one that is not valid UTF-8 and one longer than longestProcessString all
    // give fallback.
    if (const auto bytes = environmentBytes (name))
        if (const auto value = fromCString (bytes->c_str(), longestProcessString))
            return *value;

    return fallback;
}

std::vector<std::string> processArguments (int argc, const char* const* argv)
{
    std::vector<std::string> arguments;

   #if JUCE_WINDOWS
    juce::ignoreUnused (argc, argv);
    int count = 0;

    // argc and argv are not used here; the wide command line is split again instead. If splitting
    // fails, the list is empty.
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 0; i < count; ++i)
            arguments.push_back (utf8FromWide (wide[i], (int) std::wcslen (wide[i])));

        LocalFree (wide);
    }
   #else
    // Nothing is checked here; checkProcessInput does that separately.
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back (argv[i]);
   #endif

    return arguments;
}

juce::Result checkProcessInput (int argc, const char* const* argv)
{
    // The count starts at 1, so the program name in argv[0] is not checked.
    for (int i = 1; i < argc; ++i)
        if (! fromCString (argv[i], longestProcessString).has_value())
            return juce::Result::fail (describeArgument (i) + " is not valid UTF-8 text (or is longer than 128 kB). "
                                       "Check the file names and texts on the command line.");

    auto check = [] (const juce::String& name, const char* value) -> juce::Result
    {
        // An unset variable passes.
        if (value == nullptr || fromCString (value, longestProcessString).has_value())
            return juce::Result::ok();

        return juce::Result::fail ("The environment variable " + name
                                   + " is not valid UTF-8 text (or is longer than 128 kB). "
                                     "Correct or unset it, then start again.");
    };

    for (const auto* name : variablesReadAsText)
    {
        const auto bytes = environmentBytes (name);
        if (auto result = check (juce::String (name), bytes ? bytes->c_str() : nullptr); result.failed())
            return result;
    }

    // Every TESK_ setting; the name is shown only once it is known to be plain text.
    for (const auto& text : teskEnvironmentEntries())
    {
        const auto* entry = text.c_str();
        const auto* equals = std::strchr (entry, '=');
        if (equals == nullptr)
            continue;

        const auto nameLength = (size_t) (equals - entry);
        // A name of 64 bytes or more, or one that is not valid UTF-8, is shown as "TESK_..."
        // rather than printed.
        const auto name = nameLength < 64 ? fromUtf8 (entry, nameLength) : std::nullopt;
        const auto nameText = name.has_value() ? *name : juce::String ("TESK_...");

        if (auto result = check (nameText, equals + 1); result.failed())
            return result;
    }

    return juce::Result::ok();
}

} // namespace tesk::OutsideText
