#pragma once

#include <cstring>

#include "model/Arrays.h"

namespace tesk::test
{
/** Copies the four process-wide working tables and puts them back when it goes, so a test
    that edits them, or builds a Mackie map that re-seeds them, leaves no trace for the
    tests that run after it in the same process. */
class WorkingTablesSnapshot
{
public:
    WorkingTablesSnapshot()
    {
        for (int mode = 0; mode < 4; ++mode)
            std::memcpy (saved[mode], *Defa::arrForMoid[mode], sizeof (Defa::WorkingTable));
    }

    ~WorkingTablesSnapshot()
    {
        for (int mode = 0; mode < 4; ++mode)
            std::memcpy (*Defa::arrForMoid[mode], saved[mode], sizeof (Defa::WorkingTable));
    }

    WorkingTablesSnapshot (const WorkingTablesSnapshot&) = delete;
    WorkingTablesSnapshot& operator= (const WorkingTablesSnapshot&) = delete;

private:
    Defa::WorkingTable saved[4];
};
} // namespace tesk::test
