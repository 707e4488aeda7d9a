// Storage control codes and the records exchanged with SCSI ports through DeviceIoControl,
// defined from their documented 64-bit byte layouts (<windows.h> has none of them but the
// adapter property query).
#pragma once

#include <cstddef>

#include "platform/win.h"

namespace win {

constexpr DWORD IOCTL_SCSI_PASS_THROUGH_DIRECT = 0x0004D014u;
constexpr DWORD IOCTL_SCSI_GET_INQUIRY_DATA = 0x0004100Cu;
constexpr DWORD IOCTL_SCSI_GET_CAPABILITIES = 0x00041010u;
constexpr DWORD IOCTL_SCSI_GET_ADDRESS = 0x00041018u;
constexpr DWORD IOCTL_SCSI_RESCAN_BUS = 0x0004101Cu;

constexpr UCHAR SCSI_IOCTL_DATA_OUT = 0;
constexpr UCHAR SCSI_IOCTL_DATA_IN = 1;
constexpr UCHAR SCSI_IOCTL_DATA_UNSPECIFIED = 2;

struct SCSI_PASS_THROUGH_DIRECT {
    USHORT Length;
    UCHAR ScsiStatus;
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
    UCHAR CdbLength;
    UCHAR SenseInfoLength;
    UCHAR DataIn;
    ULONG DataTransferLength;
    ULONG TimeOutValue;
    void* DataBuffer;
    ULONG SenseInfoOffset;
    UCHAR Cdb[16];
};
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 56);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, ScsiStatus) == 2);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, PathId) == 3);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, TargetId) == 4);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Lun) == 5);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, CdbLength) == 6);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoLength) == 7);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataIn) == 8);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataTransferLength) == 12);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, TimeOutValue) == 16);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataBuffer) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoOffset) == 32);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb) == 36);

// The 192-byte block a pass-through sends: the request, a filler and the sense area.
constexpr std::size_t PASS_THROUGH_SENSE_AREA_SIZE = 132;
struct SCSI_PASS_THROUGH_DIRECT_WITH_SENSE {
    SCSI_PASS_THROUGH_DIRECT Request;
    ULONG Filler;
    UCHAR SenseArea[PASS_THROUGH_SENSE_AREA_SIZE];
};
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT_WITH_SENSE) == 192);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, Filler) == 56);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, SenseArea) == 60);

}  // namespace win

// The adapter property query of the storage stack: <windows.h>'s own on the native platform.
#ifdef ZEK_PLATFORM_NATIVE

// <windows.h> leaves it out under WIN32_LEAN_AND_MEAN, which a host may define.
#include <winioctl.h>

namespace win {

using ::PropertyStandardQuery;
using ::STORAGE_ADAPTER_DESCRIPTOR;
using ::STORAGE_PROPERTY_QUERY;
using ::StorageAdapterProperty;

}  // namespace win

#else  // simulated platform

#include "platform/simulated.h"

constexpr win::DWORD IOCTL_STORAGE_QUERY_PROPERTY = 0x002D1400u;

namespace win {

constexpr ULONG StorageAdapterProperty = 1;
constexpr ULONG PropertyStandardQuery = 0;

struct STORAGE_PROPERTY_QUERY {
    ULONG PropertyId;
    ULONG QueryType;
    UCHAR AdditionalParameters[1];
};
static_assert(sizeof(STORAGE_PROPERTY_QUERY) == 12);
static_assert(offsetof(STORAGE_PROPERTY_QUERY, QueryType) == 4);
static_assert(offsetof(STORAGE_PROPERTY_QUERY, AdditionalParameters) == 8);

struct STORAGE_ADAPTER_DESCRIPTOR {
    ULONG Version;
    ULONG Size;
    ULONG MaximumTransferLength;
    ULONG MaximumPhysicalPages;
    ULONG AlignmentMask;
    UCHAR AdapterUsesPio;
    UCHAR AdapterScansDown;
    UCHAR CommandQueueing;
    UCHAR AcceleratedTransfer;
    UCHAR BusType;
    USHORT BusMajorVersion;
    USHORT BusMinorVersion;
    UCHAR SrbType;
    UCHAR AddressType;
};
static_assert(sizeof(STORAGE_ADAPTER_DESCRIPTOR) == 32);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, MaximumTransferLength) == 8);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, MaximumPhysicalPages) == 12);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, AlignmentMask) == 16);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, BusType) == 24);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, BusMajorVersion) == 26);
static_assert(offsetof(STORAGE_ADAPTER_DESCRIPTOR, SrbType) == 30);

}  // namespace win

#endif

namespace win {

struct IO_SCSI_CAPABILITIES {
    ULONG Length;
    ULONG MaximumTransferLength;
    ULONG MaximumPhysicalPages;
    ULONG SupportedAsynchronousEvents;
    ULONG AlignmentMask;
    UCHAR TaggedQueuing;
    UCHAR AdapterScansDown;
    UCHAR AdapterUsesPio;
};
static_assert(sizeof(IO_SCSI_CAPABILITIES) == 24);
static_assert(offsetof(IO_SCSI_CAPABILITIES, MaximumTransferLength) == 4);
static_assert(offsetof(IO_SCSI_CAPABILITIES, MaximumPhysicalPages) == 8);
static_assert(offsetof(IO_SCSI_CAPABILITIES, AlignmentMask) == 16);
static_assert(offsetof(IO_SCSI_CAPABILITIES, TaggedQueuing) == 20);

// The answer of IOCTL_SCSI_GET_INQUIRY_DATA: the bus count, one SCSI_BUS_DATA per bus, and per bus
// a chain of SCSI_INQUIRY_DATA records; every offset counts from the start of the answer.
struct SCSI_BUS_DATA {
    UCHAR NumberOfLogicalUnits;
    UCHAR InitiatorBusId;
    ULONG InquiryDataOffset;
};
static_assert(sizeof(SCSI_BUS_DATA) == 8);
static_assert(offsetof(SCSI_BUS_DATA, InitiatorBusId) == 1);
static_assert(offsetof(SCSI_BUS_DATA, InquiryDataOffset) == 4);

struct SCSI_ADAPTER_BUS_INFO {
    UCHAR NumberOfBuses;
    SCSI_BUS_DATA BusData[1];
};
static_assert(sizeof(SCSI_ADAPTER_BUS_INFO) == 12);
static_assert(offsetof(SCSI_ADAPTER_BUS_INFO, BusData) == 4);

struct SCSI_INQUIRY_DATA {
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
    BOOLEAN DeviceClaimed;
    ULONG InquiryDataLength;
    ULONG NextInquiryDataOffset;
    UCHAR InquiryData[1];
};
static_assert(sizeof(SCSI_INQUIRY_DATA) == 16);
static_assert(offsetof(SCSI_INQUIRY_DATA, DeviceClaimed) == 3);
static_assert(offsetof(SCSI_INQUIRY_DATA, InquiryDataLength) == 4);
static_assert(offsetof(SCSI_INQUIRY_DATA, NextInquiryDataOffset) == 8);
static_assert(offsetof(SCSI_INQUIRY_DATA, InquiryData) == 12);

// The answer of IOCTL_SCSI_GET_ADDRESS on a port or class device handle.
struct SCSI_ADDRESS {
    ULONG Length;
    UCHAR PortNumber;
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
};
static_assert(sizeof(SCSI_ADDRESS) == 8);
static_assert(offsetof(SCSI_ADDRESS, PortNumber) == 4);
static_assert(offsetof(SCSI_ADDRESS, PathId) == 5);
static_assert(offsetof(SCSI_ADDRESS, TargetId) == 6);
static_assert(offsetof(SCSI_ADDRESS, Lun) == 7);

}  // namespace win
