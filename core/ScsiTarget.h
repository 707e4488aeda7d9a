// The device object: one SCSI logical unit, its Windows handle, address, inquiry strings and
// a string property map; it executes generic commands by SCSI pass-through.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/ScsiCommand.h"
#include "platform/setupapi.h"

class ScsiCmdInquiry;

class ScsiTarget {
  public:
    ScsiTarget();
    ScsiTarget(const ScsiTarget& other);
    ScsiTarget& operator=(const ScsiTarget& other);
    // Does not close the handle: closeDevice comes first.
    virtual ~ScsiTarget();

    bool operator==(const ScsiTarget& other) const;
    bool operator<(const ScsiTarget& other) const;

    virtual ReturnCode scsiExecCDB(GenericScsiCommand& cmd);
    virtual ReturnCode openDevice(unsigned char host, unsigned long long target, unsigned char bus,
                                  unsigned long long lun, const char* name, unsigned int mode);
    virtual ReturnCode openDeviceNoInq(unsigned char host, unsigned long long target,
                                       unsigned char bus, unsigned long long lun, const char* name,
                                       unsigned int mode);
    virtual ReturnCode openDevice();
    virtual ReturnCode closeDevice();
    virtual ReturnCode retrieveInitialInquiryData();
    virtual win::ULONG GetTransferredDataLength();
    virtual win::ULONG GetMaximumTransferLength();

    ReturnCode resetDevice();
    bool isOpened() const;

    // Writes the built-in per-opcode time-outs of the device's model into the property map.
    void setTimeoutValuesForModel();
    // Describes the host adapter the device hangs on under the "HBA ..." properties.
    std::uint32_t queryHostAdapterInformation();

    std::uint32_t getTimeoutForOpcode(unsigned char opcode);
    const char* getProperty(const char* key);
    void setProperty(const char* key, char* value);

    void* getDeviceHandle() const { return deviceHandle_; }
    int setDeviceHandle(void* handle);

    const char* getModelName() const { return modelName_.c_str(); }
    int setModelName(const char* name);
    const char* getVendorName() const { return vendorName_.c_str(); }
    int setVendorName(const char* name);
    const char* getFirmwareVersion() const { return firmwareVersion_.c_str(); }
    int setFirmwareVersion(const char* version);
    const char* getSerialNumber() const { return serialNumber_.c_str(); }
    int setSerialNumber(const char* serial);
    const char* getDeviceSpecialFile() const { return deviceSpecialFile_.c_str(); }
    int setDeviceSpecialFile(const char* file);
    const char* getDriverName() const { return driverName_.c_str(); }
    int setDriverName(const char* name);
    const char* getTapeDrvVersion() const { return tapeDrvVersion_.c_str(); }
    int setTapeDrvVersion(const char* version);
    const char* getInterfaceType() const { return interfaceType_.c_str(); }
    int setInterfaceType(const char* type);

    unsigned char getDeviceTyp() const { return deviceType_; }
    int setDeviceTyp(unsigned char type);
    unsigned char getHostAdapterId() const { return hostAdapterId_; }
    int setHostAdapterId(unsigned char id);
    unsigned long long getTargetId() const { return targetId_; }
    int setTargetId(unsigned long long id);
    unsigned long long getLun() const { return lun_; }
    int setLun(unsigned long long lun);
    unsigned char getBusNumber() const { return busNumber_; }
    int setBusNumber(unsigned char bus);
    unsigned char getBusyBit() const { return busyBit_; }
    int setBusyBit(unsigned char bit);
    unsigned char getLengthTargetId() const { return lengthTargetId_; }
    int setLengthTargetId(unsigned char length);
    unsigned char getLengthLun() const { return lengthLun_; }
    int setLengthLun(unsigned char length);
    unsigned char getInquiryByte6() const { return inquiryByte6_; }
    unsigned char getInquiryByte7() const { return inquiryByte7_; }
    bool isInquiryDataValid() const { return inquiryDataValid_; }
    unsigned int getDeviceOpenMode() const { return openMode_; }
    int setDeviceOpenMode(unsigned int mode);

    static constexpr unsigned char kUnsetHostAdapter = 0xFF;
    static constexpr unsigned char kUnsetBus = 0xFF;
    static constexpr unsigned long long kUnsetTargetOrLun = 0xFFFFFFFFull;

  protected:
    // Copies what a copy carries over: all but the open mode and the two length words.
    void copyRecordFrom(const ScsiTarget& other);
    // "SAS" or "Fibre" for a tape drive without the parallel bits in its standard data.
    std::string detectSerialInterface(ScsiCmdInquiry& standard);
    void storeHostAdapterProperties(void* deviceInfoSet, win::SP_DEVINFO_DATA& element);

    void* deviceHandle_;
    std::string modelName_;
    std::string vendorName_;
    std::string firmwareVersion_;
    std::string serialNumber_ = "       ";
    std::string deviceSpecialFile_;
    std::string driverName_;
    std::string tapeDrvVersion_;
    std::string interfaceType_;
    unsigned char deviceType_ = 0xFF;
    unsigned char hostAdapterId_ = kUnsetHostAdapter;
    unsigned long long targetId_ = kUnsetTargetOrLun;
    unsigned long long lun_ = kUnsetTargetOrLun;
    unsigned char busNumber_ = kUnsetBus;
    unsigned char busyBit_ = 1;
    unsigned char lengthTargetId_ = 1;
    unsigned char lengthLun_ = 1;
    unsigned char inquiryByte6_ = 0;
    unsigned char inquiryByte7_ = 0;
    bool inquiryDataValid_ = false;
    unsigned int openMode_ = 1;
    std::map<std::string, std::string> properties_;
    // The value of each "TIMEOUT_0x.." property as getTimeoutForOpcode reads it, by opcode, kept
    // by setProperty: every command reads its time-out here instead of searching the map.
    std::array<std::uint32_t, 256> opcodeTimeouts_{};
    // The two length words: copies start with their own.
    win::ULONG transferredDataLength_ = 0;
    win::ULONG maximumTransferLength_ = 0;
};

// Replaces *buffer (deleting a previous array with delete[]) with a new[]-allocated array holding
// the DOS device name list; returns the number of characters stored, 0 on failure. The caller
// deletes the array with delete[], also after a failure.
int getDosDevices(char** buffer);
