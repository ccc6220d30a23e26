#pragma once

namespace varnel {

// This process's resident memory now, in kilobytes (0 where the system does not say).
long ResidentKilobytes();

}  // namespace varnel
