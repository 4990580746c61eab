#include "tests/support/gl_state_checks.h"

#include <GL/gl.h>

StackDepths currentStackDepths() {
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
    const auto compare = [&](const char* name, int a, int b) {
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

std::vector<unsigned> drainGlErrors(int limit) {
    std::vector<unsigned> errors;
    for (int i = 0; i < limit; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        errors.push_back(e);
    }
    return errors;
}
