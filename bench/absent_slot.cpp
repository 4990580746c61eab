#include "bench/absent_slot.h"

AbsentSlotStandIn::AbsentSlotStandIn(int slot) : slot_(slot) {
    localTime = kNominalHandOvers[slot_].clockStart;
}

void AbsentSlotStandIn::init(EngineContext*) {}

void AbsentSlotStandIn::render(double* dt, RenderContexts*, EngineContext*, FrameState* fs) {
    if (!slotPlaying(fs, slot_)) return;
    const NominalHandOver& times = kNominalHandOvers[slot_];
    localTime += *dt;
    // The successor is started only when it exists, so the last slot raises no flag past the end
    // of the array.
    if (localTime > times.startsNextAt && slot_ + 1 < kSceneSlots) fs->started[slot_ + 1] = 1;
    if (localTime > times.finishesAt) fs->finished[slot_] = 1;
}
