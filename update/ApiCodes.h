// The result codes of the exported functions and the modes a host passes them.
#pragma once

enum FwReturnCode : int {
    FW_NO_ERROR = 0,
    FW_DEVICE_DISCONNECTED = 1,
    FW_INVALID_FILENAME = 2,
    FW_CORRUPTED_FILE = 3,
    FW_UPDATE_FAILED = 4,
    FW_REBOOT_FAILED = 5,
    FW_NO_DRIVE_CONNECTED = 6,
    FW_INVALID_UCODE = 7,
    FW_CONFIG_ERROR = 8,
    FW_NO_MEMORY = 9,
};

// Each mode is tested for equality alone; values are not combined. Every value not named here
// acts as API_MODE_FILES.
enum ApiMode : int {
    API_MODE_FILES = 0,
    API_MODE_DEBUG = 1,         // the logger's level goes to debug before any other work, for good
    API_MODE_STDOUT = 2,        // the XML reports go to standard output instead of their files
    API_MODE_NO_INVENTORY = 4,  // the scan writes no inventory
};
