/*
 * Returns one process-wide ImagingFaults object, created on the first call.
 */
#include "imaging_faults.h"

namespace platform::com {

ImagingFaults& imagingFaults() {
    static ImagingFaults faults;
    return faults;
}

}  // namespace platform::com
