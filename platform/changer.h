// The Windows changer interface on a changer's handle: control codes and the records they
// exchange, defined from their documented byte layouts (the machine's byte order).
#pragma once

#include <cstddef>

#include "platform/win.h"

namespace win {

constexpr DWORD IOCTL_CHANGER_GET_PARAMETERS = 0x00304000u;
constexpr DWORD IOCTL_CHANGER_SET_ACCESS = 0x0030C010u;
constexpr DWORD IOCTL_CHANGER_GET_ELEMENT_STATUS = 0x0030C014u;
constexpr DWORD IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS = 0x00304018u;
constexpr DWORD IOCTL_CHANGER_SET_POSITION = 0x0030401Cu;
constexpr DWORD IOCTL_CHANGER_EXCHANGE_MEDIUM = 0x00304020u;
constexpr DWORD IOCTL_CHANGER_MOVE_MEDIUM = 0x00304024u;

// Element types of the changer interface; 1 to 4 are the SCSI element type codes.
enum ELEMENT_TYPE : ULONG {
    ELEMENT_TYPE_ALL = 0,
    ELEMENT_TYPE_TRANSPORT = 1,
    ELEMENT_TYPE_SLOT = 2,
    ELEMENT_TYPE_IE_PORT = 3,
    ELEMENT_TYPE_DRIVE = 4,
    ELEMENT_TYPE_DOOR = 5,
};

// An element by type and zero-based index within its type.
struct CHANGER_ELEMENT {
    ULONG ElementType;
    ULONG ElementAddress;
};
static_assert(sizeof(CHANGER_ELEMENT) == 8);
static_assert(offsetof(CHANGER_ELEMENT, ElementAddress) == 4);

// The changer's element counts, first numbers and features (the fields the library reads).
struct GET_CHANGER_PARAMETERS {
    UCHAR Reserved0[4];
    USHORT NumberTransportElements;
    USHORT NumberStorageElements;
    USHORT NumberCleanerSlots;
    USHORT NumberIEElements;
    USHORT NumberDataTransferElements;
    UCHAR Reserved14[2];
    USHORT FirstSlotNumber;
    USHORT FirstDriveNumber;
    USHORT FirstTransportNumber;
    USHORT FirstIEPortNumber;
    USHORT FirstCleanerSlotAddress;
    UCHAR Reserved26[6];
    ULONG Features0;
    UCHAR Reserved36[24];
};
static_assert(sizeof(GET_CHANGER_PARAMETERS) == 60);
static_assert(offsetof(GET_CHANGER_PARAMETERS, NumberTransportElements) == 4);
static_assert(offsetof(GET_CHANGER_PARAMETERS, NumberStorageElements) == 6);
static_assert(offsetof(GET_CHANGER_PARAMETERS, NumberCleanerSlots) == 8);
static_assert(offsetof(GET_CHANGER_PARAMETERS, NumberIEElements) == 10);
static_assert(offsetof(GET_CHANGER_PARAMETERS, NumberDataTransferElements) == 12);
static_assert(offsetof(GET_CHANGER_PARAMETERS, FirstSlotNumber) == 16);
static_assert(offsetof(GET_CHANGER_PARAMETERS, FirstDriveNumber) == 18);
static_assert(offsetof(GET_CHANGER_PARAMETERS, FirstTransportNumber) == 20);
static_assert(offsetof(GET_CHANGER_PARAMETERS, FirstIEPortNumber) == 22);
static_assert(offsetof(GET_CHANGER_PARAMETERS, FirstCleanerSlotAddress) == 24);
static_assert(offsetof(GET_CHANGER_PARAMETERS, Features0) == 32);

// Features0: the changer can exchange media.
constexpr ULONG CHANGER_FEATURE_EXCHANGE_MEDIA = 0x00000020u;

// CHANGER_SET_ACCESS controls.
constexpr ULONG CHANGER_LOCK_ELEMENT = 0;
constexpr ULONG CHANGER_UNLOCK_ELEMENT = 1;

struct CHANGER_SET_ACCESS {
    CHANGER_ELEMENT Element;
    ULONG Control;
};
static_assert(sizeof(CHANGER_SET_ACCESS) == 12);
static_assert(offsetof(CHANGER_SET_ACCESS, Control) == 8);

struct CHANGER_INITIALIZE_ELEMENT_STATUS {
    CHANGER_ELEMENT ElementList;
    ULONG NumberOfElements;
    BOOLEAN BarCodeScan;
};
static_assert(sizeof(CHANGER_INITIALIZE_ELEMENT_STATUS) == 16);
static_assert(offsetof(CHANGER_INITIALIZE_ELEMENT_STATUS, NumberOfElements) == 8);
static_assert(offsetof(CHANGER_INITIALIZE_ELEMENT_STATUS, BarCodeScan) == 12);

struct CHANGER_SET_POSITION {
    CHANGER_ELEMENT Transport;
    CHANGER_ELEMENT Destination;
    BOOLEAN Flip;
};
static_assert(sizeof(CHANGER_SET_POSITION) == 20);
static_assert(offsetof(CHANGER_SET_POSITION, Destination) == 8);
static_assert(offsetof(CHANGER_SET_POSITION, Flip) == 16);

struct CHANGER_MOVE_MEDIUM {
    CHANGER_ELEMENT Transport;
    CHANGER_ELEMENT Source;
    CHANGER_ELEMENT Destination;
    BOOLEAN Flip;
};
static_assert(sizeof(CHANGER_MOVE_MEDIUM) == 28);
static_assert(offsetof(CHANGER_MOVE_MEDIUM, Source) == 8);
static_assert(offsetof(CHANGER_MOVE_MEDIUM, Destination) == 16);
static_assert(offsetof(CHANGER_MOVE_MEDIUM, Flip) == 24);

struct CHANGER_EXCHANGE_MEDIUM {
    CHANGER_ELEMENT Transport;
    CHANGER_ELEMENT Source;
    CHANGER_ELEMENT Destination1;
    CHANGER_ELEMENT Destination2;
    BOOLEAN Flip1;
    BOOLEAN Flip2;
};
static_assert(sizeof(CHANGER_EXCHANGE_MEDIUM) == 36);
static_assert(offsetof(CHANGER_EXCHANGE_MEDIUM, Destination1) == 16);
static_assert(offsetof(CHANGER_EXCHANGE_MEDIUM, Destination2) == 24);
static_assert(offsetof(CHANGER_EXCHANGE_MEDIUM, Flip1) == 32);
static_assert(offsetof(CHANGER_EXCHANGE_MEDIUM, Flip2) == 33);

// The request of IOCTL_CHANGER_GET_ELEMENT_STATUS.
struct CHANGER_READ_ELEMENT_STATUS {
    CHANGER_ELEMENT ElementList;
    ULONG NumberOfElements;
    BOOLEAN VolumeTagInfo;
};
static_assert(sizeof(CHANGER_READ_ELEMENT_STATUS) == 16);
static_assert(offsetof(CHANGER_READ_ELEMENT_STATUS, NumberOfElements) == 8);
static_assert(offsetof(CHANGER_READ_ELEMENT_STATUS, VolumeTagInfo) == 12);

// CHANGER_ELEMENT_STATUS flags.
constexpr ULONG ELEMENT_STATUS_FULL = 0x00000001u;
constexpr ULONG ELEMENT_STATUS_IMPEXP = 0x00000002u;
constexpr ULONG ELEMENT_STATUS_EXCEPT = 0x00000004u;
constexpr ULONG ELEMENT_STATUS_ACCESS = 0x00000008u;
constexpr ULONG ELEMENT_STATUS_EXENAB = 0x00000010u;
constexpr ULONG ELEMENT_STATUS_INENAB = 0x00000020u;
constexpr ULONG ELEMENT_STATUS_LUN_VALID = 0x00001000u;
constexpr ULONG ELEMENT_STATUS_ID_VALID = 0x00002000u;
constexpr ULONG ELEMENT_STATUS_NOT_BUS = 0x00008000u;
constexpr ULONG ELEMENT_STATUS_INVERT = 0x00400000u;
constexpr ULONG ELEMENT_STATUS_SVALID = 0x00800000u;
constexpr ULONG ELEMENT_STATUS_PVOLTAG = 0x10000000u;

constexpr std::size_t CHANGER_VOLUME_ID_SIZE = 36;

// One element's status as IOCTL_CHANGER_GET_ELEMENT_STATUS answers it.
struct CHANGER_ELEMENT_STATUS {
    CHANGER_ELEMENT Element;
    CHANGER_ELEMENT SrcElementAddress;
    ULONG Flags;
    ULONG ExceptionCode;
    UCHAR TargetId;
    UCHAR Lun;
    USHORT Reserved;
    UCHAR PrimaryVolumeID[CHANGER_VOLUME_ID_SIZE];
    UCHAR AlternateVolumeID[CHANGER_VOLUME_ID_SIZE];
};
static_assert(sizeof(CHANGER_ELEMENT_STATUS) == 100);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, SrcElementAddress) == 8);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, Flags) == 16);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, ExceptionCode) == 20);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, TargetId) == 24);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, Lun) == 25);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, PrimaryVolumeID) == 28);
static_assert(offsetof(CHANGER_ELEMENT_STATUS, AlternateVolumeID) == 64);

// The same with the identification of the drive in a data transfer element.
struct CHANGER_ELEMENT_STATUS_EX {
    CHANGER_ELEMENT Element;
    CHANGER_ELEMENT SrcElementAddress;
    ULONG Flags;
    ULONG ExceptionCode;
    UCHAR TargetId;
    UCHAR Lun;
    USHORT Reserved;
    UCHAR PrimaryVolumeID[CHANGER_VOLUME_ID_SIZE];
    UCHAR AlternateVolumeID[CHANGER_VOLUME_ID_SIZE];
    UCHAR VendorIdentification[8];
    UCHAR ProductIdentification[16];
    UCHAR SerialNumber[32];
};
static_assert(sizeof(CHANGER_ELEMENT_STATUS_EX) == 156);
static_assert(offsetof(CHANGER_ELEMENT_STATUS_EX, Flags) == 16);
static_assert(offsetof(CHANGER_ELEMENT_STATUS_EX, PrimaryVolumeID) == 28);
static_assert(offsetof(CHANGER_ELEMENT_STATUS_EX, VendorIdentification) == 100);
static_assert(offsetof(CHANGER_ELEMENT_STATUS_EX, ProductIdentification) == 108);
static_assert(offsetof(CHANGER_ELEMENT_STATUS_EX, SerialNumber) == 124);

}  // namespace win
