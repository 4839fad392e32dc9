#pragma once

// Small stateless helpers shared by the model, the core and the editor.

constexpr int numControls = 114;

inline constexpr auto inRange = [] (auto x, auto lo, auto hi) { return lo <= x && x <= hi; };

/** "Control id to array index", unchecked. */
inline constexpr auto cid2aid = [] (int id) { return id - 1; };

/** "Map control id to index": the array index of a control id; -1 for ids outside 1 to 114. */
inline constexpr auto mappCid2Ind = [] (int id) { return (id <= 0 || id > numControls) ? -1 : cid2aid (id); };

/** The same as mappCid2Ind. */
inline constexpr auto mappCid2Aid = [] (int id) { return mappCid2Ind (id); };

namespace lisp_v1
{
    /** Equality, named after the Lisp predicate. */
    inline constexpr auto eqv = [] (auto a, auto b) { return a == b; };
}

/** "Show function or message": true for the modes whose value chooser lists functions rather
    than MIDI values (Logic, HUI). */
inline constexpr auto showFuncOrMsg = [] (int modeId) { return modeId == 2 || modeId == 1; };

/** "Is user defined": true for the User Defined (MCP) mode, the only editable one. */
inline constexpr auto isUsdf = [] (int modeId) { return modeId == 3; };

/** "Type to selection": the position of a message type code in {note, control change, pitch
    bend}; 9 when it is none of them. */
inline constexpr auto ty2sel = [] (int code)
{
    switch (code)
    {
        case 9:  return 0;
        case 11: return 1;
        case 14: return 2;
        default: return 9;
    }
};

/** "Average": the mean of the arguments up to (not including) the first one equal to 0; the
    first argument alone when the second is 0. */
inline constexpr auto avg = [] (auto first, auto... rest)
{
    double sum = first;
    int count = 1;
    bool stopped = false;

    auto add = [&] (auto x)
    {
        if (stopped || x == 0) { stopped = true; return; }
        sum += x;
        ++count;
    };

    (add (rest), ...);
    return sum / count;
};
