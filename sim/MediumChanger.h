// A simulated medium changer (tape library): medium transport, storage, import/export and data
// transfer elements with their address ranges, cartridges with volume tags, and the drives'
// device identifiers in the data transfer elements. It answers the changer commands with the
// sense data a real library gives, and loads the drive a cartridge is moved into.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/SpcUnit.h"

namespace sim {

enum class ElementKind : std::uint8_t { Transport = 1, Storage = 2, ImportExport = 3, DataTransfer = 4 };

// Called when the changer puts a cartridge into a drive (true, with its volume tag) or takes it
// out (false); the cartridge arrives `delaySeconds` after the call, when the move is done.
using DriveLoader = std::function<void(bool loaded, const std::string& volumeTag, double delaySeconds)>;

struct ChangerElement {
    ElementKind kind = ElementKind::Storage;
    std::uint16_t address = 0;
    bool full = false;
    bool except = false;
    bool access = true;
    bool operatorPlaced = false;  // import/export: the operator put the cartridge in
    bool importEnabled = true;    // import/export
    bool exportEnabled = true;    // import/export
    bool invert = false;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    bool sourceValid = false;
    std::uint16_t source = 0;
    std::string volumeTag;
    // The device identifier block (data transfer: the drive's vendor, product, serial number).
    std::uint8_t codeSet = 2;
    std::uint8_t identifierType = 1;
    std::string identifier;
    bool connectsToChanger = false;  // import/export: byte 2 bit 6
    // Data transfer: the drive's place on the changer's bus.
    bool notBus = false;
    bool idValid = false;
    bool lunValid = false;
    std::uint8_t busAddress = 0;
    std::uint8_t lun = 0;
    DriveLoader loader;
};

// First address and number of the elements of each type (mode page 1Dh).
struct ChangerLayout {
    std::uint16_t firstTransport = 0x0001;
    std::uint16_t transports = 1;
    std::uint16_t firstStorage = 0x0400;
    std::uint16_t storage = 20;
    std::uint16_t firstImportExport = 0x0010;
    std::uint16_t importExport = 4;
    std::uint16_t firstDataTransfer = 0x0100;
    std::uint16_t dataTransfer = 2;
};

UnitIdentity changerIdentity();

class MediumChanger : public SpcUnit {
public:
    explicit MediumChanger(ChangerLayout layout = {}, UnitIdentity identity = changerIdentity());

    const ChangerLayout& layout() const { return layout_; }
    std::vector<ChangerElement>& elements() { return elements_; }
    ChangerElement* element(std::uint16_t address);

    // Puts a cartridge into an element without moving anything (the library's initial state).
    void placeCartridge(std::uint16_t address, const std::string& volumeTag);
    // The operator puts a cartridge into the import/export station, or takes one out; both
    // raise the unit attention "import or export element accessed".
    bool operatorInsert(std::uint16_t address, const std::string& volumeTag);
    bool operatorRemove(std::uint16_t address);
    // Names the drive in a data transfer element (its device identifier) and what loads it.
    void attachDrive(std::uint16_t address, const std::string& vendor, const std::string& product,
                     const std::string& serial, DriveLoader loader = {});
    // The same for a simulated drive unit: empty until a cartridge is moved in, then ready
    // after `readySeconds`.
    void attachDrive(std::uint16_t address, const std::shared_ptr<SpcUnit>& drive, double readySeconds);

    // Every medium command answers 2/04/01 for this many seconds of the machine clock.
    void becomeReadyIn(double seconds);
    // The next command (but INQUIRY and REQUEST SENSE) ends with UNIT ATTENTION.
    void raiseUnitAttention(std::uint8_t asc, std::uint8_t ascq);

    bool isRemovalPrevented() const { return prevented_; }
    bool isImportExportOpen() const { return stationOpen_; }
    // Whether volume tags can be read (a bar code reader is fitted).
    void setVolumeTagsSupported(bool supported) { volumeTagsSupported_ = supported; }
    // Volume tags in every answer, also when READ ELEMENT STATUS does not ask for them.
    void setVolumeTagsAlwaysReported(bool always) { volumeTagsAlways_ = always; }
    // INITIALIZE ELEMENT STATUS WITH RANGE under its standard opcode answers "invalid
    // command operation code"; the maker's opcode still works.
    void setStandardInitializeRangeRejected(bool rejected) { rangeRejected_ = rejected; }
    void setMoveSeconds(double seconds) { moveSeconds_ = seconds; }

protected:
    ScsiReply handle(const ScsiRequest& request) override;

private:
    ScsiReply readElementStatus(const ScsiRequest& request);
    ScsiReply modeSense(const ScsiRequest& request);
    ScsiReply moveMedium(const ScsiRequest& request);
    ScsiReply exchangeMedium(const ScsiRequest& request);
    ScsiReply positionToElement(const ScsiRequest& request);
    ScsiReply initializeElementStatus(const ScsiRequest& request);
    ScsiReply initializeWithRange(const ScsiRequest& request);
    ScsiReply preventAllow(const ScsiRequest& request);
    ScsiReply openCloseImportExport(const ScsiRequest& request);

    bool isTransportAddress(std::uint16_t address);
    // The sense of a move's element check, or none when the element can take part.
    std::vector<std::uint8_t> reachabilityProblem(const ChangerElement* element) const;
    struct Cartridge {
        std::string volumeTag;
        bool invert;
        std::uint16_t from;
    };
    Cartridge take(ChangerElement& from);
    void put(ChangerElement& to, const Cartridge& cartridge, double delaySeconds);
    std::vector<std::uint8_t> elementAddressPage(bool changeable) const;

    ChangerLayout layout_;
    std::vector<ChangerElement> elements_;
    std::vector<std::vector<std::uint8_t>> unitAttentions_;
    bool prevented_ = false;
    bool stationOpen_ = false;
    bool volumeTagsSupported_ = true;
    bool volumeTagsAlways_ = false;
    bool rangeRejected_ = false;
    double moveSeconds_ = 8;
};

}  // namespace sim
