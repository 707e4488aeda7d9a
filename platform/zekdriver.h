// Control codes and records of the maker's tape and changer driver, defined from their
// documented byte layouts (the machine's byte order).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win.h"

namespace win {

// Version text queries: 12 bytes of text, not NUL-terminated when all 12 are used.
constexpr DWORD IOCTL_QUERY_DRIVER_VERSION = 0x001F6068u;
constexpr DWORD IOCTL_QUERY_DRIVER_VERSION_CHANGER = 0x00306068u;
constexpr std::size_t ZEK_DRIVER_VERSION_SIZE = 12;

// REQUEST SENSE through the driver: no input, the sense record as output.
constexpr DWORD IOCTL_REQUEST_SENSE = 0x001F6064u;
constexpr DWORD IOCTL_REQUEST_SENSE_CHANGER = 0x00306064u;

constexpr std::size_t ZEK_SENSE_DATA_SIZE = 96;
struct ZEK_REQUEST_SENSE_DATA {
    ULONG ValidLength;  // number of valid bytes in SenseData
    UCHAR SenseData[ZEK_SENSE_DATA_SIZE];
};
static_assert(sizeof(ZEK_REQUEST_SENSE_DATA) == 100);
static_assert(offsetof(ZEK_REQUEST_SENSE_DATA, SenseData) == 4);

// Tape control codes: buffered requests with the records below.
constexpr DWORD IOCTL_GET_ENCRYPTION_STATE = 0x001F6080u;
constexpr DWORD IOCTL_VERIFY_TAPE_DATA = 0x001F60A8u;
constexpr DWORD IOCTL_LOG_SENSE = 0x001F60CCu;
constexpr DWORD IOCTL_QUERY_PARTITION = 0x001FE094u;
constexpr DWORD IOCTL_CREATE_PARTITION = 0x001FE098u;
constexpr DWORD IOCTL_SET_ACTIVE_PARTITION = 0x001FE09Cu;
constexpr DWORD IOCTL_QUERY_LOGICAL_BLOCK_PROTECTION = 0x001FE0C4u;
constexpr DWORD IOCTL_SET_LOGICAL_BLOCK_PROTECTION = 0x001FE0C8u;
constexpr DWORD IOCTL_MODE_SENSE = 0x4D1BC00Cu;
constexpr DWORD DPF_IOCTL_BUS_QUERY_DEVICES = 0x84CAC01Cu;
constexpr DWORD DPF_IOCTL_BUS_QUERY_CHANGERS = 0x84C9C01Cu;
constexpr DWORD IOCTL_DATA_ENCRYPTION_DIAGNOSTIC = 0x84CAC030u;

// MODE SENSE: page and subpage in; the layout byte (6- or 10-byte header) and the mode data,
// in SCSI byte order, out.
constexpr UCHAR ZEK_MODE_LAYOUT_6 = 0x1A;
constexpr UCHAR ZEK_MODE_LAYOUT_10 = 0x5A;
constexpr std::size_t ZEK_MODE_DATA_SIZE = 255;
struct ZEK_MODE_SENSE_DATA {
    UCHAR PageCode;
    UCHAR SubPageCode;
    UCHAR Reserved[6];
    UCHAR Layout;
    UCHAR ModeData[ZEK_MODE_DATA_SIZE];
};
static_assert(sizeof(ZEK_MODE_SENSE_DATA) == 264);
static_assert(offsetof(ZEK_MODE_SENSE_DATA, Layout) == 8);
static_assert(offsetof(ZEK_MODE_SENSE_DATA, ModeData) == 9);

constexpr std::size_t ZEK_LOG_DATA_SIZE = 1024;
struct ZEK_LOG_SENSE_DATA {
    UCHAR PageCode;
    UCHAR SubPageCode;
    UCHAR PageControl;
    UCHAR Reserved1[5];
    ULONG Length;  // bytes of log data
    UCHAR Reserved2[4];
    UCHAR LogData[ZEK_LOG_DATA_SIZE];
};
static_assert(sizeof(ZEK_LOG_SENSE_DATA) == 1040);
static_assert(offsetof(ZEK_LOG_SENSE_DATA, Length) == 8);
static_assert(offsetof(ZEK_LOG_SENSE_DATA, LogData) == 16);

// VERIFY flags.
constexpr UCHAR ZEK_VERIFY_VTE = 0x04;
constexpr UCHAR ZEK_VERIFY_VLBPM = 0x08;
constexpr UCHAR ZEK_VERIFY_VBF = 0x10;
constexpr UCHAR ZEK_VERIFY_IMMED = 0x20;
constexpr UCHAR ZEK_VERIFY_BYTCMP = 0x40;
constexpr UCHAR ZEK_VERIFY_FIXED = 0x80;
struct ZEK_VERIFY_DATA {
    UCHAR Flags;
    UCHAR Reserved1[15];
    UCHAR Length[3];  // big-endian, as the CDB holds it
    UCHAR Reserved2;
};
static_assert(sizeof(ZEK_VERIFY_DATA) == 20);
static_assert(offsetof(ZEK_VERIFY_DATA, Length) == 16);

struct ZEK_SET_ACTIVE_PARTITION {
    UCHAR PartitionNumber;
    UCHAR Reserved1[7];
    std::uint64_t LogicalBlockId;
    UCHAR Reserved2[32];
};
static_assert(sizeof(ZEK_SET_ACTIVE_PARTITION) == 48);
static_assert(offsetof(ZEK_SET_ACTIVE_PARTITION, LogicalBlockId) == 8);

// CREATE PARTITION and QUERY PARTITION share one record; QUERY reads its first bytes as
// maximum count, active partition, count and size unit.
constexpr std::size_t ZEK_PARTITION_SIZES = 255;
struct ZEK_PARTITION_DATA {
    UCHAR Byte0;  // CREATE: partition type; QUERY: maximum number of partitions
    UCHAR Byte1;  // CREATE: number of partitions; QUERY: active partition
    UCHAR Byte2;  // CREATE: size unit; QUERY: number of partitions
    UCHAR Byte3;  // CREATE: 0; QUERY: size unit
    USHORT Size[ZEK_PARTITION_SIZES];
    UCHAR PartitionMethod;
    UCHAR Reserved[31];
};
static_assert(sizeof(ZEK_PARTITION_DATA) == 546);
static_assert(offsetof(ZEK_PARTITION_DATA, Size) == 4);
static_assert(offsetof(ZEK_PARTITION_DATA, PartitionMethod) == 514);

struct ZEK_LOGICAL_BLOCK_PROTECTION {
    UCHAR Byte0;  // QUERY: goes to mode data byte 7; SET: 0
    UCHAR LbpMethod;
    UCHAR LbpInfoLength;
    UCHAR LbpWrite;
    UCHAR LbpRead;
    UCHAR Rbdp;
    UCHAR Reserved[26];
};
static_assert(sizeof(ZEK_LOGICAL_BLOCK_PROTECTION) == 32);
static_assert(offsetof(ZEK_LOGICAL_BLOCK_PROTECTION, Rbdp) == 5);

struct ZEK_ENCRYPTION_STATE {
    UCHAR Capable;
    UCHAR Method;
    UCHAR Status;
    UCHAR Reserved[13];
};
static_assert(sizeof(ZEK_ENCRYPTION_STATE) == 16);

struct ZEK_ENCRYPTION_DIAGNOSTIC {
    ULONG Type;
    ULONG Errno;
    ULONG CompletionCode;
    UCHAR Reserved[8];
};
static_assert(sizeof(ZEK_ENCRYPTION_DIAGNOSTIC) == 20);
static_assert(offsetof(ZEK_ENCRYPTION_DIAGNOSTIC, Errno) == 4);
static_assert(offsetof(ZEK_ENCRYPTION_DIAGNOSTIC, CompletionCode) == 8);

// Data-path query: a 4-byte size probe answers the size of the whole list answer, which is a
// 32-bit value followed by one descriptor per path.
constexpr std::size_t ZEK_PATH_LIST_HEADER_SIZE = 4;
struct FAILOVER_DEVICE_DESCRIPTOR {
    char FirstText[64];
    char SecondText[72];
    UCHAR PortNumber;
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
    UCHAR FirstFlag;
    UCHAR SecondFlag;
    UCHAR Reserved[2];
};
static_assert(sizeof(FAILOVER_DEVICE_DESCRIPTOR) == 144);
static_assert(offsetof(FAILOVER_DEVICE_DESCRIPTOR, SecondText) == 64);
static_assert(offsetof(FAILOVER_DEVICE_DESCRIPTOR, PortNumber) == 136);
static_assert(offsetof(FAILOVER_DEVICE_DESCRIPTOR, SecondFlag) == 141);

}  // namespace win

namespace win {

// Cartridge locations of a changer's slots: input the zero-based slot index of the first
// location and the number of locations, output that many location records.
constexpr DWORD IOCTL_READ_CARTRIDGE_LOCATION = 0x0030E06Cu;

struct ZEK_READ_CARTRIDGE_LOCATION {
    USHORT FirstSlotIndex;
    USHORT NumberOfLocations;
};
static_assert(sizeof(ZEK_READ_CARTRIDGE_LOCATION) == 4);
static_assert(offsetof(ZEK_READ_CARTRIDGE_LOCATION, NumberOfLocations) == 2);

// A storage element descriptor with volume tag and device identifier; the two addresses are
// little-endian. Bytes 2 (FULL 01h, EXCEPT 04h, ACCESS 08h) and 9 (SVALID 80h, INVERT 40h)
// hold flags.
constexpr std::size_t CARTRIDGE_LOCATION_IDENTIFIER_SIZE = 24;
struct CARTRIDGE_LOCATION_DESCRIPTOR {
    UCHAR ElementAddress[2];
    UCHAR Flags;
    UCHAR Reserved3;
    UCHAR Asc;
    UCHAR Ascq;
    UCHAR Reserved6[3];
    UCHAR SourceFlags;
    UCHAR SourceAddress[2];
    UCHAR PrimaryVolumeTag[36];
    UCHAR CodeSet;
    UCHAR IdentifierType;
    UCHAR Reserved50;
    UCHAR IdentifierLength;
    UCHAR Identifier[CARTRIDGE_LOCATION_IDENTIFIER_SIZE];
};
static_assert(sizeof(CARTRIDGE_LOCATION_DESCRIPTOR) == 76);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, Flags) == 2);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, Asc) == 4);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, SourceFlags) == 9);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, SourceAddress) == 10);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, PrimaryVolumeTag) == 12);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, CodeSet) == 48);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, IdentifierType) == 49);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, IdentifierLength) == 51);
static_assert(offsetof(CARTRIDGE_LOCATION_DESCRIPTOR, Identifier) == 52);

}  // namespace win
