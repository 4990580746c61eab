/*
 * Computes pixel sizes for framebuffer copies and for the pbuffer. Copy sizes come from fixed
 * resolution and video-mode tables. pbufferSizeFor takes the largest width and height over the
 * render size, kLargestGlowSize and every copy those tables can produce.
 */
#include "toolkit/render/pass_sizes.h"

#include <algorithm>

PixelSize framebufferCopySize(int width, int height) {
    // A width of 800 always copies 600 rows: 800x800 gives 800x600, while 640x640 stays as it is.
    return PixelSize{width, width == 800 ? 600 : height};
}

PixelSize sceneCopySize(int renderWidth, int renderHeight) {
    return framebufferCopySize(renderWidth, renderHeight);
}

PixelSize secondCopySize(int resolution, int videoMode) {
    if (resolution == 640) {
        switch (videoMode) {
            case -1:
            case 1:
                return PixelSize{640, 480};
            case 2:
                return PixelSize{800, 600};
            default:
                return PixelSize{640, 640};
        }
    }
    if (resolution == 800) {
        switch (videoMode) {
            case -1:
            case 2:
                return PixelSize{800, 600};
            case 1:
                return PixelSize{640, 480};
            case 3:
                return PixelSize{320, 240};
            default:
                return PixelSize{800, 800};
        }
    }
    return PixelSize{resolution, resolution};
}

ScissorBox letterboxScissorBox(int size) {
    // Example: size 512 gives y 85 and height 340 after truncation.
    return ScissorBox{0, static_cast<int>(size * 0.16667), size, static_cast<int>(size * 0.665)};
}

PixelSize pbufferSizeFor(int renderWidth, int renderHeight) {
    PixelSize need{std::max({renderWidth, kLargestGlowSize, 1}),
                   std::max({renderHeight, kLargestGlowSize, 1})};
    const auto cover = [&need](PixelSize copy) {
        need.width = std::max(need.width, copy.width);
        need.height = std::max(need.height, copy.height);
    };
    cover(sceneCopySize(renderWidth, renderHeight));
    // These modes reach every case of both switches, with 0 taking the default. With
    // kSceneResolution 640 the copies are 640x480, 800x600 and 640x640, so the pbuffer needs at
    // least 800x640.
    for (int videoMode : {-1, 1, 2, 3, 0}) {
        const PixelSize second = secondCopySize(kSceneResolution, videoMode);
        cover(framebufferCopySize(second.width, second.height));
    }
    return need;
}

bool targetHoldsSceneCopy(int targetWidth, int targetHeight, int renderWidth, int renderHeight) {
    const PixelSize copy = sceneCopySize(renderWidth, renderHeight);
    return copy.width <= targetWidth && copy.height <= targetHeight;
}
