/*
 * Defines the shell's single global instances; every scene-table entry starts null.
 */
#include "shell/shell_state.h"

ShellState shellState;
FrameState frameState;
RenderContexts renderContexts;
Scene* sceneTable[kSceneSlots + 1] = {};
