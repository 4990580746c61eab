#version 120
// Tubes swept along paths (immediate mode, after a mesh draw that bound this pair and left the
// last object's transform in "ModelViewObject"), vertex stage: the vertex through the object
// transform and the camera's projection; the normal into eye space; the draw colour passed on
// unclamped (tips are coloured up to 1.5).
uniform mat4 ModelViewProj;    // projection × camera, taken at the binding mesh draw
uniform mat4 ModelViewObject;  // the object space the tubes were built in

varying vec4 colour;  // the vertex colour, unclamped
varying vec3 normal;  // eye space

void main() {
    gl_Position = ModelViewProj * (ModelViewObject * gl_Vertex);
    normal = gl_NormalMatrix * (mat3(ModelViewObject) * gl_Normal);
    colour = gl_Color;
}
