#pragma once
// The picture is 8 bits a channel and blends in steps of 1/255. A sprite blended by its alpha
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) whose alpha rounds to no step leaves every pixel as it
// was; an added sprite (GL_SRC_ALPHA, GL_ONE) whose colour times alpha rounds to no step adds
// nothing. Either holds whatever its texture (at most 1) makes of the values, so such sprites
// need not be drawn: leaving them out changes no pixel.

#include <algorithm>
#include <cmath>

inline int eightBitLevel(float value) {
    return int(std::lround(std::clamp(double(value), 0.0, 1.0) * 255.0));
}
inline bool alphaBlendsToNothing(float alpha) {
    return eightBitLevel(alpha) == 0;
}
inline bool additionAddsNothing(float brightestChannel, float alpha) {
    return eightBitLevel(brightestChannel) * eightBitLevel(alpha) < 127;  // rounds to 0 of 255
}
