#pragma once

#include <vector>

#include "support/Uuid.h"

namespace kelvora::ui {

// The row operations that turn one keyed list into another: removals, then moves, then
// insertions, each in the rows as they stand when it runs. Rows kept in place are the longest
// run already in order, so one row taken elsewhere is one move. Keys must be unique.
struct ReloadPlan {
    struct Removal {
        int first;
        int last;
    };
    // `to` is the row the moved row goes before, counted before the move (as Qt's
    // beginMoveRows takes it).
    struct Move {
        int from;
        int to;
    };
    // Rows at..at+count-1 of the new list are inserted, at the same rows.
    struct Insertion {
        int at;
        int count;
    };

    std::vector<Removal> removals; // bottom-up
    std::vector<Move> moves;
    std::vector<Insertion> insertions; // top-down

    static ReloadPlan make(const std::vector<Uuid>& before, const std::vector<Uuid>& after);
};

} // namespace kelvora::ui
