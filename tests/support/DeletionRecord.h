// Stands in for a host's deletion observer: records the device objects the device lists delete
// while it lives, in order, and puts the observer it replaced back afterwards. At each deletion
// it walks the watched list, as a host's observer may, and counts the entries it finds there that
// are deleted or about to be. It can also act on the lists from inside its call, once, as a
// host's observer that calls back into the library does.
#pragma once

#include <functional>
#include <vector>

#include "scan/DeviceController.h"

namespace zektest {

class DeletionRecord {
  public:
    explicit DeletionRecord(DeviceController& watched);
    ~DeletionRecord();
    DeletionRecord(const DeletionRecord&) = delete;
    DeletionRecord& operator=(const DeletionRecord&) = delete;

    // Runs `action` from inside the observer's call for the first deletion recorded from now on;
    // the deletions it causes are recorded too.
    void actOnce(std::function<void()> action);

    std::vector<ScsiTarget*> deleted;
    // Listed entries seen at a deletion: objects deleted before (an address that a later object
    // took again counts too, so this one is for walks that allocate no device object between
    // deletions), the object being deleted itself, and null entries.
    int deletedSeenListed = 0;
    int beingDeletedSeenListed = 0;
    int nullSeenListed = 0;

  private:
    static void record(ScsiTarget* device);
    static DeletionRecord* current;
    DeviceController& watched_;
    DeviceController::DeletionObserver previous_;
    std::function<void()> action_;
};

}  // namespace zektest
