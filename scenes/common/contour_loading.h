#pragma once
// Contour files loaded by a scene's init as layers the scene can do without: a file that is
// missing or refused shows the loaders' box and the scene goes on without what it draws.

#include <cstdint>

class ContourTessellator;

// The caption of the box for a contour file that is there but that the reader or the
// tessellator refuses (a missing one gets the missing-file box, as meshes and programs do).
inline constexpr const char* kContourRefusedCaption = "Contours !";

// loadContourLists / loadContourFrames with zScale 1; on failure the box (text: the file, or the
// fault naming it), *count (the counts) set to 0 and false. Never ends the program.
bool loadContourListsOrSkip(ContourTessellator* tessellator, const char* file, int32_t* count,
                            int firstList);
// endList as in loadContourFrames: numbers from endList on belong to another load.
bool loadContourFramesOrSkip(ContourTessellator* tessellator, const char* file, int32_t* frameCount,
                             int32_t* listsPerFrame, int firstList, int64_t endList);
