#pragma once
// The loading sequence: everything the demo plays is built here, once, before the first frame.

#include "shell/graphics_card.h"

// The graphics card's results, read from the window's context while loading.
extern GraphicsCardCheck graphicsCard;

// Runs with the window's context current, from setupGlState: the pbuffer, the graphics-card
// check, then the clock and the frame state for the first frame.
void loadDemo();

// Reads the vendor and renderer strings of the current context, keeps the results in
// graphicsCard and the engine context, and shows the slow-card notice when it applies.
void runGraphicsCardCheck();
