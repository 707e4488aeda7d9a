// Stands in for a host's deletion observer: records the device objects the device lists delete
// while it lives, in order, and puts the observer it replaced back afterwards. At each deletion
// it walks the watched list, as a host's observer may, and counts the entries it finds there that
// are deleted or about to be.
#pragma once

#include <vector>

#include "scan/DeviceController.h"

namespace zektest {

class DeletionRecord {
  public:
    explicit DeletionRecord(DeviceController& watched);
    ~DeletionRecord();
    DeletionRecord(const DeletionRecord&) = delete;
    DeletionRecord& operator=(const DeletionRecord&) = delete;

    std::vector<ScsiTarget*> deleted;
    int deletedSeenListed = 0;

  private:
    static void record(ScsiTarget* device);
    static DeletionRecord* current;
    DeviceController& watched_;
    DeviceController::DeletionObserver previous_;
};

}  // namespace zektest
