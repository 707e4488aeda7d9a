// The one list of a higher layer that borrows device objects from the device lists (the
// supported devices of the last scan) registers here how it forgets an object, so that the
// device lists, which call nothing above them, can have it forgotten. The library's own: it is
// not installed, and a host's observer is DeviceController::setDeletionObserver.
#pragma once

class ScsiTarget;

namespace zek {

using ForgetBorrowedDevice = void (*)(ScsiTarget* device);

// Registers the borrower (null: none) and answers the one it replaces. Every device list tells
// it of each object that leaves the list, deleted or handed back to its caller, at the moment
// the object leaves, before any observer is called.
ForgetBorrowedDevice setDeviceListBorrower(ForgetBorrowedDevice forget);

// Tells the registered borrower, if any, that `device` left a device list.
void forgetBorrowedDevice(ScsiTarget* device);

}  // namespace zek
