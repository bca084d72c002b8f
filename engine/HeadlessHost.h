#pragma once

#include "engine/EngineHost.h"
#include "engine/HeadlessRoles.h"

// A host without a window, sound or network, every role answered by its
// headless implementation. It converts to the bundle the engine holds, so a
// class derived from it can answer calls of several roles at once. Tests and
// the simulator use it.
class CHeadlessHost : public CHeadlessApp,
                      public CHeadlessScreen,
                      public CHeadlessFaces,
                      public CHeadlessDialogs,
                      public CHeadlessSound,
                      public CHeadlessDebug,
                      public CNoSessionNet
{
public:
    // The bundle of this host's roles; it points into this object, which
    // must outlive every engine given it.
    CEngineHost Roles() { return CEngineHost(*this, *this, *this, *this, *this, *this, *this); }
    operator CEngineHost() { return Roles(); }
};
