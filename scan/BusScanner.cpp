// The bus scanners: the maker's driver devices by their DOS names, the logical units of every
// SCSI port, and the remaining DOS tape names. Every device kept is opened, described and
// closed again.
#include <cstdio>
#include <memory>
#include <string>

#include "core/AdapterBusInfo.h"
#include "core/Logger.h"
#include "core/WinText.h"
#include "core/ZEKScsiTarget.h"
#include "platform/scsi.h"
#include "scan/DeviceController.h"
#include "scan/ScanBuffers.h"

namespace {

constexpr unsigned short kScanLogId = 5;
constexpr unsigned short kCountLogId = 6;
// The longest name built here is "\\.\scsi4294967295:", 19 characters and the terminator, so 32
// bytes hold any port number.
constexpr std::size_t kPortNameSize = 32;
// The step is both the first size tried and the increment: 2048, 4096 and so on up to 18432, which
// makes nine tries at most.
constexpr std::uint32_t kInquiryBufferStep = 2048;
constexpr std::uint32_t kInquiryBufferLargest = 18432;
constexpr std::uint32_t kInquiryDumpLength = 256;
// These two are the SCSI peripheral device types for sequential access (tape) and medium changer
// units; takeLogicalUnit drops units of other types.
constexpr unsigned char kTapeType = 0x01;
constexpr unsigned char kChangerType = 0x08;

// Closes the handle when it goes out of scope.
struct HandleCloser {
    // unique_ptr calls this for non-null pointers only, so a port that did not open causes no
    // CloseHandle call.
    void operator()(void* handle) const { win::CloseHandle(handle); }
};
using OpenHandle = std::unique_ptr<void, HandleCloser>;

OpenHandle openPort(const char* name) {
    win::HANDLE handle = zek::openDeviceReadWrite(name);
    // A failed open gives INVALID_HANDLE_VALUE, which is not null. Turning it into null lets
    // callers test the result with a plain "if (!port)" and keeps the closer away from it.
    return OpenHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool hasPrefix(const std::string& name, const char* prefix) {
    // The comparison ignores case and stops after the length of the prefix: "TAPE0" and "Tape12"
    // both match "Tape", while a name shorter than the prefix does not match.
    return win::_strnicmp(name.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

// The DOS device list; the count is 0 when none was had.
struct DosDeviceList {
    // The member initializers below run before this body, so getDosDevices starts from a null
    // pointer and a count of 0. The buffer belongs to this object and is freed with delete[],
    // which is why copying is ruled out.
    DosDeviceList() { count = getDosDevices(&names); }
    ~DosDeviceList() { delete[] names; }
    DosDeviceList(const DosDeviceList&) = delete;
    DosDeviceList& operator=(const DosDeviceList&) = delete;

    char* names = nullptr;
    int count = 0;
};

std::int32_t deviceNumberOf(const std::string& path) {
    // The path must contain a digit: without one, substr would get npos and throw. Callers check
    // that first. For "\\.\Tape12" the text handed to the parser is "12".
    std::size_t digit = path.find_first_of("0123456789");
    return static_cast<std::int32_t>(parseIntegerValue(path.substr(digit)));
}

}  // namespace

int DeviceController::rediscoverSCSIBus(bool includeQorm, std::string start, std::string end,
                                        std::string exclude) {
    // This and rescanSCSIBus differ only in the first argument, which decides whether countPorts
    // makes each port rescan its buses. The options have to be parsed first, because scanSCSIBus
    // takes no arguments and works from the members.
    parseScanOptions(false, includeQorm, start, end, exclude);
    return scanSCSIBus();
}

int DeviceController::rescanSCSIBus(bool includeQorm, std::string start, std::string end,
                                    std::string exclude) {
    parseScanOptions(true, includeQorm, start, end, exclude);
    return scanSCSIBus();
}

// The objects of the list that the scan replaces leave it (closed) before the scan and are
// deleted after it: an observer told of them finds the new list whole and may even scan again,
// which replaces this scan's list in turn.
int DeviceController::scanSCSIBus() {
    logger->logInfo("SCSI", kScanLogId, "ScanSCSIBus launched forcerescan:%d start:<%s> end:<%s>",
                    forceRescan ? 1 : 0, scanStart.c_str(), scanEnd.c_str());
    // Taking the old objects out also sets hostAdapterCount back to 0, so when countPorts finds no
    // port the loop over the ports has nothing to do. From here until deleteTakenOut, this vector
    // is what holds the old objects.
    std::vector<ScsiTarget*> previous = takeOutAll();
    // The result is kept in a local, so a further scan started by an observer during the deletion
    // below does not change what this call answers.
    int result = scanIntoList();
    deleteTakenOut(previous);
    return result;
}

int DeviceController::scanIntoList() {
    // The driver devices come first, so they are already listed when the later passes run. A scan
    // limited to them ends inside this branch and answers the number of listed devices; the port
    // walk answers 0 at its end.
    if (scanMode == SCAN_ALL || scanMode == SCAN_PARTIAL_ZEK) {
        scanQormDevices();
        closeHandleOfAllDevices();
        if (scanMode == SCAN_PARTIAL_ZEK) {
            logger->logInfo("SCSI", kScanLogId, "ScanSCSIBus skip generic devices");
            return getDeviceCount();
        }
    } else {
        logger->logInfo("SCSI", kScanLogId, "Do not scan qorm devices");
    }

    logger->logInfo("SCSI", kScanLogId, "Scan SCSIBus launched");
    zek::ScanBuffer portName = zek::allocateScanBuffer(kPortNameSize);
    if (!portName) return 0;
    char* name = reinterpret_cast<char*>(portName.get());
    // This must run before the loop below, since it sets hostAdapterCount, the loop's upper bound.
    // The name buffer is scratch space that each port overwrites.
    countPorts(name);
    logger->logInfo("SCSI", kCountLogId, "scanSCSIBus detected %d Hostadapters",
                    static_cast<int>(hostAdapterCount));

    unsigned int first = scanMode == SCAN_PARTIAL_GENERIC ? firstHostAdapter2Scan : 0;
    for (unsigned int port = first; port < hostAdapterCount; ++port) {
        // A port that does not open or gives no inquiry data answers 0 and the walk goes on. Lack
        // of memory ends the whole scan, but the devices found so far stay listed.
        if (scanPort(port, name) == RC_CMD_NO_MEMORY) {
            closeHandleOfAllDevices();
            return RC_CMD_NO_MEMORY;
        }
    }
    // The buffer is freed here, so "name" must not be used below this line.
    portName.reset();
    // This pass comes after the ports because it leaves out names that isDeviceInList finds among
    // the devices already listed.
    scanGenericTapeDevices();
    closeHandleOfAllDevices();
    return 0;
}

// Counts the ports from the first one to scan up to the first that does not open, and has each
// rescan its buses when asked to.
void DeviceController::countPorts(char* portName) {
    bool partial = scanMode == SCAN_PARTIAL_GENERIC;
    // A full scan has no upper limit and ends at the first port that does not open. A partial one
    // also ends after lastHostAdapter2Scan, which is itself included.
    for (unsigned int n = partial ? firstHostAdapter2Scan : 0;
         !partial || n <= lastHostAdapter2Scan; ++n) {
        std::snprintf(portName, kPortNameSize, "\\\\.\\scsi%u:", n);
        OpenHandle port = openPort(portName);
        if (!port) return;
        // This is the highest opened port number plus one, not the number of ports opened: a
        // partial scan over ports 2 and 3 gives 4, and scanIntoList then walks from 2 while below
        // 4.
        hostAdapterCount = n + 1;
        if (forceRescan) {
            win::DWORD returned = 0;
            // All rescans are requested before scanPort reads the first inquiry data, because
            // countPorts finishes first. A rescan that fails is just logged and the port still
            // counts.
            bool rescanned = win::DeviceIoControl(port.get(), win::IOCTL_SCSI_RESCAN_BUS, nullptr,
                                                  0, nullptr, 0, &returned, nullptr);
            logger->logDebug("SCSI", kScanLogId, "scanSCSIBus for %s returned %d", portName,
                             rescanned ? 1 : 0);
        }
    }
}

int DeviceController::scanPort(unsigned int number, char* portName) {
    std::snprintf(portName, kPortNameSize, "\\\\.\\scsi%u:", number);
    // The port is opened afresh, as countPorts closed its own handle at the end of each round. The
    // handle is closed on every return from here.
    OpenHandle port = openPort(portName);
    if (!port) return 0;

    win::IO_SCSI_CAPABILITIES capabilities{};
    win::DWORD returned = 0;
    // The capabilities serve the log alone; if the request fails, the scan of the port carries on.
    if (win::DeviceIoControl(port.get(), win::IOCTL_SCSI_GET_CAPABILITIES, &capabilities,
                             sizeof capabilities, &capabilities, sizeof capabilities, &returned,
                             nullptr))
        logger->logDebug("SCSI", kScanLogId,
                         "\\scsi%d: Capabilities: MaximumTransferLength (%lu) MaximumPhysicalPages "
                         "(%lu) AlignmentMask (%lu)",
                         static_cast<int>(number),
                         static_cast<unsigned long>(capabilities.MaximumTransferLength),
                         static_cast<unsigned long>(capabilities.MaximumPhysicalPages),
                         static_cast<unsigned long>(capabilities.AlignmentMask));

    zek::ScanBuffer answer;
    std::uint32_t size = kInquiryBufferStep;
    bool answered = false;
    // The size of the answer is not known beforehand, so the request is repeated with a larger
    // buffer after any failure. An answer of 5000 bytes would fail with 2048 and 4096 and fit into
    // 6144.
    for (; size <= kInquiryBufferLargest; size += kInquiryBufferStep) {
        answer = zek::allocateScanBuffer(size);
        if (!answer) return RC_CMD_NO_MEMORY;
        returned = 0;
        if (win::DeviceIoControl(port.get(), win::IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0,
                                 answer.get(), size, &returned, nullptr)) {
            answered = true;
            break;
        }
    }
    if (!answered) {
        // The error code is fetched before the message lookup and the logging, whose own system
        // calls could replace it.
        win::DWORD error = win::GetLastError();
        logger->logDebug(
            "SCSI", kScanLogId, "IOCTL_SCSI_GET_INQUIRY_DATA failed, errno=%d (%s) BufferSize:%d",
            static_cast<int>(error), zek::systemMessageText(error).c_str(), static_cast<int>(size));
        return 0;
    }
    logger->logDebug("SCSI", kScanLogId,
                     "DeviceController IOCTL_SCSI_GET_INQUIRY_DATA passed. bufferSize %d",
                     static_cast<int>(size));
    // The length passed on is capped at the buffer size, so neither the dump nor the parser is
    // told of bytes beyond it. With 300 bytes returned in a 2048 byte buffer, the parser gets 300
    // and the dump shows 256.
    const std::uint32_t answerLength = returned < size ? returned : size;
    logger->logBinary("SCSI", kScanLogId, "host SCSI_GET_INQUIRY_DATA",
                      reinterpret_cast<const char*>(answer.get()),
                      std::min(kInquiryDumpLength, answerLength));
    zek::AdapterBusInfo info(answer.get(), answerLength);
    logger->logDebug("SCSI", kScanLogId, "\\scsi%d: adapterInfo->NumberOfBuses : %d",
                     static_cast<int>(number), static_cast<int>(info.numberOfBuses()));
    for (unsigned int bus = 0; bus < info.numberOfBuses(); ++bus) {
        logger->logDebug("SCSI", kCountLogId,
                         "\\scsi%d: adapterInfo->busdata[%d].NumberOfLogicalUnits : %d",
                         static_cast<int>(number), static_cast<int>(bus),
                         static_cast<int>(info.numberOfLogicalUnits(bus)));
        // Offsets count from the start of the answer, where the adapter's own header lies, so 0
        // cannot point to an inquiry record and the bus is passed over.
        if (info.inquiryDataOffset(bus) == 0) continue;
        for (const zek::InquiryRecord& record : info.records(bus))
            takeLogicalUnit(number, portName, record);
    }
    return 0;
}

void DeviceController::takeLogicalUnit(unsigned int port, const char* portName,
                                       const zek::InquiryRecord& record) {
    unsigned char type = record.peripheralByte();
    logger->logDebug("SCSI", kScanLogId, "Device at PathId %d TargetId %d Lun%d", record.pathId,
                     record.targetId, record.lun);
    logger->logDebug("SCSI", kScanLogId,
                     record.claimed ? "Device is Claimed" : "Device is NOT Claimed");
    logger->logDebug("SCSI", kScanLogId, "Device Type is %d", type);
    // The cheap tests come first: a unit of another type, or one outside the scan's addresses, is
    // logged and left without being opened.
    if (type != kTapeType && type != kChangerType) {
        logger->logInfo("SCSI", kScanLogId, "skipped Device type %d Target: H%d-B%d-T%d-l%d", type,
                        static_cast<int>(port), record.pathId, record.targetId, record.lun);
        return;
    }
    auto host = static_cast<unsigned char>(port);
    // Mind the argument order: this test takes bus (PathId) before target, while openDevice below
    // takes target before bus. All are integers, so the compiler would accept a mix-up.
    if (!isGenericDevicePartOfScan(host, record.pathId, record.targetId, record.lun)) {
        logger->logInfo("SCSI", kScanLogId, "Partial SCAN skipped Target: H%d-B%d-T%d-l%d",
                        static_cast<int>(port), record.pathId, record.targetId, record.lun);
        return;
    }
    auto* device = new ScsiTarget();
    // The open runs while the arguments are evaluated, before listIfOpened starts. That method
    // then takes over the object and either lists or deletes it, so nothing here may touch it
    // afterwards.
    listIfOpened(device,
                 device->openDevice(host, record.targetId, record.pathId, record.lun, portName, 1),
                 "Opened %s [%s]-[%s][%s]", portName);
}

// Lists a device that opened, closed again, with the log line; deletes one that did not (it was
// never listed, so no observer is told of it).
void DeviceController::listIfOpened(ScsiTarget* device, ReturnCode opened, const char* format,
                                    const char* path) {
    if (opened != RC_CMD_OK) {
        discard(device);
        return;
    }
    // From here the list owns the object. Closing it releases the device but keeps the object,
    // whose vendor, model and serial number are read for the log line below.
    deviceList.push_back(device);
    device->closeDevice();
    // The format comes from the caller and must hold exactly four %s, for path, vendor, model and
    // serial number, in that order.
    logger->logDebug("SCSI", kScanLogId, format, path, device->getVendorName(),
                     device->getModelName(), device->getSerialNumber());
}

int DeviceController::scanQormDevices() {
    logger->logDebug("SCSI", kScanLogId, "DeviceController::scanQormDevices Check DosDevices");
    // The devices found are appended to the list as it stands; emptying it beforehand is the work
    // of scanSCSIBus. The answer is 2 when no names could be had and otherwise 0, even if no
    // device opened.
    DosDeviceList dosDevices;
    if (dosDevices.names == nullptr) {
        logger->logInfo("SCSI", kScanLogId,
                        "DeviceController::getDosDevices Memory allocation failed");
        return 2;
    }
    bool partial = scanMode == SCAN_PARTIAL_ZEK;
    if (partial)
        logger->logDebug(
            "SCSI", kScanLogId,
            "\\\\.\\tape ZEK dd based partial scan from: \\\\.\\tape%d ==> \\\\.\\tape%d",
            firstZEKDevice2Scan, lastZEKDevice2Scan);
    if (dosDevices.count == 0) {
        logger->logInfo("SCSI", kScanLogId, "DeviceController::openDevice getDosDevices failed");
        return 2;
    }
    logger->logDebug("SCSI", kScanLogId,
                     "DeviceController::scanQormDevices QueryDosDevice size is:%d",
                     dosDevices.count);
    for (const std::string& name : zek::dosDeviceNames(dosDevices.names, dosDevices.count)) {
        if (!hasPrefix(name, "Changer") && !hasPrefix(name, "Tape")) continue;
        // The "\\.\" prefix makes Windows look the name up as a device instead of as a file in the
        // current directory.
        std::string path = "\\\\.\\" + name;
        logger->logDebug("SCSI", kScanLogId,
                         "DeviceController::scanQormDevices QueryDosDevice Checking %s",
                         path.c_str());
        if (partial) {
            // The digit check guards deviceNumberOf, which needs one. The prefix has no digits, so
            // the first one found belongs to the name. With a range of 1 to 2, "Tape1" and
            // "Changer2" stay, while "Tape0" and a bare "Tape" are skipped.
            bool numbered = path.find_first_of("0123456789") != std::string::npos;
            std::int32_t number = numbered ? deviceNumberOf(path) : -1;
            if (!numbered || number < firstZEKDevice2Scan || number > lastZEKDevice2Scan) {
                logger->logDebug("SCSI", kScanLogId, "\\\\.\\tape generic dd skip device: %s",
                                 path.c_str());
                continue;
            }
        }
        auto* device = new ZEKScsiTarget();
        listIfOpened(device, device->openDevice(path.data(), 1),
                     "Opened ZEKScsiTarget %s [%s]-[%s][%s]", path.c_str());
    }
    return 0;
}

int DeviceController::scanGenericTapeDevices() {
    // Only the two unrestricted modes go further. scanIntoList does not get here in the ZEK mode,
    // but the method is public and can be called directly.
    if (scanMode == SCAN_PARTIAL_ZEK || scanMode == SCAN_PARTIAL_GENERIC) return 0;
    logger->logDebug("SCSI", kScanLogId, "DeviceController::scanGenericDevices Check DosDevices");
    DosDeviceList dosDevices;
    if (dosDevices.count == 0) {
        logger->logDebug("SCSI", kScanLogId,
                         "DeviceController::scanGenericDevices getDosDevices()");
        logger->logInfo("SCSI", kScanLogId,
                        "DeviceController::scanGenericDevices QueryDosDevice failed ##");
        return 2;
    }
    logger->logDebug("SCSI", kScanLogId,
                     "DeviceController::scanGenericDevices QueryDosDevice size is:%d",
                     dosDevices.count);
    logger->logBinary("SCSI", 0, "QueryDosDevice", dosDevices.names,
                      static_cast<std::uint32_t>(dosDevices.count));
    // This holds up the calling thread for one second per pass, not per name. The names were read
    // before it, so a device that appears during the wait is not among them.
    win::Sleep(1000);
    for (const std::string& name : zek::dosDeviceNames(dosDevices.names, dosDevices.count)) {
        if (!hasPrefix(name, "Tape")) continue;
        std::string path = "\\\\.\\" + name;
        if (isDeviceInList(path) != nullptr) continue;
        logger->logDebug("SCSI", kScanLogId,
                         "DeviceController::scanGenericDevices QueryDosDevice Checking %s",
                         path.c_str());
        auto* device = new ScsiTarget();
        // No bus address is known for these devices, so all address parts are passed as unset and
        // the path alone identifies the device.
        ReturnCode opened = device->openDevice(ScsiTarget::kUnsetHostAdapter,
                                               ScsiTarget::kUnsetTargetOrLun, ScsiTarget::kUnsetBus,
                                               ScsiTarget::kUnsetTargetOrLun, path.c_str(), 1);
        listIfOpened(device, opened, "Opened USB ScsiTarget %s [%s]-[%s][%s]", path.c_str());
    }
    return 0;
}
