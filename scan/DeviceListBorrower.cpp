/*
 * Keeps one process-wide callback and passes it each device pointer given to forgetBorrowedDevice;
 * with none registered, nothing happens.
 */
#include "scan/DeviceListBorrower.h"

namespace {

zek::ForgetBorrowedDevice borrower = nullptr;

}  // namespace

zek::ForgetBorrowedDevice zek::setDeviceListBorrower(ForgetBorrowedDevice forget) {
    ForgetBorrowedDevice previous = borrower;
    borrower = forget;
    return previous;
}

void zek::forgetBorrowedDevice(ScsiTarget* device) {
    if (borrower != nullptr) borrower(device);
}
