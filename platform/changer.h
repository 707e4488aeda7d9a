// The Windows changer interface on a changer's handle: control codes and the records they
// exchange. Native platform: <windows.h>'s own (winioctl.h); simulated platform: defined from
// their documented byte layouts (the machine's byte order).
#pragma once

#include <cstddef>

#include "platform/win.h"

namespace win {

// Features0: the changer can exchange media.
constexpr ULONG CHANGER_FEATURE_EXCHANGE_MEDIA = 0x00000020u;

// CHANGER_SET_ACCESS controls.
constexpr ULONG CHANGER_LOCK_ELEMENT = 0;
constexpr ULONG CHANGER_UNLOCK_ELEMENT = 1;

constexpr std::size_t CHANGER_VOLUME_ID_SIZE = 36;

}  // namespace win

#ifdef ZEK_PLATFORM_NATIVE

// <windows.h> leaves it out under WIN32_LEAN_AND_MEAN, which a host may define.
#include <winioctl.h>

namespace win {

using ::AllElements;
using ::ChangerDoor;
using ::ChangerDrive;
using ::ChangerIEPort;
using ::ChangerSlot;
using ::ChangerTransport;
using ::ELEMENT_TYPE;

using ::CHANGER_ELEMENT;
using ::CHANGER_ELEMENT_LIST;
using ::CHANGER_ELEMENT_STATUS;
using ::CHANGER_ELEMENT_STATUS_EX;
using ::CHANGER_EXCHANGE_MEDIUM;
using ::CHANGER_INITIALIZE_ELEMENT_STATUS;
using ::CHANGER_MOVE_MEDIUM;
using ::CHANGER_READ_ELEMENT_STATUS;
using ::CHANGER_SET_ACCESS;
using ::CHANGER_SET_POSITION;
using ::GET_CHANGER_PARAMETERS;

}  // namespace win

#else  // simulated platform

#include "platform/simulated.h"

constexpr win::DWORD IOCTL_CHANGER_GET_PARAMETERS = 0x00304000u;
constexpr win::DWORD IOCTL_CHANGER_SET_ACCESS = 0x0030C010u;
constexpr win::DWORD IOCTL_CHANGER_GET_ELEMENT_STATUS = 0x0030C014u;
constexpr win::DWORD IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS = 0x00304018u;
constexpr win::DWORD IOCTL_CHANGER_SET_POSITION = 0x0030401Cu;
constexpr win::DWORD IOCTL_CHANGER_EXCHANGE_MEDIUM = 0x00304020u;
constexpr win::DWORD IOCTL_CHANGER_MOVE_MEDIUM = 0x00304024u;

// CHANGER_ELEMENT_STATUS flags.
constexpr win::DWORD ELEMENT_STATUS_FULL = 0x00000001u;
constexpr win::DWORD ELEMENT_STATUS_IMPEXP = 0x00000002u;
constexpr win::DWORD ELEMENT_STATUS_EXCEPT = 0x00000004u;
constexpr win::DWORD ELEMENT_STATUS_ACCESS = 0x00000008u;
constexpr win::DWORD ELEMENT_STATUS_EXENAB = 0x00000010u;
constexpr win::DWORD ELEMENT_STATUS_INENAB = 0x00000020u;
constexpr win::DWORD ELEMENT_STATUS_LUN_VALID = 0x00001000u;
constexpr win::DWORD ELEMENT_STATUS_ID_VALID = 0x00002000u;
constexpr win::DWORD ELEMENT_STATUS_NOT_BUS = 0x00008000u;
constexpr win::DWORD ELEMENT_STATUS_INVERT = 0x00400000u;
constexpr win::DWORD ELEMENT_STATUS_SVALID = 0x00800000u;
constexpr win::DWORD ELEMENT_STATUS_PVOLTAG = 0x10000000u;

namespace win {

// Element types of the changer interface; 1 to 4 are the SCSI element type codes.
enum ELEMENT_TYPE {
    AllElements,
    ChangerTransport,
    ChangerSlot,
    ChangerIEPort,
    ChangerDrive,
    ChangerDoor,
    ChangerKeypad,
    ChangerMaxElement
};
static_assert(sizeof(ELEMENT_TYPE) == 4);

// An element by type and zero-based index within its type.
struct CHANGER_ELEMENT {
    ELEMENT_TYPE ElementType;
    DWORD ElementAddress;
};
static_assert(sizeof(CHANGER_ELEMENT) == 8);
static_assert(offsetof(CHANGER_ELEMENT, ElementAddress) == 4);

// A run of elements of one type.
struct CHANGER_ELEMENT_LIST {
    CHANGER_ELEMENT Element;
    DWORD NumberOfElements;
};
static_assert(sizeof(CHANGER_ELEMENT_LIST) == 12);
static_assert(offsetof(CHANGER_ELEMENT_LIST, NumberOfElements) == 8);

// The changer's element counts, first numbers, capabilities and features.
struct GET_CHANGER_PARAMETERS {
    DWORD Size;
    WORD NumberTransportElements;
    WORD NumberStorageElements;
    WORD NumberCleanerSlots;
    WORD NumberIEElements;
    WORD NumberDataTransferElements;
    WORD NumberOfDoors;
    WORD FirstSlotNumber;
    WORD FirstDriveNumber;
    WORD FirstTransportNumber;
    WORD FirstIEPortNumber;
    WORD FirstCleanerSlotAddress;
    WORD MagazineSize;
    DWORD DriveCleanTimeout;
    DWORD Features0;
    DWORD Features1;
    BYTE MoveFromTransport;
    BYTE MoveFromSlot;
    BYTE MoveFromIePort;
    BYTE MoveFromDrive;
    BYTE ExchangeFromTransport;
    BYTE ExchangeFromSlot;
    BYTE ExchangeFromIePort;
    BYTE ExchangeFromDrive;
    BYTE LockUnlockCapabilities;
    BYTE PositionCapabilities;
    BYTE Reserved1[2];
    DWORD Reserved2[2];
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
static_assert(offsetof(GET_CHANGER_PARAMETERS, MoveFromTransport) == 40);
static_assert(offsetof(GET_CHANGER_PARAMETERS, Reserved2) == 52);

struct CHANGER_SET_ACCESS {
    CHANGER_ELEMENT Element;
    DWORD Control;
};
static_assert(sizeof(CHANGER_SET_ACCESS) == 12);
static_assert(offsetof(CHANGER_SET_ACCESS, Control) == 8);

struct CHANGER_INITIALIZE_ELEMENT_STATUS {
    CHANGER_ELEMENT_LIST ElementList;
    BOOLEAN BarCodeScan;
};
static_assert(sizeof(CHANGER_INITIALIZE_ELEMENT_STATUS) == 16);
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
    CHANGER_ELEMENT_LIST ElementList;
    BOOLEAN VolumeTagInfo;
};
static_assert(sizeof(CHANGER_READ_ELEMENT_STATUS) == 16);
static_assert(offsetof(CHANGER_READ_ELEMENT_STATUS, VolumeTagInfo) == 12);

// One element's status as IOCTL_CHANGER_GET_ELEMENT_STATUS answers it.
struct CHANGER_ELEMENT_STATUS {
    CHANGER_ELEMENT Element;
    CHANGER_ELEMENT SrcElementAddress;
    DWORD Flags;
    DWORD ExceptionCode;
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
    DWORD Flags;
    DWORD ExceptionCode;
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

#endif
