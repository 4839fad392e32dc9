// Read before every test source of the Windows build: the tests set and clear environment
// variables with the POSIX calls, which Windows' C runtime names otherwise.
#pragma once

#ifdef _WIN32
 #include <stdlib.h>

inline int setenv (const char* name, const char* value, int overwrite)
{
    if (overwrite == 0 && getenv (name) != nullptr)
        return 0;

    return _putenv_s (name, value);
}

// An empty value removes the variable.
inline int unsetenv (const char* name) { return _putenv_s (name, ""); }
#endif
