#include "app/DisplayCheck.h"

#include "platform/OutsideText.h"
#include "core/ProjectInfo.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

juce::Result checkGraphicalDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    const juce::String program = ProjectInfo::applicationName;
    const auto display = tesk::OutsideText::environmentVariable ("DISPLAY");

    if (display.isEmpty())
        return juce::Result::fail (program + " needs a graphical display, but the DISPLAY environment variable is not set. "
                                             "Start it from a desktop session, or set DISPLAY to the display to use "
                                             "(for example DISPLAY=:0).");

    // A display that has just started can refuse the first connection; the framework tries
    // twice as well.
    Display* connection = nullptr;
    for (int attempt = 0; attempt < 3 && connection == nullptr; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (200);

        connection = XOpenDisplay (display.toRawUTF8());
    }

    if (connection == nullptr)
        return juce::Result::fail (program + " needs a graphical display, but the display \"" + display
                                   + "\" that the DISPLAY environment variable names cannot be opened. "
                                     "Check that a desktop session is running there, or set DISPLAY to one that is.");

    XCloseDisplay (connection);
   #endif

    return juce::Result::ok();
}
