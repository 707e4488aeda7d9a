// A text description of a simulated machine: SCSI ports with their adapter data, units with a
// model identity on buses, target ids and luns, claimed by a Windows class driver or by the
// maker's driver, drives seen only by a DOS name, extra DOS names, and libraries with their
// drives and cartridges. The tests and the host program build machines from it.
//
// One statement per line; "#" starts a comment; words are separated by blanks, and a value in
// double quotes may hold blanks; a NUL byte in a word refuses the statement. A UTF-8 byte-order
// mark at the start of the text is dropped. Numbers are
// decimal (a leading 0 does not make them octal) or 0x hexadecimal, without a sign, each in its
// range: a port, bus, target or lun 0 to 255; buses= 1 to 255 (the port's inquiry data count
// them in a byte); maxtransfer=, pages=, alignment= and loadid= 32 bits; type= 0 to 255; gen= 1
// to 99; an element address 0 to 0xFFFF; reboot= and ready= whole seconds from 0 to 86400.
//
//   port <n> [maxtransfer=<bytes>] [pages=<n>] [alignment=<n>] [buses=<n>]
//            [capabilities=no] [propertyquery=no]
//            [vendor=] [service=] [location=] [provider=] [driverversion=] [driverdate=]
//            [driverdesc=] [setup=no]
//   unit <port> <bus> <target> <lun> <kind> [identity...] [name=<id>] [claimed]
//            [driver=zek|foreign] [version=<text>] [absent]
//   usbtape <DOS name> <kind> [identity...] [name=<id>]
//   dos <DOS name>
//   library <changer id> <drive id> [ready=<seconds>]
//   cartridge <changer id> <element address> <volume tag>
//
// Kinds: lto (gen=<n>, form=full|half|gen), enterprise (model=R52|R53|83W|86W), changer
// (transports=<n> from 1 to 15, ioelements=<n> from 0 to 240, drives=<n> from 1 to 768,
// slots=<n> from 1 to 64512; by default 1, 4, 2 and 20), disk.
// Tape drives also take automation=yes|no (the automation-ready flag of their vital product
// data; no unless given) and loadid=<32-bit number> (the firmware load id of INQUIRY page 03h).
// Identity keys of every kind: transport=sas|fc|spi, serial=, vendor=, product=, revision=,
// type=<peripheral byte>. After a good microcode image a unit reboots for reboot=<seconds>
// (default 40) and comes back as rebootreturn= says: itself (the default), rescan (only once
// its port is rescanned), never, or notready (answers, but never becomes ready). "claimed" gives
// the unit a Windows class device and its DOS name; "driver=zek" hands it to the maker's driver
// (its class device is a driver device, version from version=), "driver=foreign" to another maker's
// class driver. The port's adapter data are what device setup and the adapter's driver key tell
// ("setup=no": setup does not list it). "absent" puts the unit on its port dropped off, until the
// port is rescanned. "library" puts a drive into the next free data transfer element of a changer.
//
// A statement is refused (with its line) when it has a word past its last one, a key or flag
// it does not take, a number that is not one or lies outside its range, a port number the
// machine has already, a name= that another unit has already, for a unit an address on its port
// that another unit has already, or, for a library, a changer given as its drive or a drive that
// a library statement placed already. Ports may be described in any order, but numbered from 0
// without a gap (a scan stops at the first missing port): once every statement is read, the
// lowest port beyond a missing number is refused with its line.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <string>

#include "sim/ScsiUnit.h"

namespace sim {

struct MachineDescriptionResult {
    bool ok = true;
    int line = 0;  // of the first error
    std::string error;
    // The units that have a name=, by name.
    std::map<std::string, std::shared_ptr<ScsiUnit>> units;
};

// Adds the described ports, units and devices to the machine as it is (reset it first for a
// machine of the description alone). Stops at the first statement it cannot read.
MachineDescriptionResult loadMachineDescription(std::istream& description);
MachineDescriptionResult loadMachineDescriptionFile(const std::string& path);

// The built-in machine: tape drives of several generations on three ports, a library with two
// of them inside, a USB drive and a disk.
extern const char* const kDefaultMachineDescription;
MachineDescriptionResult loadDefaultMachine();

}  // namespace sim
