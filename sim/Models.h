// Identities of the drive and changer models the library knows by their INQUIRY product
// identification, so that a test or the default machine can create "an LTO-7 drive".
#pragma once

#include <string>

#include "sim/SpcUnit.h"

namespace sim {

// The product texts of the LTO families: "FQ" full-height, "KX" half-height, and the
// "Ultrium Gen N" form of other sellers.
enum class LtoForm { FullHeight, HalfHeight, GenNaming };

UnitIdentity ltoDrive(int generation, LtoForm form = LtoForm::FullHeight,
                      Transport transport = Transport::Sas,
                      const std::string& serial = "ZK00000001");
// The enterprise drive; `generation` is "R52", "R53", "83W" or "86W".
UnitIdentity enterpriseDrive(const std::string& generation,
                             Transport transport = Transport::FibreChannel,
                             const std::string& serial = "ZK00000E01");
UnitIdentity mediumChanger(Transport transport = Transport::Sas,
                           const std::string& serial = "ZK00000C01");

}  // namespace sim
