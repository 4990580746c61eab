#pragma once
// What a frame must leave as it found it, read from the current GL context: the matrix and
// attribute stack depths, and no pending error. For the GL tests and the playthrough.

#include <GL/gl.h>

#include <string>
#include <vector>

struct StackDepths {
    GLint modelview = 0, projection = 0, texture = 0, attrib = 0, clientAttrib = 0;
    bool operator==(const StackDepths&) const = default;
};
// The current context's stack depths.
StackDepths stackDepths();

// The stacks whose depth differs between `before` and `after`, one entry each, as
// "modelview stack 2 -> 3".
std::vector<std::string> stackChanges(const StackDepths& before, const StackDepths& after);

// Every pending GL error of the current context, oldest first (at most 16: a lost context can
// report one for ever).
std::vector<GLenum> drainErrors();
