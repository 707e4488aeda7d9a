// The base of the operations on a whole tape library: the cached element address ranges of
// mode page 1Dh, the descriptor table of a READ ELEMENT STATUS, and finding the element of a
// tape drive by its serial number in the drives' device identifiers. The object is a command
// only to keep the CDB, sense data and status of the sub-command that failed.
#pragma once

#include <cstdint>
#include <string>

#include "changer/ChangerCmdReadElementStatus.h"
#include "core/ScsiCommand.h"
#include "core/ScsiTarget.h"

class ChangerLibraryBaseCommands : public GenericScsiCommand {
  public:
    // The tape drive first, then the changer; both are borrowed.
    ChangerLibraryBaseCommands(ScsiTarget* device, ScsiTarget* changer);

    void setChanger(ScsiTarget* changer);
    ScsiTarget* getChanger() const { return changer_; }
    void setDevice(ScsiTarget* device) { device_ = device; }
    ScsiTarget* getDevice() const { return device_; }
    void resetElementsData();
    bool areElementsDataAvailable() const { return elementsDataAvailable_; }
    void setElementsDataAvailable(bool available) { elementsDataAvailable_ = available; }

    // Reads mode page 1Dh into the cache, waiting while the changer becomes ready.
    bool getElementAddressRanges();
    // Runs cmd twice (the second time sized by the first answer) and answers its first
    // descriptor inside the command's data, or null.
    unsigned char* getDescriptorTableOfReadElement(ChangerCmdReadElementStatus& cmd,
                                                   unsigned& descriptorLength, unsigned& count,
                                                   std::uint8_t& pVolTag);
    // Whether the drive's serial number occurs in the bytes.
    bool compareDeviceInquiry(unsigned char* identifier, win::ULONG length);
    // The first argument receives nothing back: it only holds the page's volume tag flag.
    bool getElementAddressOfDrive(std::uint8_t pVolTag, std::uint32_t& address, std::uint8_t& full);
    bool getElementAddressOfChanger(std::uint8_t pVolTag, std::uint32_t& address);
    bool checkIfCartridgeIsLoadedInIOSlot(std::uint32_t address, bool& loaded);
    bool getVolTagOfElementAddress(std::uint32_t address, std::string& volTag,
                                   std::uint32_t& sourceAddress);
    // Copies a failed command's CDB, sense data and status (not its data) into this object.
    void takeoverCmdData(ScsiCommand& cmd);

  protected:
    // The descriptors of a READ ELEMENT STATUS answer and how many bytes of them came back.
    struct DescriptorTable {
        unsigned char* first = nullptr;
        unsigned descriptorLength = 0;
        unsigned count = 0;
        bool primaryVolumeTags = false;
        bool alternateVolumeTags = false;
        std::uint32_t bytes = 0;  // returned bytes from the first descriptor on

        // Descriptor i, or null when the answer does not hold it whole (with a descriptor
        // length of 0 it holds none): a walk over the descriptors ends at the first null.
        unsigned char* descriptor(unsigned i) const;
        // Offset of the device identifier block inside a descriptor.
        std::uint32_t identifierOffset() const;
        // The first descriptor's volume tag (bytes 12-21 up to a zero byte); empty without one.
        std::string shortVolumeTag(unsigned i) const;
    };
    DescriptorTable readDescriptorTable(ChangerCmdReadElementStatus& cmd);
    bool ensureElementRanges();
    // A hex dump of what the changer returned into the data of `cmd`, its last command (an
    // answer claiming more than it holds makes the buffer far larger than the answer).
    void dumpReturned(const char* title, const ScsiCommand& cmd);

    // Address ranges of the four element types; a range of 0 elements holds no address.
    static bool inRange(std::uint32_t address, std::uint16_t first, std::uint16_t number);
    bool isImportExportAddress(std::uint32_t address) const;
    bool isStorageAddress(std::uint32_t address) const;

    std::uint16_t firstMediumTransportElementAddress_ = 0;
    std::uint16_t numberOfMediumTransportElements_ = 0;
    std::uint16_t firstStorageElementAddress_ = 0;
    std::uint16_t numberOfStorageElements_ = 0;
    std::uint16_t firstIOElementAddress_ = 0;
    std::uint16_t numberOfIOElements_ = 0;
    std::uint16_t firstDataTransferElementAddress_ = 0;
    std::uint16_t numberOfDataTransferElements_ = 0;
    ScsiTarget* changer_ = nullptr;
    ScsiTarget* device_ = nullptr;
    bool elementsDataAvailable_ = false;
};

// Copies CDB, sense data and status of `from` into `into`; data, time-out and direction stay.
void takeoverCommandStatus(ScsiCommand& into, ScsiCommand& from);
