/*
 * Puts one file in place of another with a single rename, through MoveFileExW on Windows and
 * std::rename elsewhere, and turns a failure into a result that carries the system's own message
 * for the error.
 */
#include "platform/ReplaceFile.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
#endif

namespace tesk
{
namespace
{
   #if JUCE_WINDOWS
    // Lets the system allocate the text, which LocalFree releases; a code with no text becomes
    // "error" and its number.
    juce::String systemMessage (DWORD code)
    {
        wchar_t* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        juce::String message = length > 0 ? juce::String (text, (size_t) length).trim() : "error " + juce::String ((int) code);
        LocalFree (text);
        return message;
    }
   #endif
}

juce::Result replaceFile (const juce::File& temporary, const juce::File& target)
{
   #if JUCE_WINDOWS
    if (MoveFileExW (temporary.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return juce::Result::ok();

    const auto why = systemMessage (GetLastError());
   #else
    // On POSIX systems rename replaces an existing target in one step.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();

    const juce::String why (std::strerror (errno));
   #endif

    // Callers name the file; this says what went wrong with it.
    return juce::Result::fail ("the file could not be replaced: " + why);
}

} // namespace tesk
