/*
 * Wraps DeviceIoControl for medium changers, reducing its result to a bool, and adds a debug line
 * for the element ranges and a bounded CDB read. The record queryChangerParameters fills is the
 * one logChangerRanges prints, so the numbers mean something only after the query has returned
 * true.
 */
#include "changer/ZEKChangerDriver.h"

#include <string>

#include "core/Bytes.h"
#include "core/Logger.h"

namespace zek {

bool queryChangerParameters(void* handle, win::GET_CHANGER_PARAMETERS& parameters) {
    parameters = win::GET_CHANGER_PARAMETERS{};
    // DeviceIoControl needs somewhere to store the byte count when no OVERLAPPED is passed, even
    // though the count is dropped.
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, IOCTL_CHANGER_GET_PARAMETERS, nullptr, 0, &parameters,
                                sizeof parameters, &returned, nullptr) != 0;
}

void logChangerRanges(const char* prefix, const win::GET_CHANGER_PARAMETERS& p) {
    std::string format = std::string(prefix) + "Transport:%d %d Drive:%d %d Slot:%d %d IE:%d %d";
    logger->logDebug("SCSI", 0, format.c_str(), p.FirstTransportNumber, p.NumberTransportElements,
                     p.FirstDriveNumber, p.NumberDataTransferElements, p.FirstSlotNumber,
                     p.NumberStorageElements, p.FirstIEPortNumber, p.NumberIEElements);
}

bool sendChangerControl(void* handle, win::DWORD code, void* record, win::DWORD size) {
    win::DWORD returned = 0;
    return win::DeviceIoControl(handle, code, record, size, nullptr, 0, &returned, nullptr) != 0;
}

std::uint16_t cdbWord(const ScsiCommand& command, unsigned offset) {
    // Both bytes must lie inside: in a 10-byte CDB offset 8 is read, offset 9 gives 0.
    return offset + 2u <= command.getCdbLength() ? getBe16(command.getCdb() + offset) : 0;
}

}  // namespace zek
