// Service actions and reservation types of PERSISTENT RESERVE IN and OUT, with their SCSI codes.
#pragma once

#include <cstdint>

enum PersistReserveOutServiceAction : std::int32_t {
    PR_OUT_REGISTER = 0x00,
    PR_OUT_RESERVE = 0x01,
    PR_OUT_RELEASE = 0x02,
    PR_OUT_CLEAR = 0x03,
    PR_OUT_PREEMPT = 0x04,
    PR_OUT_PREEMPT_AND_ABORT = 0x05,
    PR_OUT_REGISTER_AND_IGNORE_EXISTING_KEY = 0x06,
    PR_OUT_REGISTER_AND_MOVE = 0x07,
};

enum PersistReserveOutReservationType : std::int32_t {
    PR_TYPE_NONE = 0x00,
    PR_TYPE_WRITE_EXCLUSIVE = 0x01,
    PR_TYPE_EXCLUSIVE_ACCESS = 0x03,
    PR_TYPE_WRITE_EXCLUSIVE_REGISTRANTS_ONLY = 0x05,
    PR_TYPE_EXCLUSIVE_ACCESS_REGISTRANTS_ONLY = 0x06,
    PR_TYPE_WRITE_EXCLUSIVE_ALL_REGISTRANTS = 0x07,
    PR_TYPE_EXCLUSIVE_ACCESS_ALL_REGISTRANTS = 0x08,
};

enum PersistReserveInServiceAction : std::int32_t {
    PR_IN_READ_KEYS = 0x00,
    PR_IN_READ_RESERVATION = 0x01,
    PR_IN_REPORT_CAPABILITIES = 0x02,
    PR_IN_READ_FULL_STATUS = 0x03,
};
