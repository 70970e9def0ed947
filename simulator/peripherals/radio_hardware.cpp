/*
 * Implements the radio stream device. Each open yields a RadioContext that decodes a
 * RADIO_POWER_REQUEST and calls RadioHardware's query or switchPower. Those read and change the
 * per-radio state under one mutex and append a RadioCall, named after the Radiokit function, to
 * the call record.
 */
#include "simulator/peripherals/radio_hardware.h"

#include <windows.h>

#include <cstring>

#include "simulator/radiokit/radio_protocol.h"

namespace sim {
namespace {

using platform::files::StreamResult;

std::string functionName(bool set, Radio radio) {
    // For example, set true with Wlan gives "SetWLANPowerControl", and false with Bluetooth gives
    // "GetBTPowerControl".
    return std::string(set ? "Set" : "Get") + (radio == Radio::Wlan ? "WLAN" : "BT") + "PowerControl";
}

// Any code other than the two radios yields nullopt, which ioControl rejects as an invalid
// parameter.
std::optional<Radio> radioOf(DWORD code) {
    if (code == RADIO_WLAN) return Radio::Wlan;
    if (code == RADIO_BLUETOOTH) return Radio::Bluetooth;
    return std::nullopt;
}

class RadioContext final : public platform::files::StreamOpenContext {
public:
    explicit RadioContext(RadioHardware& hardware) : hardware_(hardware) {}

    StreamResult ioControl(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                           DWORD* bytesReturned) override {
        // Both requests need the radio from the input, so a missing or short input fails before
        // any state is touched or any call is recorded.
        if (!in || inLength < sizeof(RADIO_POWER_REQUEST)) return StreamResult::failure(ERROR_INVALID_PARAMETER);
        RADIO_POWER_REQUEST request;
        std::memcpy(&request, in, sizeof request);
        const auto radio = radioOf(request.dwRadio);
        if (!radio) return StreamResult::failure(ERROR_INVALID_PARAMETER);

        if (code == IOCTL_RADIO_GET_POWER) {
            // Without a place for the answer the state cannot be told (-1).
            const bool replyFits = out && outLength >= sizeof(RADIO_POWER_REPLY);
            // The query is still made and recorded, with result -1, when the reply cannot fit, so
            // the record shows the call even though the caller gets ERROR_INSUFFICIENT_BUFFER.
            const auto answer = hardware_.query(*radio, replyFits);
            if (!replyFits) return StreamResult::failure(ERROR_INSUFFICIENT_BUFFER);
            // An unknown state goes out as power 0 with FALSE; a known On state goes out as 1 with
            // TRUE, next to the possibly forced result.
            RADIO_POWER_REPLY reply{answer.power.value_or(0), answer.power ? TRUE : FALSE, answer.result};
            std::memcpy(out, &reply, sizeof reply);
            if (bytesReturned) *bytesReturned = sizeof reply;
            return StreamResult::success();
        }
        if (code == IOCTL_RADIO_SET_POWER) {
            // Any rejected switch, whether a bad value or a forced failure, surfaces as
            // ERROR_GEN_FAILURE; the call is already recorded with result 0.
            if (!hardware_.switchPower(*radio, request.lPower)) return StreamResult::failure(ERROR_GEN_FAILURE);
            if (bytesReturned) *bytesReturned = 0;
            return StreamResult::success();
        }
        return StreamResult::failure(ERROR_INVALID_FUNCTION);
    }

private:
    RadioHardware& hardware_;
};

}  // namespace

std::string_view radioName(Radio radio) { return radio == Radio::Wlan ? "wlan" : "bt"; }

std::optional<Radio> radioNamed(std::string_view name) {
    if (name == "wlan") return Radio::Wlan;
    if (name == "bt") return Radio::Bluetooth;
    return std::nullopt;
}

std::string_view powerName(RadioPower power) {
    switch (power) {
        case RadioPower::Off: return "off";
        case RadioPower::On: return "on";
        case RadioPower::Unknown: break;
    }
    return "unknown";
}

std::string RadioCall::describe() const {
    std::string text = function;
    if (argument) text += "(" + std::to_string(*argument) + ")";
    return text + " -> " + std::to_string(result);
}

RadioHardware::OpenResult RadioHardware::open(DWORD, DWORD) {
    return OpenResult::opened(std::make_unique<RadioContext>(*this));
}

void RadioHardware::setPower(Radio radio, RadioPower power) {
    std::lock_guard lock(mutex_);
    state(radio).power = power;
}

RadioPower RadioHardware::power(Radio radio) const {
    std::lock_guard lock(mutex_);
    return state(radio).power;
}

void RadioHardware::setSwitchFails(Radio radio, bool fails) {
    std::lock_guard lock(mutex_);
    state(radio).switchFails = fails;
}

void RadioHardware::setSwitchDelay(Radio radio, DWORD deviceMs) {
    std::lock_guard lock(mutex_);
    state(radio).delayMs = deviceMs;
}

void RadioHardware::setQueryResult(Radio radio, std::optional<LONG> result) {
    std::lock_guard lock(mutex_);
    state(radio).queryResult = result;
}

std::vector<RadioCall> RadioHardware::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void RadioHardware::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void RadioHardware::record(RadioCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

RadioHardware::QueryAnswer RadioHardware::query(Radio radio, bool canAnswer) {
    QueryAnswer answer;
    if (!canAnswer) {
        answer.result = -1;
    } else {
        std::lock_guard lock(mutex_);
        const RadioState& radioState = state(radio);
        if (radioState.power != RadioPower::Unknown) answer.power = radioState.power == RadioPower::On ? 1 : 0;
        // With no forced result, a known state gives 0 and an unknown one gives -1. A forced
        // result overrides either, but power still reports a known state: On with forced 5 gives
        // result 5 and power 1.
        answer.result = radioState.queryResult.value_or(answer.power ? 0 : -1);
    }
    // Recorded after the lock is released, since record takes the same non-recursive mutex.
    record({functionName(false, radio), std::nullopt, answer.result});
    return answer;
}

bool RadioHardware::switchPower(Radio radio, LONG power) {
    DWORD delay;
    {
        std::lock_guard lock(mutex_);
        // The delay is read under the lock but the sleep happens outside it, so a slow switch does
        // not block other radios, queries or the record.
        delay = state(radio).delayMs;
    }
    // The radio takes its time on the caller's thread, as a blocking library call does.
    if (delay > 0) Sleep(delay);
    bool switched;
    {
        std::lock_guard lock(mutex_);
        RadioState& radioState = state(radio);
        // Only 0 and 1 switch: power 2 leaves the state as it was and records result 0. A success
        // also turns an Unknown state into a known one.
        switched = !radioState.switchFails && (power == 0 || power == 1);
        if (switched) radioState.power = power == 1 ? RadioPower::On : RadioPower::Off;
    }
    record({functionName(true, radio), power, switched ? 1 : 0});
    return switched;
}

}  // namespace sim
