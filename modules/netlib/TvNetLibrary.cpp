// The exports of libtvnet.so: one open of the library per process, kept in
// one core object. The module handle that every export takes is the
// program's handle of this library; the library has no use for it.

#include "modules/netlib/CvNet.h"
#include "modules/netlib/NetCore.h"

#ifndef TVNET_IDENTITY
#define TVNET_IDENTITY CVNET_IDENTITY_PREFIX " (2004)"
#endif

namespace
{
netlib::CNetCore& Core()
{
    static netlib::CNetCore core;
    return core;
}
} // namespace

extern "C"
{
__attribute__((visibility("default"))) const char* CVNET_String(uint32_t id)
{
    return id == 1 ? TVNET_IDENTITY : nullptr;
}

__attribute__((visibility("default"))) uint32_t CVNET_Open(void*, CVNETMSG* msg)
{
    return Core().Open(msg);
}

__attribute__((visibility("default"))) void CVNET_Close(void*)
{
    Core().Close();
}

__attribute__((visibility("default"))) uint32_t CVNET_Send(void*, CVNETMSG* msg)
{
    return Core().Send(msg);
}

__attribute__((visibility("default"))) uint32_t CVNET_Recv(void*, CVNETMSG* msg)
{
    return Core().Recv(msg);
}

__attribute__((visibility("default"))) uint32_t CVNET_Request(void*, uint32_t code, CVNETMSG* msg)
{
    return Core().Request(code, msg);
}

__attribute__((visibility("default"))) uint32_t CVNET_Progress(void*, CVNETMSG* msg)
{
    return Core().Progress(msg);
}

__attribute__((visibility("default"))) uint32_t CVNET_Attribute(void*, uint32_t code, CVNETMSG* msg)
{
    return Core().Attribute(code, msg);
}
}
