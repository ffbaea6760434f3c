#include "platform/camera/sprite_kernels.h"

#include "platform/host/cpu_features.h"

namespace camera::kernels {

bool HasAvx2() { return host::ProcessorCpuLevel() >= host::CpuLevel::Avx2; }

}  // namespace camera::kernels
