#pragma once
// What the playthrough puts in a slot whose scene does not exist yet: a scene that draws nothing
// and hands over at the slot's nominal times, so that the running order goes on past the gap and
// every scene that does exist plays at about the demo time it will have once all exist.

#include <limits>

#include "scenes/scene.h"

// A slot's clock and hand-over, in its own local time (seconds): where its clock starts, when it
// starts its successor and when it finishes. The stand-in's clock runs at the frame step; the
// real scenes shape theirs, so the demo times past a stand-in are close, not exact.
struct NominalHandOver {
    double clockStart = 0.0;
    double startsNextAt = 0.0;
    double finishesAt = 0.0;
};

inline constexpr NominalHandOver kNominalHandOvers[kSceneSlots] = {
    {0.0, 15.19, 23.15},                                   // 0 desert
    {0.0, 65.2, 65.2},                                     // 1 faces video
    {0.0, 78.5, 78.5},                                     // 2 mask and hand
    {0.0, 28.0, 30.0},                                     // 3 liquid plants
    {-2.5, 103.5, 103.5},                                  // 4 statue and heart
    {0.0, 37.0, 39.0},                                     // 5 bath mirror
    {-9.08, 37.2, 40.3},                                   // 6 tunnel and lamp
    {-3.0, 36.7, 36.7},                                    // 7 photographs
    {0.0, 26.3, 26.3},                                     // 8 moonlit water
    {0.0, std::numeric_limits<double>::infinity(), 50.3},  // 9 water drop: the end of the demo
};

class AbsentSlotStandIn final : public Scene {
  public:
    explicit AbsentSlotStandIn(int slot);
    // While the slot plays: the clock advances by *dt (left as it is); past startsNextAt the next
    // slot starts, past finishesAt this one finishes. Draws nothing.
    void render(double* dt, RenderContexts* rc, EngineContext* ctx, FrameState* fs) override;
    void init(EngineContext* ctx) override;

  private:
    int slot_;
};
