/*
 * Each open gets an NdisContext bound to the shared device. Its ioControl logs every request
 * before answering, so failing requests are recorded too. It then returns ERROR_GEN_FAILURE while
 * the device is failing, and otherwise success with zero bytes returned.
 */
#include "simulator/peripherals/ndis_device.h"

namespace sim {
namespace {

using platform::files::StreamResult;

class NdisContext final : public platform::files::StreamOpenContext {
public:
    explicit NdisContext(NdisControlDevice& device) : device_(device) {}

    StreamResult ioControl(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                           DWORD* bytesReturned) override {
        device_.requestLog().record(code, in, inLength, out, outLength);
        if (device_.failing()) return StreamResult::failure(ERROR_GEN_FAILURE);
        // Adapter requests hand nothing back.
        if (bytesReturned) *bytesReturned = 0;
        return StreamResult::success();
    }

private:
    NdisControlDevice& device_;
};

}  // namespace

NdisControlDevice::OpenResult NdisControlDevice::open(DWORD, DWORD) {
    return OpenResult::opened(std::make_unique<NdisContext>(*this));
}

}  // namespace sim
