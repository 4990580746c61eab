#pragma once
// What a frame must leave as it found it, read from the current GL context: the matrix and
// attribute stack depths, and no pending error. For the GL tests and the playthrough.

#include <string>
#include <vector>

struct StackDepths {
    int modelview = 0;
    int projection = 0;
    int texture = 0;
    int attrib = 0;
    int clientAttrib = 0;
    bool operator==(const StackDepths&) const = default;
};

// The depths in the current context.
StackDepths currentStackDepths();

// The stacks whose depth differs between `before` and `after`, one entry each, as
// "modelview stack 2 -> 3".
std::vector<std::string> stackChanges(const StackDepths& before, const StackDepths& after);

// Takes the pending errors of the current context, at most `limit` (a lost context can report
// one for ever); returns them oldest first.
std::vector<unsigned> drainGlErrors(int limit = 16);
