// Scan options: the scan mode, the generic address range, the driver device range and the
// exclude list, and the tests the scanners apply to each device.
#include <cctype>
#include <tuple>

#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "scan/ScanTexts.h"

namespace {

// In each form '*' stands for any run of characters, the empty one too. Texts that fit are "1 0 3
// 0", "H1-B0-T3-L0", "/dev/scsi/changer/c1t3d0" and "/dev/sg3". Matching is case-sensitive, so
// "h1-b0-t3-l0" fits none of them.
constexpr const char* kBlankForm = "* * * *";
constexpr const char* kHbtlForm = "H*-B*-T*-L*";
constexpr const char* kDevicePathForm = "/dev/scsi/*/c*t*d*";
constexpr const char* kSgForm = "/dev/sg*";

// Pairs a scan mode with its log text. Both full modes read "ALL", so the log does not tell them
// apart.
struct ModeName {
    ScanMode mode;
    const char* text;
};
constexpr ModeName kModeNames[] = {
    {SCAN_ALL, "ALL"},
    {SCAN_ALL_GENERIC, "ALL"},
    {SCAN_PARTIAL_ZEK, "PARTIAL ZEK"},
    {SCAN_PARTIAL_GENERIC, "PARTIAL GENERIC"},
};

const char* modeText(ScanMode mode) {
    for (const ModeName& entry : kModeNames)
        if (entry.mode == mode) return entry.text;
    // A mode missing from the table gives an empty text, not null, because the result is printed
    // with %s.
    return "";
}

// A text identical to the pattern itself is no address of that form.
bool isInForm(const std::string& text, const char* pattern) {
    return text != pattern && zek::matchWildcardPattern(text, pattern, '*', '?');
}

// The text without its first character; empty when there is none.
std::string withoutFirst(const std::string& text) {
    return text.empty() ? text : text.substr(1);
}

// The text after the last occurrence of `mark`, or after `skip` more characters; empty when
// the mark is missing or the text ends before.
std::string textAfterLast(const std::string& text, char mark, std::size_t skip = 0) {
    std::size_t position = text.rfind(mark);
    // The bound check keeps substr from throwing. A position exactly at the end passes it and
    // gives an empty text.
    if (position == std::string::npos || position + 1 + skip > text.size()) return std::string();
    return text.substr(position + 1 + skip);
}

// Field `index` of the split text; a missing field reads as empty, and so as 0.
std::string field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// Keeps only the low eight bits of the number: "300" reads as 44 and "256" as 0.
unsigned char lowByte(const std::string& text) {
    return static_cast<unsigned char>(parseIntegerValue(text));
}
// A negative number wraps to the top of the unsigned range: "-1" reads as 2^64 - 1.
unsigned long long unsignedValue(const std::string& text) {
    return static_cast<unsigned long long>(parseIntegerValue(text));
}

bool hasDigit(const std::string& text) {
    // The cast matters because isdigit is undefined for the negative values a plain char can hold.
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return false;
}

// The text from its first decimal digit on; empty when it has none.
std::string fromFirstDigit(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i]))) return text.substr(i);
    return std::string();
}

}  // namespace

// Opens all ranges before start and end are read, so a bound that neither of them sets stays at
// its widest value instead of keeping one from an earlier call.
void DeviceController::resetScanRange() {
    firstHostAdapter2Scan = 0;
    lastHostAdapter2Scan = 0xFF;
    firstTargetId2Scan = 0;
    lastTargetId2Scan = 0xFFFFFFFFull;
    firstLun2Scan = 0;
    lastLun2Scan = 0xFFFFFFFFull;
    firstBusNumber2Scan = 0;
    lastBusNumber2Scan = 0xFF;
    firstZEKDevice2Scan = 0;
    lastZEKDevice2Scan = 0xFF;
}

// Accepts the two forms that spell out all four address parts; the /dev forms are tested
// separately where they are read.
bool DeviceController::isGenericDeviceName(std::string text) {
    return isInForm(text, kBlankForm) || isInForm(text, kHbtlForm);
}

// Works on its own upper-case copy, so "\\.\tape0" and "\\.\Tape0" both count. The bare prefix
// "\\.\TAPE" counts too, since '*' may match nothing.
bool DeviceController::isZEKDeviceName(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return isInForm(text, "\\\\.\\TAPE*") || isInForm(text, "\\\\.\\CHANGER*");
}

// Rewrites generic addresses among the entries in place into the text deviceAddressText produces,
// because isDeviceNotInExcludeList compares whole texts. As a side effect an entry can change
// scanMode, which is why parseScanOptions calls this before it reads any range.
void DeviceController::parseExcludeEntries(const std::string& exclude) {
    excludeList = splitString(exclude, ':');
    for (std::string& entry : excludeList) {
        logger->logInfo("SCSI", 14, "Parse exclude %s", entry.c_str());
        // "1 0 3 0" becomes "H1-B0-T3-L0". The rewritten entry then also fits the next test, where
        // parsing it again gives the same text.
        if (isInForm(entry, kBlankForm)) {
            std::vector<std::string> fields = splitString(entry, ' ');
            entry = zek::deviceAddressText(lowByte(field(fields, 0)), lowByte(field(fields, 1)),
                                           unsignedValue(field(fields, 2)),
                                           unsignedValue(field(fields, 3)));
            scanMode = SCAN_PARTIAL_GENERIC;
        }
        // Parsing and rebuilding normalizes the numbers: "H01-B0-T03-L0" becomes "H1-B0-T3-L0",
        // the spelling a scanned device is compared with.
        if (isInForm(entry, kHbtlForm)) {
            logger->logInfo("SCSI", 14, "Parse exclude HBTL %s", entry.c_str());
            std::vector<std::string> fields = splitString(entry, '-');
            std::string shown;
            for (const std::string& piece : fields) shown += piece + " === ";
            logger->logInfo("SCSI", 14, "Parse exclude value %s", shown.c_str());
            entry = zek::deviceAddressText(lowByte(withoutFirst(field(fields, 0))),
                                           lowByte(withoutFirst(field(fields, 1))),
                                           unsignedValue(withoutFirst(field(fields, 2))),
                                           unsignedValue(withoutFirst(field(fields, 3))));
            logger->logInfo("SCSI", 14, "Parse exclude parsed value HBTL %s", entry.c_str());
            scanMode = SCAN_PARTIAL_GENERIC;
        }
        // "/dev/scsi/changer/c2t3d0" becomes "H2-B0-T3-L0": the host is read after the last '/'
        // and its letter, the target after the last 't', the lun after the last 'd'. Parsing stops
        // at the first character that is not part of the number, so "2t3d0" gives 2.
        if (isInForm(entry, kDevicePathForm)) {
            entry = "H" +
                    std::to_string(parseIntegerValue(withoutFirst(textAfterLast(entry, '/')))) +
                    "-B0-T" + std::to_string(parseIntegerValue(textAfterLast(entry, 't'))) + "-L" +
                    std::to_string(parseIntegerValue(textAfterLast(entry, 'd')));
        }
        // Only a full scan is narrowed here; a mode that is already partial is kept. An entry
        // rewritten from the device path form is recognized by isGenericDeviceName at this point,
        // as it now has the H-B-T-L spelling.
        if (scanMode == SCAN_ALL || scanMode == SCAN_ALL_GENERIC) {
            if (isInForm(entry, kSgForm))
                scanMode = SCAN_PARTIAL_GENERIC;
            else if (isZEKDeviceName(entry))
                scanMode = SCAN_PARTIAL_ZEK;
            else if (isGenericDeviceName(entry))
                scanMode = SCAN_PARTIAL_GENERIC;
        }
    }
}

// Reads a start or end address in the first generic form that applies. `sgForm` tells that
// only the target id was read (from an sg name).
bool DeviceController::readGenericAddress(const std::string& text, Address& address, bool& sgForm) {
    sgForm = false;
    if (isInForm(text, kBlankForm) || isInForm(text, kHbtlForm)) {
        bool blank = isInForm(text, kBlankForm);
        std::vector<std::string> fields = splitString(text, blank ? ' ' : '-');
        // Fields of the blank form are bare numbers, while those of the other form carry a leading
        // letter that has to go first. A missing last field, as in "1 0 3 ", reads as 0.
        auto part = [&](std::size_t index) {
            return blank ? field(fields, index) : withoutFirst(field(fields, index));
        };
        address = Address{lowByte(part(0)), lowByte(part(1)), unsignedValue(part(2)),
                          unsignedValue(part(3))};
        return true;
    }
    if (isInForm(text, kDevicePathForm)) {
        // This form has no bus part, so the bus is 0.
        address = Address{lowByte(withoutFirst(textAfterLast(text, '/'))), 0,
                          unsignedValue(textAfterLast(text, 't')),
                          unsignedValue(textAfterLast(text, 'd'))};
        return true;
    }
    if (isInForm(text, kSgForm)) {
        // The skip of 2 passes over "sg": "/dev/sg12" gives target 12. Host, bus and lun of the
        // address keep what the caller put there.
        address.target = unsignedValue(textAfterLast(text, '/', 2));
        sgForm = true;
        return true;
    }
    return false;
}

// Narrows the range by scanStart, then by scanEnd. A text in none of the forms leaves its bounds
// as they were, so resetScanRange must have run before.
void DeviceController::readScanRange() {
    Address first{firstHostAdapter2Scan, firstBusNumber2Scan, firstTargetId2Scan, firstLun2Scan};
    bool sgForm = false;
    if (readGenericAddress(scanStart, first, sgForm)) {
        if (sgForm) {
            firstTargetId2Scan = first.target;
            // An sg start also lowers the last target id to 255. The end is read afterwards, so an
            // end address can still replace this value.
            lastTargetId2Scan = 0xFF;
        } else {
            std::tie(firstHostAdapter2Scan, firstBusNumber2Scan, firstTargetId2Scan,
                     firstLun2Scan) = std::tie(first.host, first.bus, first.target, first.lun);
        }
    }
    Address last{lastHostAdapter2Scan, lastBusNumber2Scan, lastTargetId2Scan, lastLun2Scan};
    if (readGenericAddress(scanEnd, last, sgForm)) {
        if (sgForm) {
            lastTargetId2Scan = last.target;
        } else {
            std::tie(lastHostAdapter2Scan, lastBusNumber2Scan, lastTargetId2Scan, lastLun2Scan) =
                std::tie(last.host, last.bus, last.target, last.lun);
        }
    }
}

// Sets up all scan state in a fixed order: the ranges are opened, the mode is chosen from start
// and end, the exclude entries may change that mode, and only then is the range of the resulting
// mode read. The scanners' tests below rely on this state.
void DeviceController::parseScanOptions(bool force, bool includeQorm, std::string start,
                                        std::string end, std::string exclude) {
    forceRescan = force;
    scanStart = start;
    scanEnd = end;
    resetScanRange();

    // A driver device name at either end wins over a generic address at the other. Without any of
    // these names, includeQorm picks between the two full modes.
    if (isZEKDeviceName(start) || isZEKDeviceName(end))
        scanMode = SCAN_PARTIAL_ZEK;
    else if (isGenericDeviceName(start) || isGenericDeviceName(end))
        scanMode = SCAN_PARTIAL_GENERIC;
    else
        scanMode = includeQorm ? SCAN_ALL : SCAN_ALL_GENERIC;

    if (!exclude.empty()) parseExcludeEntries(exclude);

    // Takes the number from the first digit on, so "\\.\TAPE2" to "\\.\TAPE5" gives 2 to 5. An end
    // without a digit leaves its bound at 0 or 255.
    if (scanMode == SCAN_PARTIAL_ZEK) {
        if (hasDigit(scanStart))
            firstZEKDevice2Scan =
                static_cast<unsigned char>(parseIntegerValue(fromFirstDigit(scanStart)));
        if (hasDigit(scanEnd))
            lastZEKDevice2Scan =
                static_cast<unsigned char>(parseIntegerValue(fromFirstDigit(scanEnd)));
    }
    if (scanMode == SCAN_PARTIAL_GENERIC) readScanRange();

    // The targets and luns are cast to match %lld; the default upper bound 0xFFFFFFFF prints as
    // 4294967295.
    logger->logInfo("SCSI", 14,
                    "Scan Mode:%2s  from GENERIC: H%d-B%d-T%lld-L%lld ==> H%d-B%d-T%lld-L%lld  "
                    "from ZEK device: %d ==> %d  "
                    "exclude==>%s\n",
                    modeText(scanMode), firstHostAdapter2Scan, firstBusNumber2Scan,
                    static_cast<long long>(firstTargetId2Scan),
                    static_cast<long long>(firstLun2Scan), lastHostAdapter2Scan, lastBusNumber2Scan,
                    static_cast<long long>(lastTargetId2Scan), static_cast<long long>(lastLun2Scan),
                    firstZEKDevice2Scan, lastZEKDevice2Scan, exclude.c_str());
}

// Compares whole texts, case included. Generic entries were normalized when they were parsed;
// driver device names are compared as they were given.
bool DeviceController::isDeviceNotInExcludeList(std::string text) {
    for (const std::string& entry : excludeList) {
        if (entry != text) continue;
        logger->logInfo("SCSI", 14, "SCSI Scan device is part of exclude list <%s>", entry.c_str());
        return false;
    }
    return true;
}

// Builds the address text with the same function that normalized the exclude entries, so the two
// spellings agree.
bool DeviceController::isDeviceNotInExcludeList(unsigned char host, unsigned char bus,
                                                unsigned long long target, unsigned long long lun) {
    return isDeviceNotInExcludeList(zek::deviceAddressText(host, bus, target, lun));
}

bool DeviceController::isGenericDevicePartOfScan(unsigned char host, unsigned char bus,
                                                 unsigned long long target,
                                                 unsigned long long lun) {
    // A full scan takes the device without a look at the exclude list; an exclude entry in one of
    // the known forms has already turned a full scan into a partial one.
    if (scanMode == SCAN_ALL || scanMode == SCAN_ALL_GENERIC) return true;
    if (scanMode != SCAN_PARTIAL_GENERIC) return false;
    // Addresses are ordered host adapter, bus, target id, lun; the range holds both ends.
    auto address = std::tie(host, bus, target, lun);
    // The tuples compare part by part, so the bounds do not limit each part on its own: from
    // H0-B0-T2-L0 to H1-B0-T0-L0, the address H0-B0-T9-L5 lies inside because its host is below 1.
    if (address < std::tie(firstHostAdapter2Scan, firstBusNumber2Scan, firstTargetId2Scan,
                           firstLun2Scan) ||
        std::tie(lastHostAdapter2Scan, lastBusNumber2Scan, lastTargetId2Scan, lastLun2Scan) <
            address)
        return false;
    return isDeviceNotInExcludeList(host, bus, target, lun);
}

// In a partial driver scan the name must have a number within the range and start with the same
// letters as scanStart.
bool DeviceController::isZEKDevicePartOfScan(std::string name) {
    if (scanMode == SCAN_ALL) return true;
    if (scanMode != SCAN_PARTIAL_ZEK || !hasDigit(name) || !hasDigit(scanStart)) return false;
    // What stands before the first digit of scanStart, for example "\\.\TAPE" of "\\.\TAPE2". This
    // keeps a changer with a fitting number out of a tape scan. The comparison is case-sensitive,
    // unlike isZEKDeviceName.
    std::string prefix = scanStart.substr(0, scanStart.size() - fromFirstDigit(scanStart).size());
    // Held in 32 bits and not cut to a byte, so device 258 is compared as 258 and does not pass as
    // 2.
    auto number = static_cast<std::int32_t>(parseIntegerValue(fromFirstDigit(name)));
    if (number < firstZEKDevice2Scan || number > lastZEKDevice2Scan ||
        name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return isDeviceNotInExcludeList(name);
}

ScanMode DeviceController::getScanMode() {
    return scanMode;
}
bool DeviceController::isForceRescan() {
    return forceRescan;
}
// This bound and those below are inclusive. After parseScanOptions the generic ones still span the
// full range unless the mode is SCAN_PARTIAL_GENERIC, and the driver device ones unless it is
// SCAN_PARTIAL_ZEK.
unsigned char DeviceController::getFirstHostAdapter2Scan() {
    return firstHostAdapter2Scan;
}
unsigned char DeviceController::getLastHostAdapter2Scan() {
    return lastHostAdapter2Scan;
}
unsigned char DeviceController::getFirstBusNumber2Scan() {
    return firstBusNumber2Scan;
}
unsigned char DeviceController::getLastBusNumber2Scan() {
    return lastBusNumber2Scan;
}
unsigned char DeviceController::getFirstZEKDevice2Scan() {
    return firstZEKDevice2Scan;
}
unsigned char DeviceController::getLastZEKDevice2Scan() {
    return lastZEKDevice2Scan;
}
unsigned long long DeviceController::getFirstTargetId2Scan() {
    return firstTargetId2Scan;
}
unsigned long long DeviceController::getLastTargetId2Scan() {
    return lastTargetId2Scan;
}
unsigned long long DeviceController::getFirstLun2Scan() {
    return firstLun2Scan;
}
unsigned long long DeviceController::getLastLun2Scan() {
    return lastLun2Scan;
}
