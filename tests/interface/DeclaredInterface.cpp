// The library's declared interface as a host uses it: the host's own Windows types (unsigned
// long, long, the SDK's GUID and _SP_DEVINFO_DATA) bind to the members' parameters, a host's
// overrides override, and every member taken by its address has exactly its declared type.
// It only has to compile and link; nothing here runs against a device. The simulated platform
// defines the Windows names itself, so only a native build has a host's <windows.h>.
#if defined(_WIN32) && !defined(ZEK_PLATFORM_SIMULATED)
#include <windows.h>
// windows.h before setupapi.h, as a host writes it.
#include <setupapi.h>
#endif

#include <cstdint>
#include <string>

#include "changer/ChangerCmdReadCartridgeLocation.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerElementStatusData.h"
#include "changer/ChangerLibraryBaseCommands.h"
#include "changer/ElemStatusDescriptor.h"
#include "changer/IOInventory.h"
#include "changer/ZEKChangerCmdElementInformation.h"
#include "changer/ZEKChangerCmdReadCartridgeLocation.h"
#include "changer/ZEKChangerCmdReadElementStatus.h"
#include "core/HostAdapterRegistry.h"
#include "core/Logger.h"
#include "core/ScsiBufferCommand.h"
#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiCommand.h"
#include "core/ScsiTarget.h"
#include "core/TestHost.h"
#include "core/ZEKChangerCmdRequestSense.h"
#include "core/ZEKScsiCmdRequestSense.h"
#include "core/ZEKScsiTarget.h"
#include "core/ZEKTapeDriverCommands.h"
#include "core/ZEKTapeTwins.h"
#include "tape/ParameterValue.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
#include "tape/TapeCmdSecurityProtocolIn.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdVerify.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteFileMarks.h"
#include "tape/TapeMetaCmdQueryParam.h"
#include "tape/TapeMetaCmdSetParam.h"
#include "update/UpdateFirmware.h"
#include "update/VpdRecords.h"

namespace {

#if defined(_WIN32) && !defined(ZEK_PLATFORM_SIMULATED)
// What a Windows host writes.
using HostULong = unsigned long;
using HostLong = long;
using HostGuid = GUID;
using HostDevInfo = _SP_DEVINFO_DATA;
using HostChangerParameters = GET_CHANGER_PARAMETERS;
using HostChangerElement = CHANGER_ELEMENT;
using HostElementStatus = CHANGER_ELEMENT_STATUS;
using HostElementType = ELEMENT_TYPE;
#else
// A host of the simulated platform: on Windows it writes the Windows widths as built-in types,
// on Linux the fixed 32-bit widths that the library's Windows names stand for.
#ifdef _WIN32
using HostULong = unsigned long;
using HostLong = long;
#else
using HostULong = std::uint32_t;
using HostLong = std::int32_t;
#endif
using HostGuid = win::GUID;
using HostDevInfo = win::SP_DEVINFO_DATA;
using HostChangerParameters = win::GET_CHANGER_PARAMETERS;
using HostChangerElement = win::CHANGER_ELEMENT;
using HostElementStatus = win::CHANGER_ELEMENT_STATUS;
using HostElementType = win::ELEMENT_TYPE;
#endif

// Compiles only when the member converts to exactly this pointer type.
template <typename Pointer>
void declared(Pointer) {}

class HostCommand : public GenericScsiCommand {
  public:
    HostCommand() : GenericScsiCommand(CDB_LENGTH_6) {}
    ReturnCode setIoDataLength(HostULong length) override {
        return GenericScsiCommand::setIoDataLength(length);
    }
    ZEKScsiCommand* createZEKCommand() override { return nullptr; }
};

class HostDriverCommand : public ZEKScsiCommand {
  public:
    ReturnCode setIoDataLength(HostULong length) override {
        return ZEKScsiCommand::setIoDataLength(length);
    }
    ReturnCode doOperation(void*) override { return RC_CMD_NOT_SUPPORTED; }
};

class HostTarget : public ScsiTarget {
  public:
    HostULong GetTransferredDataLength() override { return ScsiTarget::GetTransferredDataLength(); }
    HostULong GetMaximumTransferLength() override { return ScsiTarget::GetMaximumTransferLength(); }
};

class HostDriverTarget : public ZEKScsiTarget {
  public:
    using ZEKScsiTarget::openDevice;
    using ZEKScsiTarget::openDeviceNoInq;
    ReturnCode scsiExecCDB(GenericScsiCommand& cmd) override {
        return ZEKScsiTarget::scsiExecCDB(cmd);
    }
    ReturnCode scsiExecCmd(ZEKScsiCommand& cmd) override { return ZEKScsiTarget::scsiExecCmd(cmd); }
    ReturnCode openDevice(char* path, unsigned int mode) override {
        return ZEKScsiTarget::openDevice(path, mode);
    }
    ReturnCode openDeviceNoInq(char* path, unsigned int mode) override {
        return ZEKScsiTarget::openDeviceNoInq(path, mode);
    }
    ReturnCode openDeviceNoInq(unsigned char host, unsigned long long target, unsigned char bus,
                               unsigned long long lun, char* path, unsigned int mode) override {
        return ZEKScsiTarget::openDeviceNoInq(host, target, bus, lun, path, mode);
    }
};

class HostDescriptor : public StorageElemStatusDescriptor {
  public:
    unsigned short getElementAddress() override { return 1; }
    bool isExcept() override { return false; }
    bool isFull() override { return true; }
    unsigned char getAsc() override { return 0; }
    unsigned char getAscq() override { return 0; }
    bool isSrcValid() override { return false; }
    bool isPrimVolumeTagValid() override { return false; }
    unsigned short getSrcStorageElemAddress() override { return 0; }
};

class HostCartridgeLocation : public ChangerCmdReadCartridgeLocation {
  public:
    HostCartridgeLocation() : ChangerCmdReadCartridgeLocation(0, 1) {}
    int doTransformation() override { return ChangerCmdReadCartridgeLocation::doTransformation(); }
};

void membersTakeTheDeclaredTypes() {
    declared<ReturnCode (ScsiCommand::*)(HostULong)>(&ScsiCommand::setIoDataLength);
    declared<ReturnCode (ZEKScsiCommand::*)(HostULong)>(&ZEKScsiCommand::setIoDataLength);
    declared<ReturnCode (ScsiCommand::*)(HostULong)>(&ScsiCommand::setTimeOut);
    declared<void (ScsiCommand::*)(HostULong)>(&ScsiCommand::setAdditionalFailureCode);
    declared<void (ZEKScsiCommand::*)(const void*, HostULong)>(&ZEKScsiCommand::copyIoData);
    declared<HostULong (ScsiTarget::*)()>(&ScsiTarget::GetTransferredDataLength);
    declared<HostULong (ScsiTarget::*)()>(&ScsiTarget::GetMaximumTransferLength);
    declared<void (ScsiCmdReadBuffer::*)(HostULong)>(&ScsiCmdReadBuffer::setOffset);
    declared<void (ScsiCmdReadBuffer::*)(HostULong)>(&ScsiCmdReadBuffer::setParameterListLength);
    declared<void (ScsiCmdReportLuns::*)(HostULong)>(&ScsiCmdReportLuns::setAllocationLength);
    declared<unsigned long long (ScsiCmdReportLuns::*)(HostULong) const>(
        &ScsiCmdReportLuns::getAttachedLun);
    declared<unsigned char (ScsiCmdReportLuns::*)(HostULong) const>(
        &ScsiCmdReportLuns::getAddressMethod);
    declared<unsigned long long (ScsiCmdReportLuns::*)(HostULong) const>(
        &ScsiCmdReportLuns::getLunViaAddressMethod);
    declared<ReturnCode (ScsiCmdLogSense::*)(unsigned short) const>(
        &ScsiCmdLogSense::isAttributeSupported);
    declared<ReturnCode (ScsiCmdLogSense::*)(unsigned short) const>(
        &ScsiCmdLogSense::isAttributeTypeInteger);
    declared<ReturnCode (ZEKTapeCmdSecurityProtocolIn::*)(HostULong)>(
        &ZEKTapeCmdSecurityProtocolIn::setSecurityProtocolLength);
    declared<ReturnCode (TapeCmdSecurityProtocolIn::*)(HostULong)>(
        &TapeCmdSecurityProtocolIn::setSecurityProtocolLength);

    declared<void (TapeCmdLocate::*)(HostULong)>(&TapeCmdLocate::setBlockAddr);
    declared<void (TapeCmdLocate16::*)(HostULong)>(&TapeCmdLocate16::setPartitionNumber);
    declared<void (TapeCmdModeSelect6::*)(HostULong)>(&TapeCmdModeSelect6::setBlockLength);
    declared<void (TapeCmdRead6::*)(HostULong)>(&TapeCmdRead6::setTransferLength);
    declared<void (TapeCmdWrite6::*)(HostULong)>(&TapeCmdWrite6::setTransferLength);
    declared<void (TapeCmdSpace::*)(HostLong)>(&TapeCmdSpace::setCount);
    declared<void (TapeCmdVerify::*)(HostULong)>(&TapeCmdVerify::setVerifyLength);
    declared<void (TapeCmdWriteFileMarks::*)(HostULong)>(&TapeCmdWriteFileMarks::setFileMarkCount);
    declared<ReturnCode (TapeCmdReportDynamicRuntimeInformation::*)(HostULong)>(
        &TapeCmdReportDynamicRuntimeInformation::setAllocationLength);
    declared<ReturnCode (TapeMetaCmdSetParam::*)(HostULong)>(
        &TapeMetaCmdSetParam::setImmediateMode);
    declared<ReturnCode (TapeMetaCmdSetParam::*)(HostULong, HostULong*)>(
        &TapeMetaCmdSetParam::setBlockLength);
    declared<ReturnCode (TapeMetaCmdQueryParam::*)(HostULong&)>(
        &TapeMetaCmdQueryParam::getBlockLength);

    declared<ReturnCode (ChangerCmdReadElementStatus::*)(HostULong)>(
        &ChangerCmdReadElementStatus::setAllocLength);
    declared<void (IOInventory::*)(HostULong)>(&IOInventory::setIoAddress);
    declared<bool (ChangerLibraryBaseCommands::*)(unsigned char*, HostULong)>(
        &ChangerLibraryBaseCommands::compareDeviceInquiry);
    declared<void (ZEKChangerCmdReadElementStatus::*)(unsigned short, unsigned short, HostULong)>(
        &ZEKChangerCmdReadElementStatus::setHeader);
    declared<void (ZEKChangerCmdReadElementStatus::*)(HostChangerParameters&) const>(
        &ZEKChangerCmdReadElementStatus::adjustRequestedInfo);
    declared<ReturnCode (ZEKChangerCmdReadElementStatus::*)(void*, HostChangerParameters&)>(
        &ZEKChangerCmdReadElementStatus::getElemInfo);
    declared<std::uint32_t (*)(const HostChangerParameters&, const HostChangerElement&)>(
        &ZEKChangerCmdReadElementStatus::absoluteAddress);
    declared<unsigned (*)(const HostElementStatus*, unsigned, HostElementType, unsigned&)>(
        &ZEKChangerCmdReadElementStatus::findOccurence);
    declared<std::uint16_t (*)(const std::uint8_t*)>(&ZEKChangerCmdReadElementStatus::getAddress);
    declared<int (*)(std::uint16_t)>(&ZEKChangerCmdReadElementStatus::getSCSIDescriptorLength);
    declared<ReturnCode (ZEKChangerCmdReadElementStatus::*)()>(
        &ZEKChangerCmdReadElementStatus::allocElemStatusBuffer);
    using RecordConverter =
        bool (ZEKChangerCmdReadElementStatus::*)(const std::uint8_t*, std::uint32_t);
    declared<RecordConverter>(&ZEKChangerCmdReadElementStatus::translate2MediumTranspElement);
    declared<RecordConverter>(&ZEKChangerCmdReadElementStatus::translate2StorageElement);
    declared<RecordConverter>(&ZEKChangerCmdReadElementStatus::translate2IE_Element);
    declared<RecordConverter>(&ZEKChangerCmdReadElementStatus::translate2DataTransfElement);
    declared<bool (*)(void*, unsigned short, HostChangerElement&)>(
        &ZEKChangerCmdElementInformation::translateAddress);
    declared<int (ChangerCmdReadCartridgeLocation::*)()>(
        &ChangerCmdReadCartridgeLocation::doTransformation);
    declared<int (ZEKChangerCmdReadCartridgeLocation::*)(const unsigned char*)>(
        &ZEKChangerCmdReadCartridgeLocation::doTransformation);
    declared<unsigned char* (StorageWithDVCIDElemStatusDescriptor::*)()>(
        &StorageWithDVCIDElemStatusDescriptor::getBinary_Identifier);
    declared<unsigned char* (DataTransferwDVCIDElemStatusDescriptor::*)()>(
        &DataTransferwDVCIDElemStatusDescriptor::getBinary_Identifier);

    declared<int (UpdateFirmware::*)(const char*, unsigned char**, HostULong*)>(
        &UpdateFirmware::loadBinaryMicrocodeFile);
    declared<int (UpdateFirmware::*)(ScsiTarget*, unsigned char*, HostULong)>(
        &UpdateFirmware::performFirmwareUpdate);
    declared<bool (*)(unsigned char*, HostULong, std::string, HostULong&)>(&getVPDEntryAsULong);
    declared<bool (*)(unsigned char*, HostULong, std::string, std::string&)>(&getVPDEntryAsString);
    declared<std::uint32_t (*)(void*, HostDevInfo*, HostULong, std::string&)>(
        &getDeviceRegistryProperty);
    declared<std::uint32_t (*)(void*, HostDevInfo*, const char*, std::string&)>(
        &getDeviceDriverRegistryProperty);
}

}  // namespace

// A host's own variables of the declared types, handed to the library.
void useTheDeclaredInterface(ScsiTarget* target, HostDevInfo* element) {
    membersTakeTheDeclaredTypes();

    HostULong length = 0;
    TapeMetaCmdQueryParam query(target, 32);
    query.getBlockLength(length);
    TapeMetaCmdSetParam set(target, 32);
    set.setBlockLength(length, &length);

    unsigned char* microcode = nullptr;
    UpdateFirmware update;
    update.loadBinaryMicrocodeFile("microcode.bin", &microcode, &length);
    getVPDEntryAsULong(microcode, length, "lib_feature", length);

    const HostGuid* storagePorts = &testHost;
    std::string text;
    getDeviceRegistryProperty(nullptr, element, storagePorts->Data1, text);

    ParameterValueTemplate<HostLong> entry(HostLong(4096), "Block size", PARAM_BLOCK_SIZE, true,
                                           OUTPUT_HEX);
    text = entry.getDecodedValue();

    ScsiCmdLogSense logSense(1, 0x2E, 0, 64);
    ReturnCode supported = logSense.isAttributeSupported(1);
    supported = logSense.isAttributeTypeInteger(1);

    HostCartridgeLocation locations;
    ZEKChangerCmdReadCartridgeLocation twin(static_cast<GenericScsiCommand*>(&locations));
    ZEKTapeCmdCreatePartition partitions(1, 2u);
    ZEKScsiCmdRequestSense sense(HostULong(32));
    ZEKChangerCmdRequestSense changerSense(HostULong(32));
    TapeCmdSpace space(1, HostLong(-2));
    ChangerElementStatusData report(microcode, length, true);
    HostDescriptor descriptor;
    HostCommand command;
    HostDriverCommand driverCommand;
    HostTarget hostTarget;
    HostDriverTarget driverTarget;
    command.setIoDataLength(length);
    logger->logBinary("HOST", 0, "microcode", reinterpret_cast<char*>(microcode), length);
    (void)supported;
}

int main() {
    return 0;
}
