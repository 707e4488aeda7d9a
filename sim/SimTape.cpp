// The Windows tape interface of the simulated build: each call goes to the handle's device on
// the simulated machine, which records it.
#include "platform/tape.h"
#include "sim/Machine.h"

namespace {

win::DWORD callDevice(win::HANDLE device, sim::TapeCall& call) {
    win::DWORD error = sim::Machine::instance().tapeCall(device, call);
    if (error != win::NO_ERROR_) win::SetLastError(error);
    return error;
}

}  // namespace

namespace win {

DWORD GetTapeParameters(HANDLE device, DWORD operation, DWORD* size, void* information) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::GetTapeParameters;
    call.operation = operation;
    call.information = information;
    call.size = size != nullptr ? *size : 0;
    DWORD error = callDevice(device, call);
    if (size != nullptr) *size = call.size;
    return error;
}

DWORD SetTapeParameters(HANDLE device, DWORD operation, void* information) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::SetTapeParameters;
    call.operation = operation;
    call.information = information;
    return callDevice(device, call);
}

DWORD SetTapePosition(HANDLE device, DWORD method, DWORD partition, DWORD offsetLow,
                      DWORD offsetHigh, BOOL immediate) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::SetTapePosition;
    call.operation = method;
    call.partition = partition;
    call.offsetLow = offsetLow;
    call.offsetHigh = offsetHigh;
    call.immediate = immediate != 0;
    return callDevice(device, call);
}

DWORD WriteTapemark(HANDLE device, DWORD type, DWORD count, BOOL immediate) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::WriteTapemark;
    call.operation = type;
    call.offsetLow = count;
    call.immediate = immediate != 0;
    return callDevice(device, call);
}

DWORD EraseTape(HANDLE device, DWORD type, BOOL immediate) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::EraseTape;
    call.operation = type;
    call.immediate = immediate != 0;
    return callDevice(device, call);
}

DWORD PrepareTape(HANDLE device, DWORD operation, BOOL immediate) {
    sim::TapeCall call;
    call.function = sim::TapeFunction::PrepareTape;
    call.operation = operation;
    call.immediate = immediate != 0;
    return callDevice(device, call);
}

}  // namespace win
