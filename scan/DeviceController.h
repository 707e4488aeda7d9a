// The process-wide device list: it owns the device objects of the tape drives and changers
// found, holds the options of the current scan and runs the bus scanners that fill it.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/ScsiTarget.h"
#include "scan/StringFunctions.h"

namespace zek {
struct InquiryRecord;
}

enum ScanMode : std::uint32_t {
    SCAN_ALL = 0,
    SCAN_ALL_GENERIC = 1,
    SCAN_PARTIAL_ZEK = 2,
    SCAN_PARTIAL_GENERIC = 3,
};

class DeviceController {
  public:
    DeviceController();
    ~DeviceController();
    // The list owns its device objects: a copy would delete them twice.
    DeviceController(const DeviceController&) = delete;
    DeviceController& operator=(const DeviceController&) = delete;

    // The list. Addresses are host adapter, target id, bus, lun in the add and remove
    // operations, and host adapter, bus, target id, lun in the membership and scan tests.
    int getDeviceCount();
    ScsiTarget* getDevice(int index);
    std::vector<ScsiTarget*>& getDeviceList();
    unsigned int getHostAdapterCount();
    void convertToList(std::list<ScsiTarget*>& list);
    int clearDeviceList();
    void closeHandleOfAllDevices();
    int addDevice(ScsiTarget* device);
    int addDevice(unsigned char host, unsigned long long target, unsigned char bus,
                  unsigned long long lun, const char* name);
    int addDevice(unsigned char host, unsigned long long target, unsigned char bus,
                  unsigned long long lun, const char* name, unsigned int openMode,
                  std::vector<int> deviceTypes);
    int removeDevice(unsigned char host, unsigned long long target, unsigned char bus,
                     unsigned long long lun, const char* name);
    int removeDevice(ScsiTarget* device);
    ScsiTarget* isDeviceInList(std::string name);
    bool isGenericDevicePartOfDeviceList(unsigned char host, unsigned char bus,
                                         unsigned long long target, unsigned long long lun);
    bool isMatchingGenericDevice(ScsiTarget* device, ScsiTarget* candidate);
    void removeMatchingGenericDevices();
    void printDeviceListIntoLog();

    // Scan options and the address tests of the scanners.
    void parseScanOptions(bool forceRescan, bool includeQorm, std::string start, std::string end,
                          std::string exclude);
    bool isGenericDeviceName(std::string text);
    bool isZEKDeviceName(std::string text);
    bool isDeviceNotInExcludeList(std::string text);
    bool isDeviceNotInExcludeList(unsigned char host, unsigned char bus, unsigned long long target,
                                  unsigned long long lun);
    bool isGenericDevicePartOfScan(unsigned char host, unsigned char bus, unsigned long long target,
                                   unsigned long long lun);
    bool isZEKDevicePartOfScan(std::string name);
    ScanMode getScanMode();
    bool isForceRescan();
    unsigned char getFirstHostAdapter2Scan();
    unsigned char getLastHostAdapter2Scan();
    unsigned char getFirstBusNumber2Scan();
    unsigned char getLastBusNumber2Scan();
    unsigned char getFirstZEKDevice2Scan();
    unsigned char getLastZEKDevice2Scan();
    unsigned long long getFirstTargetId2Scan();
    unsigned long long getLastTargetId2Scan();
    unsigned long long getFirstLun2Scan();
    unsigned long long getLastLun2Scan();

    // The scanners.
    int rediscoverSCSIBus(bool includeQorm, std::string start, std::string end,
                          std::string exclude);
    int rescanSCSIBus(bool includeQorm, std::string start, std::string end, std::string exclude);
    int scanSCSIBus();
    int scanQormDevices();
    int scanGenericTapeDevices();

    // A host's observer: one for all device lists (null: none); answers the one it replaces.
    // It is called once for each device object that was in a device list and is deleted by one:
    // by clearDeviceList (also through jorvFini and the destructor), removeDevice by address or
    // name, removeMatchingGenericDevices and a scan's own clear (a scan deletes the objects of the
    // list it replaces after it has built the new list). It is called with the object closed
    // and out of its list, just before the delete, after every object of that operation has
    // left the list and the lists that borrow from it have forgotten them: it finds the list in
    // its final state and may call any list operation, a scan included, from inside its call.
    // It is not called for removeDevice(ScsiTarget*), which hands the object back undeleted,
    // nor for an object that never entered a list (an open that failed, a device type that was
    // not wanted), nor at all by the library's unload work: the library drops the observer when
    // it is unloaded (or the process ends), before it clears its lists, so a host need not unset
    // it; only a host's own call of jorvFini still tells it.
    using DeletionObserver = void (*)(ScsiTarget* device);
    static DeletionObserver setDeletionObserver(DeletionObserver observer);

    friend bool operator==(const DeviceController& a, const DeviceController& b);

  private:
    struct Address {
        unsigned char host;
        unsigned char bus;
        unsigned long long target;
        unsigned long long lun;
    };

    ScsiTarget* takeOut(std::vector<ScsiTarget*>::iterator entry);
    ScsiTarget* takeOutClosed(std::vector<ScsiTarget*>::iterator entry);
    std::vector<ScsiTarget*> takeOutAll();
    void deleteTakenOut(const std::vector<ScsiTarget*>& devices);
    void discard(ScsiTarget* device);
    int scanIntoList();
    bool hasAddress(const ScsiTarget& device, unsigned char host, unsigned char bus,
                    unsigned long long target, unsigned long long lun) const;
    int addByPathOrAddress(unsigned char host, unsigned long long target, unsigned char bus,
                           unsigned long long lun, const char* name, unsigned int openMode,
                           const std::vector<int>* deviceTypes);
    void resetScanRange();
    void parseExcludeEntries(const std::string& exclude);
    bool readGenericAddress(const std::string& text, Address& address, bool& sgForm);
    void readScanRange();
    void countPorts(char* portName);
    int scanPort(unsigned int number, char* portName);
    void takeLogicalUnit(unsigned int port, const char* portName, const zek::InquiryRecord& record);
    void listIfOpened(ScsiTarget* device, ReturnCode opened, const char* format, const char* path);

    std::vector<ScsiTarget*> deviceList;
    std::uint32_t hostAdapterCount = 0;
    ScanMode scanMode = SCAN_ALL;
    bool forceRescan = false;
    unsigned char firstHostAdapter2Scan = 0xFF;
    unsigned char lastHostAdapter2Scan = 0xFF;
    unsigned long long firstTargetId2Scan = 0xFFFFFFFFull;
    unsigned long long lastTargetId2Scan = 0xFFFFFFFFull;
    unsigned long long firstLun2Scan = 0xFFFFFFFFull;
    unsigned long long lastLun2Scan = 0xFFFFFFFFull;
    unsigned char firstBusNumber2Scan = 0xFF;
    unsigned char lastBusNumber2Scan = 0xFF;
    unsigned char firstZEKDevice2Scan = 0;
    unsigned char lastZEKDevice2Scan = 0;
    std::string scanStart;
    std::string scanEnd;
    std::vector<std::string> excludeList;
};

bool operator==(const DeviceController& a, const DeviceController& b);

// Defined with the other process-wide objects (update/ProcessObjects.cpp), which fixes their
// order at load and unload.
extern "C" {
extern DeviceController deviceController;
}
