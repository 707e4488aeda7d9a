// The product key of a device: the text under which Config.txt and Devlist.txt know a kind of
// device, and the display text of the reports.
#pragma once

#include <string>

class ScsiTarget;

// Writes the key of the device into `key` and returns its character data. The device is left
// open or closed as it was found.
const char* getProductString(ScsiTarget* device, std::string& key);
