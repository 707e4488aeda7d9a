// Constructors and accessors of the driver-only tape commands; their driver calls are in
// ZEKScsiCommandsPlatform.cpp.
#include "core/ZEKTapeDriverCommands.h"

ZEKDriverOnlyCommand::ZEKDriverOnlyCommand(std::uint32_t timeout, unsigned char opcode)
    : ZEKScsiCommand(CDB_LENGTH_6) {
    setCmdCode(opcode);
    if (timeout != 0) setTimeOut(timeout);
}

ReturnCode ZEKDriverOnlyCommand::doOperation(void*) {
    return RC_CMD_NOT_SUPPORTED;
}

void ZEKTapeCmdQueryDevicePaths::clear() {
    for (DevicePathData* path : paths_) delete path;
    paths_.clear();
}

DevicePathData* ZEKTapeCmdQueryDevicePaths::getDevicePathData(int index) const {
    if (index < 0 || index >= getDevicePathDataSize()) return nullptr;
    return paths_[static_cast<std::size_t>(index)];
}

void ZEKTapeCmdCreatePartition::setSize(unsigned short index, unsigned short size) {
    if (index < kZEKPartitionSizeEntries) sizes_[index] = size;
}

unsigned short ZEKTapeCmdCreatePartition::getSize(unsigned short index) const {
    return index < kZEKPartitionSizeEntries ? sizes_[index] : 0;
}

unsigned short ZEKTapeCmdQueryPartition::getSize(unsigned short index) const {
    if (index > numberPartitions_ || index >= kZEKPartitionSizeEntries) return 0;
    return sizes_[index];
}
