#include "DeletionRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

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

void DeletionRecord::record(ScsiTarget* device) {
    current->deleted.push_back(device);
    const std::vector<ScsiTarget*>& gone = current->deleted;
    for (ScsiTarget* listed : current->watched_.getDeviceList()) {
        if (std::find(gone.begin(), gone.end(), listed) != gone.end()) {
            ++current->deletedSeenListed;
            continue;
        }
        // A live entry, so reading it is sound (the sanitizer build checks that it is).
        EXPECT_NE(listed->getSerialNumber(), nullptr);
    }
}

}  // namespace zektest
