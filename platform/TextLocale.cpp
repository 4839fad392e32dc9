#include "platform/TextLocale.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <clocale>
 #include <cstring>
 #include <langinfo.h>
#endif

namespace tesk
{
void useUtf8ForCharacters()
{
   #if JUCE_LINUX
    // Character handling only: numbers and messages keep the "C" locale's forms.
    const auto* chosen = std::setlocale (LC_CTYPE, "");
    const auto* codeset = chosen != nullptr ? nl_langinfo (CODESET) : nullptr;

    if (codeset == nullptr || std::strcmp (codeset, "UTF-8") != 0)
        std::setlocale (LC_CTYPE, "C.UTF-8");
   #endif
}
}
