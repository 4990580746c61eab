/*
 * Fills and blends camera poses held as tagged float vectors, and applies the engine context's
 * camera, directional light and material colours to fixed-function OpenGL state. set and
 * setVectors write a pose, blend interpolates two poses component by component, and
 * EngineContext::setCamera stores into the context's camera, which applyCamera later hands to
 * gluLookAt. The light and material calls only read values already stored in the context, so
 * setMaterialColors must run before applyMaterialColors for its colours to show.
 */
#include "resources/camera_pose.h"

#include <GL/glu.h>

#include "resources/engine_context.h"

namespace {

// Tag 1 marks the vector as holding a value; the doubles are narrowed to float here, so precision
// beyond float is lost before any blending.
TaggedVec4 vec(double x, double y, double z) {
    return TaggedVec4{1, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// from + (to − from)·t; a key without a value gives {1, 0, 0, 0}, not the other key.
TaggedVec4 lerp(const TaggedVec4& from, const TaggedVec4& to, float t) {
    if (from.tag == 0 || to.tag == 0) return TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    return from + (to - from) * t;
}

}  // namespace

void CameraPose::set(const double& eyeX, const double& eyeY, const double& eyeZ,
                     const double& centreX, const double& centreY, const double& centreZ,
                     const double& upX, const double& upY, const double& upZ) {
    eye = vec(eyeX, eyeY, eyeZ);
    centre = vec(centreX, centreY, centreZ);
    up = vec(upX, upY, upZ);
}

void CameraPose::setVectors(const TaggedVec4& e, const TaggedVec4& c, const TaggedVec4& u) {
    eye = e;
    centre = c;
    up = u;
}

// Each vector is blended on its own with the same factor, e.g. eye from (0, 0, 10) to (0, 0, 0) at
// t = 0.25 gives (0, 0, 7.5); up is blended the same way and is not renormalised.
void CameraPose::blend(const double& t, const CameraPose& from, const CameraPose& to) {
    const float k = static_cast<float>(t);
    eye = lerp(from.eye, to.eye, k);
    centre = lerp(from.centre, to.centre, k);
    up = lerp(from.up, to.up, k);
}

void EngineContext::setCamera(const double& eyeX, const double& eyeY, const double& eyeZ,
                              const double& centreX, const double& centreY, const double& centreZ,
                              const double& upX, const double& upY, const double& upZ) {
    camera.set(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

// gluLookAt multiplies onto the current matrix, so the caller sets up the model-view matrix first,
// and repeated calls without resetting it compound.
void EngineContext::applyCamera() const {
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.centre.x, camera.centre.y,
              camera.centre.z, camera.up.x, camera.up.y, camera.up.z);
}

void EngineContext::applyDirectionalLight() const {
    // w = 0 makes GL_POSITION a direction, i.e. a directional light; GL transforms it by the
    // model-view matrix current at this call, so call order relative to applyCamera decides which
    // space the light lives in.
    const GLfloat position[4] = {lightVector.x, lightVector.y, lightVector.z, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    const GLfloat ambient[4] = {static_cast<GLfloat>(lightAmbient[0]),
                                static_cast<GLfloat>(lightAmbient[1]),
                                static_cast<GLfloat>(lightAmbient[2]), 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Lighting and light 0 are switched on at every call; nothing here turns them off again.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void EngineContext::applyMaterialColors() const {
    // Given as colours under colour-material tracking, a driver may take them into the
    // material only when it next draws (Mesa does), and then only the last one, into the
    // diffuse: the front material is set directly, and the state is left as the tracking
    // sequence leaves it (diffuse tracked, tracking off, the current colour the diffuse one).
    const GLfloat ambient[4] = {static_cast<GLfloat>(materialAmbient[0]),
                                static_cast<GLfloat>(materialAmbient[1]),
                                static_cast<GLfloat>(materialAmbient[2]),
                                static_cast<GLfloat>(materialAlpha)};
    const GLfloat diffuse[4] = {static_cast<GLfloat>(materialDiffuse[0]),
                                static_cast<GLfloat>(materialDiffuse[1]),
                                static_cast<GLfloat>(materialDiffuse[2]),
                                static_cast<GLfloat>(materialAlpha)};
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glColor4fv(diffuse);
}

// Each of the six pointers is dereferenced without a check, so all must be non-null; the values
// take effect only at the next applyMaterialColors.
void EngineContext::setMaterialColors(const double* ambientR, const double* ambientG,
                                      const double* ambientB, const double* diffuseR,
                                      const double* diffuseG, const double* diffuseB) {
    materialAmbient[0] = *ambientR;
    materialAmbient[1] = *ambientG;
    materialAmbient[2] = *ambientB;
    materialDiffuse[0] = *diffuseR;
    materialDiffuse[1] = *diffuseG;
    materialDiffuse[2] = *diffuseB;
}
