#pragma once

namespace tesk
{
/** Lets the window system take titles as UTF-8. The program's own texts never depend on the
    C library's locale, but the X11 conversion of window titles does: in the "C" locale it drops
    every character Latin-1 lacks (a dash in the title, for one). Uses the user's locale for
    character handling when it is UTF-8, otherwise C.UTF-8. Call once at start; nothing where
    the window system needs none of it. */
void useUtf8ForCharacters();
}
