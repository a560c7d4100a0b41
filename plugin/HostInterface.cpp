// The process-wide choice of host implementation.
#include "plugin/HostInterface.h"

HostInterface::~HostInterface() = default;

namespace {
HostInterface *installedHost = nullptr;
}

HostInterface *currentHost() { return installedHost; }

void setCurrentHost(HostInterface *host) { installedHost = host; }
