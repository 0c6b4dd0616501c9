#include "PermissionsBindRoot.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned PastPermissions = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// The thread's capability sets; both powers are below 32, in the first word.
bool getCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsBindRoot::PermissionsBindRoot()
{
    __user_cap_data_struct data[2] {};
    if (!getCapabilities(data)) {
        m_holds = false;
        return;
    }
    if ((data[0].effective & PastPermissions) == 0)
        return;
    data[0].effective &= ~PastPermissions;
    m_dropped = setCapabilities(data);
    m_holds = m_dropped;
}

PermissionsBindRoot::~PermissionsBindRoot()
{
    __user_cap_data_struct data[2] {};
    if (!m_dropped || !getCapabilities(data))
        return;
    // Raised again from the permitted set, which the drop left as it was.
    data[0].effective |= PastPermissions & data[0].permitted;
    setCapabilities(data);
}
