/*
 * Reads the current context's five matrix and attribute stack depths, lists the stacks whose depth
 * changed between two readings, and empties the pending GL error queue. A check takes stackDepths
 * before and after the drawing under test, passes both to stackChanges and then calls drainErrors;
 * an empty result from both means the frame left that state as it found it.
 */
#include "tests/support/gl_state_checks.h"

StackDepths stackDepths() {
    StackDepths d;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d.attrib);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &d.clientAttrib);
    return d;
}

std::vector<std::string> stackChanges(const StackDepths& before, const StackDepths& after) {
    std::vector<std::string> changes;
    // Adds an entry only when the depths differ; before 2 and after 3 give "modelview stack 2 ->
    // 3".
    const auto compare = [&](const char* name, GLint a, GLint b) {
        if (a != b)
            changes.push_back(std::string(name) + " stack " + std::to_string(a) + " -> " +
                              std::to_string(b));
    };
    compare("modelview", before.modelview, after.modelview);
    compare("projection", before.projection, after.projection);
    compare("texture", before.texture, after.texture);
    compare("attribute", before.attrib, after.attrib);
    compare("client attribute", before.clientAttrib, after.clientAttrib);
    return changes;
}

std::vector<GLenum> drainErrors() {
    std::vector<GLenum> errors;
    // The loop stops at the first GL_NO_ERROR or once 16 errors are held.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && errors.size() < 16; e = glGetError())
        errors.push_back(e);
    return errors;
}
