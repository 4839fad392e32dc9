#include "platform/Console.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <fcntl.h>
 #include <io.h>
#else
 #include <csignal>
 #include <unistd.h>
#endif

namespace tesk
{
namespace
{
    // Lock-free, so that a signal handler may set it.
    std::atomic<std::atomic<bool>*> currentFlag { nullptr };
    static_assert (std::atomic<std::atomic<bool>*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    void setCurrentFlag()
    {
        if (auto* flag = currentFlag.load())
            flag->store (true);
    }

   #if JUCE_WINDOWS
    // Called on a thread of its own that the system starts; TRUE keeps the process alive.
    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
            return FALSE;

        setCurrentFlag();
        return TRUE;
    }
   #else
    void onInterrupt (int) { setCurrentFlag(); }
   #endif
}

void writeStandardStreamsAsTheyAre()
{
   #if JUCE_WINDOWS
    std::fflush (stdout);
    std::fflush (stderr);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
   #endif
}

bool isTerminal (std::FILE* stream)
{
   #if JUCE_WINDOWS
    // _isatty is true for any character device, the NUL device too; only a console has a mode.
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE> (_get_osfhandle (_fileno (stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode (handle, &mode) != 0;
   #else
    return ::isatty (::fileno (stream)) == 1;
   #endif
}

ScopedInterruptHandler::ScopedInterruptHandler (std::atomic<bool>& flag)
{
    previousFlag = currentFlag.exchange (&flag);

   #if JUCE_WINDOWS
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
   #else
    previousHandler = std::signal (SIGINT, onInterrupt);
   #endif
}

ScopedInterruptHandler::~ScopedInterruptHandler()
{
   #if JUCE_WINDOWS
    SetConsoleCtrlHandler (onConsoleEvent, FALSE);
   #else
    std::signal (SIGINT, previousHandler == SIG_ERR ? SIG_DFL : previousHandler);
   #endif

    currentFlag.store (previousFlag);
}

} // namespace tesk
