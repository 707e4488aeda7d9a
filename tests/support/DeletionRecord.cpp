/*
 * Hooks a static function in as the deletion observer; it reaches the living record through the
 * shared pointer `current`, so one record at a time can receive deletions.
 */
#include "DeletionRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace zektest {

DeletionRecord* DeletionRecord::current = nullptr;

DeletionRecord::DeletionRecord(DeviceController& watched)
    : watched_(watched), previous_(DeviceController::setDeletionObserver(record)) {
    current = this;
}

DeletionRecord::~DeletionRecord() {
    DeviceController::setDeletionObserver(previous_);
    current = nullptr;
}

void DeletionRecord::actOnce(std::function<void()> action) {
    action_ = std::move(action);
}

void DeletionRecord::record(ScsiTarget* device) {
    std::vector<ScsiTarget*>& gone = current->deleted;
    // Added before the walk, so a device still listed during its own deletion raises both
    // beingDeletedSeenListed and deletedSeenListed.
    gone.push_back(device);
    for (ScsiTarget* listed : current->watched_.getDeviceList()) {
        if (listed == nullptr) {
            ++current->nullSeenListed;
            continue;
        }
        if (listed == device) ++current->beingDeletedSeenListed;
        if (std::find(gone.begin(), gone.end(), listed) != gone.end()) {
            ++current->deletedSeenListed;
            continue;
        }
        // A live entry, so reading it is sound (the sanitizer build checks that it is).
        EXPECT_NE(listed->getSerialNumber(), nullptr);
    }
    // The action is taken out before it runs, so deletions it causes re-enter here without
    // starting it again.
    if (current->action_) std::exchange(current->action_, nullptr)();
}

}  // namespace zektest
